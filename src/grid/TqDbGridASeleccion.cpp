// The extended grid's column chooser, a frame inside the control: the list
// of the statement's columns (the key aside), the previous choice selected
// and first; apply, all, cancel, and two arrows that move the current entry
// (held down, they keep moving it every 100 ms).

#include "TqDbGridA.h"

#include "FrmCampos.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace corvan {

void TqDbGridA::CrearSeleccion() {
    frmSelCol_ = new QFrame(this);
    frmSelCol_->setObjectName(QStringLiteral("FrmSelCol"));
    frmSelCol_->setFrameShape(QFrame::StyledPanel);
    frmSelCol_->setAutoFillBackground(true);
    auto* capa = new QGridLayout(frmSelCol_);
    auto* titulo = new QLabel(QStringLiteral("Columnas a mostrar:"), frmSelCol_);
    lstCampos_ = new QListWidget(frmSelCol_);
    lstCampos_->setObjectName(QStringLiteral("LstCampos"));
    lstCampos_->setSelectionMode(QAbstractItemView::MultiSelection);
    auto flecha = [this](const char* nombre, Qt::ArrowType tipo, int paso) {
        auto* b = new QToolButton(frmSelCol_);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setArrowType(tipo);
        // Held down: a first move at once, then one every 100 ms.
        b->setAutoRepeat(true);
        b->setAutoRepeatDelay(100);
        b->setAutoRepeatInterval(100);
        connect(b, &QToolButton::clicked, this, [this, paso] { MoverEntrada(paso); });
        return b;
    };
    imgSubir_ = flecha("ImgSubir", Qt::UpArrow, -1);
    imgBajar_ = flecha("ImgBajar", Qt::DownArrow, 1);
    auto boton = [this](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, frmSelCol_);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setAutoDefault(false);
        return b;
    };
    cmdAplicar_ = boton("cmdAplicar", QStringLiteral("&Aplicar Selecc\u00f3n"));
    cmdTodos_ = boton("cmdTodos", QStringLiteral("&Todas"));
    cmdCancelarSel_ = boton("CmdCancelarSel", QStringLiteral("&Cancelar"));
    cmdRestablecer_ = boton("cmdRestablecer", QStringLiteral("&Restablecer"));
    cmdRestablecer_->setToolTip(QStringLiteral("Todas las columnas, en el orden de la consulta"));
    capa->addWidget(titulo, 0, 0, 1, 2);
    capa->addWidget(lstCampos_, 1, 0, 3, 1);
    capa->addWidget(imgSubir_, 1, 1);
    capa->addWidget(imgBajar_, 2, 1);
    capa->addWidget(cmdAplicar_, 4, 0, 1, 2);
    capa->addWidget(cmdTodos_, 5, 0, 1, 2);
    capa->addWidget(cmdRestablecer_, 6, 0, 1, 2);
    capa->addWidget(cmdCancelarSel_, 7, 0, 1, 2);
    frmSelCol_->hide();

    connect(cmdAplicar_, &QPushButton::clicked, this, &TqDbGridA::AplicarSeleccion);
    connect(cmdTodos_, &QPushButton::clicked, this, [this] {
        lstCampos_->selectAll();
        AplicarSeleccion();
    });
    connect(cmdCancelarSel_, &QPushButton::clicked, frmSelCol_, &QFrame::hide);
    connect(cmdRestablecer_, &QPushButton::clicked, this, [this] {
        frmSelCol_->hide();
        RestablecerColumnas();
    });
}

void TqDbGridA::ElegirColumnas() {
    gCampos = CamposParaElChooser();
    gCamposSel = CamposElegidos();
    gOrdinalSel = OrdinalSel();
    const ListaColumnas lista = ArmarListaColumnas(gCampos, gCamposSel, gOrdinalSel);
    lstCampos_->clear();
    for (const EntradaColumna& e : lista.entradas) {
        auto* item = new QListWidgetItem(e.texto, lstCampos_);
        item->setSelected(e.marcada);
    }
    if (lstCampos_->count() > 0) lstCampos_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // Over the right part of the table.
    const int ancho = 240;
    const QRect tabla = MsFlexGrid().geometry();
    frmSelCol_->setGeometry(std::max(tabla.right() - ancho, 0), tabla.top(), ancho,
                            std::min(tabla.height(), 320));
    frmSelCol_->show();
    frmSelCol_->raise();
    lstCampos_->setFocus();
}

void TqDbGridA::AplicarSeleccion() {
    // The selected entries in list order; their positions count from 0 and
    // the key goes last under the grid's PrimaryKey.
    QStringList nombres;
    QString ordinales;
    for (int i = 0; i < lstCampos_->count(); ++i) {
        if (!lstCampos_->item(i)->isSelected()) continue;
        nombres << QLatin1Char('[') + lstCampos_->item(i)->text() + QLatin1Char(']');
        ordinales += QString::number(i) + QLatin1Char('|');
    }
    QString elegidos = nombres.join(QStringLiteral(", "));
    if (!elegidos.trimmed().isEmpty()) elegidos += QStringLiteral(", [") + PrimaryKey() + QLatin1Char(']');
    frmSelCol_->hide();
    AplicarColumnas(elegidos, ordinales);
}

void TqDbGridA::MoverEntrada(int paso) {
    const int actual = lstCampos_->currentRow();
    const int destino = actual + paso;
    if (actual < 0 || destino < 0 || destino >= lstCampos_->count()) return;
    // A taken item no longer knows it was selected: read it first.
    const bool seleccionada = lstCampos_->item(actual)->isSelected();
    QListWidgetItem* item = lstCampos_->takeItem(actual);
    lstCampos_->insertItem(destino, item);
    item->setSelected(seleccionada);
    lstCampos_->setCurrentRow(destino, QItemSelectionModel::NoUpdate);
}

}  // namespace corvan
