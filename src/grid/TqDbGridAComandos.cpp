// The extended grid's record toolbar (Toolbar3), its keys on the whole
// control (F9 refreshes, F3 is the first record command, Esc closes the
// window the grid is on) and the search box with its hint.

#include "TqDbGridA.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTableView>
#include <QToolBar>

namespace corvan {

namespace {

const QColor kAmarillo(255, 255, 0);
const QColor kBlanco(255, 255, 255);
// The hint's colour, the platform's colour number 2.
const QColor kColorPista(2, 0, 0);

const char* const kNombresHabilitado[6] = {"NuevoEnabled", "MapaEnabled", "MailEnabled",
                                           "GuiaEnabled",  "SobreEnabled", "ConfigEnabled"};

}  // namespace

// Builds toolbar3_ first, because the F3 shortcut reads its first action. It then calls
// FijarComandosAtendidos with an empty list, so only "Salir" stays enabled until the host names
// the commands it handles.
void TqDbGridA::CrearComandos() {
    toolbar3_ = new QToolBar(FrmComandos());
    toolbar3_->setObjectName(QStringLiteral("Toolbar3"));
    toolbar3_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // As wide as its buttons: none goes into the overflow menu.
    toolbar3_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    struct Boton {
        const char* texto;
        const char* clave;
        const char* tooltip;
    };
    const Boton botones[] = {
        {"Nuevo", "NUEVO", "Altas"},
        {"Mapa", "MAPA", "Ver en Mapa"},
        {"Mens", "MAIL", "Enviar Email"},
        {"Guia", "HOJARUTA", "Imprimir Guia de Transporte"},
        {"Sobre", "SOBRE", "Imprimir Sobre"},
        {"Config", "Configurar", "Configurar consulta"},
        {"Salir", "SALIR", "Salir"},
    };
    for (const Boton& b : botones) {
        QAction* a = toolbar3_->addAction(QString::fromLatin1(b.texto));
        a->setObjectName(QString::fromLatin1(b.clave));
        // The key in data is what FijarComandosAtendidos, the SALIR check and the host compare;
        // the caption can differ, as "Mens" does for MAIL.
        a->setData(QString::fromLatin1(b.clave));
        a->setToolTip(QString::fromLatin1(b.tooltip));
        // Keeps the plain tooltip so that FijarComandosAtendidos can rebuild the shown one from it
        // instead of appending its note again on every call.
        a->setProperty("tooltipPropio", a->toolTip());
        // The host hears Toolbar3Click before Salir closes the window, so it can still act on the
        // grid.
        connect(a, &QAction::triggered, this, [this, a] {
            emit Toolbar3Click(a);
            if (a->data().toString() == QLatin1String("SALIR")) window()->close();
        });
    }
    if (auto* capa = qobject_cast<QHBoxLayout*>(FrmComandos()->layout())) capa->addWidget(toolbar3_);
    FijarComandosAtendidos({});

    // Keys anywhere on the control.
    auto atajo = [this](Qt::Key tecla, auto accion) {
        auto* s = new QShortcut(QKeySequence(tecla), this);
        // The key fires only while the focus is inside this control, so two grids on one window
        // each keep their own F9, F3 and Esc.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, accion);
    };
    atajo(Qt::Key_F9, [this] { ComandoFiltro(QStringLiteral("ACTUALIZAR")); });
    atajo(Qt::Key_F3, [this] {
        // The first action is "Nuevo". Emitting directly skips QAction's own enabled check, hence
        // the test by hand.
        QAction* primero = toolbar3_->actions().at(0);
        if (primero->isEnabled()) emit Toolbar3Click(primero);
    });
    atajo(Qt::Key_Escape, [this] { window()->close(); });

    // The search box: the hint, its colours, Enter; the "Buscar" button
    // reads the hint as no text too.
    for (QAction* a : Toolbar1()->actions()) {
        if (a->data().toString() != QLatin1String("BUSCAR")) continue;
        // Drops every handler this grid had on BUSCAR, so a click runs only BuscarDesdeCaja, which
        // clears the hint before searching.
        disconnect(a, &QAction::triggered, this, nullptr);
        connect(a, &QAction::triggered, this, [this] { BuscarDesdeCaja(); });
    }
    connect(txtBuscar(), &QLineEdit::textChanged, this, [this] { ColorearBusqueda(); });
    MostrarPista();
}

void TqDbGridA::FijarBoton3(int indice, bool visible) {
    // indice must be 0 to 5, matching the six names in kNombresHabilitado and the first six
    // buttons.
    habilitados_[indice] = visible;
    toolbar3_->actions().at(indice)->setVisible(visible);
    emit propiedadCambiada(QString::fromLatin1(kNombresHabilitado[indice]));
}

void TqDbGridA::FijarComandosAtendidos(const QStringList& claves) {
    atendidos_ = claves;
    for (QAction* a : toolbar3_->actions()) {
        const QString clave = a->data().toString();
        // SALIR is always enabled. Keys match regardless of case, so "nuevo" enables NUEVO.
        const bool atendido = clave == QLatin1String("SALIR") || claves.contains(clave, Qt::CaseInsensitive);
        const QString propio = a->property("tooltipPropio").toString();
        a->setEnabled(atendido);
        a->setToolTip(atendido ? propio : propio + QStringLiteral(": no disponible en esta planilla"));
    }
}

void TqDbGridA::BuscarDesdeCaja() {
    // The hint is no text: the search then asks for one.
    if (txtBuscar()->text() == PistaBusqueda()) txtBuscar()->clear();
    ComandoFiltro(QStringLiteral("BUSCAR"));
    // BuscarTexto ends by clearing the box, so the hint is put back afterwards.
    MostrarPista();
}

void TqDbGridA::MostrarPista() {
    QLineEdit* b = txtBuscar();
    b->setText(PistaBusqueda());
    ColorearBusqueda();
}

void TqDbGridA::ColorearBusqueda() {
    QLineEdit* b = txtBuscar();
    QPalette p = b->palette();
    // An empty box and the hint both count as no text and take the hint colour.
    const bool sinTexto = b->text().isEmpty() || b->text() == PistaBusqueda();
    p.setColor(QPalette::Text, sinTexto ? kColorPista : QColor(Qt::black));
    b->setPalette(p);
}

bool TqDbGridA::eventFilter(QObject* objeto, QEvent* evento) {
    QLineEdit* b = txtBuscar();
    if (objeto == b) {
        if (evento->type() == QEvent::FocusIn) {
            // On focus the hint goes away so typing starts in an empty box, and the yellow base
            // with black text marks editing.
            if (b->text() == PistaBusqueda()) b->clear();
            QPalette p = b->palette();
            p.setColor(QPalette::Base, kAmarillo);
            p.setColor(QPalette::Text, Qt::black);
            b->setPalette(p);
        } else if (evento->type() == QEvent::FocusOut) {
            QPalette p = b->palette();
            // Focus out resets only the background; the typed text and its colour stay.
            p.setColor(QPalette::Base, kBlanco);
            b->setPalette(p);
        } else if (evento->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(evento);
            if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
                BuscarDesdeCaja();
                // Moving the focus to the table causes the FocusOut above, so the box turns white
                // again.
                MsFlexGrid().Vista()->setFocus();
                // Returning true consumes Enter, so the line edit and the base filter never see
                // it.
                return true;
            }
        }
    }
    // Every other event, and every event on other objects, goes to the base grid's filter.
    return TqDbGrid::eventFilter(objeto, evento);
}

}  // namespace corvan
