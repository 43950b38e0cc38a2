/*
 * Builds a modal pick list from rows already read and reports which one the operator chose. Each
 * cell becomes a read-only item that shows either a supplied text or TextoCelda's text, and it
 * also keeps a separate value under kRolOrden for ordering. A QSortFilterProxyModel sits between
 * that model and the table: it filters across all columns without regard to case and sorts by
 * kRolOrden. Typing in the search box refilters and selects the first visible row again. The
 * accept button, Enter or a double click maps the selected proxy row back to its source row,
 * stores it in elegida_ and accepts.
 */
#include "VentanaConsulta.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvan {

namespace {

// What a column is ordered by: numbers by value, dates by date, the rest as
// text; nulls (an invalid variant) go last.
constexpr int kRolOrden = Qt::UserRole + 1;

// Booleans order as numbers through ComoDouble. Any type not listed here orders by its displayed
// text, so such a column sorts alphabetically.
QVariant ValorDeOrden(const Valor& v) {
    switch (v.tipo()) {
        case Valor::Tipo::Nulo: return {};
        case Valor::Tipo::Entero:
        case Valor::Tipo::Decimal:
        case Valor::Tipo::Real:
        case Valor::Tipo::Booleano: return v.ComoDouble();
        case Valor::Tipo::FechaHora: return v.ComoFechaHora();
        default: return VentanaConsulta::TextoCelda(v);
    }
}

}  // namespace

QString VentanaConsulta::TextoCelda(const Valor& v) {
    if (v.tipo() == Valor::Tipo::Real) {
        // A whole floating number reads as a whole number, however large.
        const double d = v.ComoDouble();
        // The 9e18 bound keeps the cast inside qint64's range, which is about 9.22e18. For
        // example, 3.0 shows as "3", while 2.5 falls through to ComoTexto.
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9e18)
            return QString::number(static_cast<qint64>(d));
    }
    return v.ComoTexto();
}

VentanaConsulta::VentanaConsulta(const FilasConsulta& datos, QWidget* padre) : QDialog(padre) {
    setWindowTitle(QStringLiteral("Consulta"));
    setObjectName(QStringLiteral("VentanaConsulta"));
    setModal(true);
    resize(520, 380);

    auto* etiqueta = new QLabel(QStringLiteral("&Buscar:"), this);
    buscar_ = new QLineEdit(this);
    buscar_->setObjectName(QStringLiteral("buscar"));
    buscar_->setClearButtonEnabled(true);
    etiqueta->setBuddy(buscar_);
    buscar_->installEventFilter(this);

    // The model is sized rows by columns up front. A row shorter than the column list leaves its
    // last cells without an item, and values beyond the column count are skipped by the loop
    // bound.
    modelo_ = new QStandardItemModel(static_cast<int>(datos.filas.size()), static_cast<int>(datos.columnas.size()), this);
    modelo_->setHorizontalHeaderLabels(datos.columnas);
    for (int f = 0; f < static_cast<int>(datos.filas.size()); ++f) {
        const auto& fila = datos.filas[static_cast<size_t>(f)];
        for (int c = 0; c < static_cast<int>(fila.size()) && c < datos.columnas.size(); ++c) {
            QString texto;
            if (static_cast<size_t>(f) < datos.textos.size() && static_cast<size_t>(c) < datos.textos[static_cast<size_t>(f)].size())
                texto = datos.textos[static_cast<size_t>(f)][static_cast<size_t>(c)];
            auto* item = new QStandardItem(texto.isEmpty() ? TextoCelda(fila[static_cast<size_t>(c)]) : texto);
            // Only Decimal and Entero cells are right-aligned; Real cells keep the default
            // alignment.
            if (fila[static_cast<size_t>(c)].tipo() == Valor::Tipo::Decimal ||
                fila[static_cast<size_t>(c)].tipo() == Valor::Tipo::Entero)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Display and ordering are kept apart, so a cell given an override text still sorts by
            // its underlying value.
            item->setData(ValorDeOrden(fila[static_cast<size_t>(c)]), kRolOrden);
            item->setEditable(false);
            modelo_->setItem(f, c, item);
        }
    }

    filtro_ = new QSortFilterProxyModel(this);
    filtro_->setSourceModel(modelo_);
    filtro_->setFilterKeyColumn(-1);  // every column
    filtro_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    filtro_->setSortRole(kRolOrden);
    filtro_->setSortCaseSensitivity(Qt::CaseInsensitive);

    vista_ = new QTableView(this);
    vista_->setObjectName(QStringLiteral("filas"));
    vista_->setModel(filtro_);
    vista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista_->setSelectionMode(QAbstractItemView::SingleSelection);
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this off, Tab moves focus out of the table instead of stepping between cells.
    vista_->setTabKeyNavigation(false);
    vista_->setAlternatingRowColors(true);
    vista_->setWordWrap(false);
    vista_->verticalHeader()->hide();
    vista_->verticalHeader()->setDefaultSectionSize(vista_->fontMetrics().height() + 6);
    vista_->horizontalHeader()->setStretchLastSection(true);
    vista_->horizontalHeader()->setHighlightSections(false);
    // The key column orders the list at first, so the order does not depend
    // on the engine; a click on a header orders by that column.
    vista_->setSortingEnabled(true);
    if (datos.columnaOrden >= 0 && datos.columnaOrden < datos.columnas.size())
        vista_->sortByColumn(datos.columnaOrden, datos.descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
    vista_->resizeColumnsToContents();
    // Wide enough for every column when the screen allows it.
    int ancho = vista_->frameWidth() * 2 + vista_->verticalScrollBar()->sizeHint().width() + 40;
    for (int c = 0; c < modelo_->columnCount(); ++c) ancho += vista_->columnWidth(c);
    // The parent's screen is preferred over the dialog's own, and the width is capped at 95% of
    // that screen's available width.
    if (const QScreen* pantalla = padre ? padre->screen() : screen())
        ancho = std::min(ancho, int(pantalla->availableGeometry().width() * 0.95));
    resize(std::max(520, ancho), 380);

    auto* botones = new QDialogButtonBox(this);
    QPushButton* aceptar = botones->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    QPushButton* cancelar = botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    // With autoDefault off, focusing a button does not make it the default, so Enter goes to
    // keyPressEvent and through Elegir.
    aceptar->setAutoDefault(false);
    cancelar->setAutoDefault(false);
    // Accepting goes through Elegir so that elegida_ is set before the dialog closes; a plain
    // accept would leave it at -1.
    connect(aceptar, &QPushButton::clicked, this, [this] { Elegir(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { reject(); });

    auto* linea = new QHBoxLayout;
    linea->addWidget(etiqueta);
    linea->addWidget(buscar_, 1);
    auto* columna = new QVBoxLayout(this);
    columna->addLayout(linea);
    columna->addWidget(vista_, 1);
    columna->addWidget(botones);

    connect(buscar_, &QLineEdit::textChanged, this, [this](const QString& texto) { Filtrar(texto); });
    connect(vista_, &QTableView::doubleClicked, this, [this](const QModelIndex& indice) {
        if (!indice.isValid()) return;
        vista_->setCurrentIndex(indice);
        Elegir();
    });

    // Selecting the first row at open lets Enter pick it right away.
    SeleccionarPrimera();
    buscar_->setFocus();
}

void VentanaConsulta::Filtrar(const QString& texto) {
    // The typed text is matched literally in any column, with no wildcards: "a.b" matches only
    // cells containing exactly "a.b".
    filtro_->setFilterFixedString(texto);
    SeleccionarPrimera();
}

void VentanaConsulta::SeleccionarPrimera() {
    // Clearing the selection leaves selectedRows empty, so Elegir does nothing while no row is
    // shown.
    if (filtro_->rowCount() == 0) {
        vista_->selectionModel()->clear();
        return;
    }
    // Row 0 of the proxy is the first row in the current filter and sort order, not the first row
    // of the data.
    vista_->setCurrentIndex(filtro_->index(0, 0));
    vista_->selectRow(0);
    vista_->scrollToTop();
}

void VentanaConsulta::Elegir() {
    // The selected row, not merely the current index: after the filter hid
    // every row there is a current index of nothing.
    const QModelIndexList filas = vista_->selectionModel()->selectedRows();
    if (filas.isEmpty()) return;
    // Source rows were created in the order of datos.filas, so the source row number is the index
    // that FilaElegida reports.
    const QModelIndex origen = filtro_->mapToSource(filas.first());
    if (!origen.isValid()) return;
    elegida_ = origen.row();
    accept();
}

bool VentanaConsulta::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == buscar_ && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Up || tecla == Qt::Key_Down || tecla == Qt::Key_PageUp || tecla == Qt::Key_PageDown) {
            // The key is sent to the table and the event is consumed, so the line edit does not
            // also handle it.
            QCoreApplication::sendEvent(vista_, evento);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void VentanaConsulta::keyPressEvent(QKeyEvent* evento) {
    switch (evento->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Elegir();
            return;
        // Rejecting leaves elegida_ unchanged, so FilaElegida returns -1 after Esc.
        case Qt::Key_Escape:
            reject();
            return;
        default:
            QDialog::keyPressEvent(evento);
    }
}

}  // namespace corvan
