// The real dialogs, driven offscreen: every test schedules its answer before
// opening the dialog, and a watchdog closes a dialog that was not answered,
// so no test can wait forever.
#include "OperadorQt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using corvan::BotonesMensaje;
using corvan::IconoMensaje;
using corvan::OperadorQt;
namespace Respuesta = corvan::Respuesta;

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

// Answers the next modal dialog from inside its event loop. Polls for the
// dialog, runs `accion` on it once, and closes whatever modal dialog is still
// open after a generous number of polls (counted as a failure).
class Respondedor {
public:
    // The timer is started here, before the test makes its blocking call, so its ticks run inside
    // the dialog's modal event loop; each test therefore builds its Respondedor first and keeps it
    // alive until the call returns.
    explicit Respondedor(std::function<void(QWidget*)> accion) : accion_(std::move(accion)) {
        reloj_.setInterval(10);
        QObject::connect(&reloj_, &QTimer::timeout, [this] { Paso(); });
        reloj_.start();
    }
    // Respondio turns true once accion_ has run on some modal widget, and Forzado only when the
    // watchdog had to close a dialog, so a test can tell an answered dialog from one that was
    // closed by timeout.
    bool Respondio() const { return respondio_; }
    bool Forzado() const { return forzado_; }

private:
    // Ticks with no modal widget open do nothing and are not counted. The first tick that finds a
    // modal widget runs accion_ once. After that, each tick that still finds a modal widget counts
    // one wait.
    void Paso() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (!respondio_) {
            respondio_ = true;
            accion_(modal);
            return;
        }
        // Only ticks after the answer with a modal still open are counted. At the 10 ms interval,
        // 500 of them is about five seconds before the dialog is forced shut.
        if (++esperas_ > 500) {
            forzado_ = true;
            // reject() makes exec() return the rejected code, so the blocking call in the test
            // returns as a cancel instead of hanging; other widgets can only be closed.
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            else modal->close();
        }
    }

    // accion_ runs at most once per Respondedor; a second dialog needs a new Respondedor or it is
    // only ever closed by the watchdog.
    std::function<void(QWidget*)> accion_;
    QTimer reloj_;
    bool respondio_ = false;
    bool forzado_ = false;
    int esperas_ = 0;
};

// Matches the exact, visible caption, so hidden buttons with the same text are skipped. With no
// match it records a non-fatal failure and returns nullptr. Pulsar then clicks nothing, and the
// dialog is left to the watchdog.
QAbstractButton* BotonConTexto(QWidget* dialogo, const QString& texto) {
    for (QAbstractButton* b : dialogo->findChildren<QAbstractButton*>())
        if (b->text() == texto && b->isVisible()) return b;
    ADD_FAILURE() << "no button " << texto.toStdString();
    return nullptr;
}

void Pulsar(QWidget* dialogo, const char* texto) {
    if (QAbstractButton* b = BotonConTexto(dialogo, S(texto))) QTest::mouseClick(b, Qt::LeftButton);
}

// Sorted so the comparison with CasoMensaje::textos does not depend on the order the style lays
// the buttons out in.
QStringList TextosDeBotones(QMessageBox* caja) {
    QStringList r;
    for (QAbstractButton* b : caja->buttons()) r << b->text();
    r.sort();
    return r;
}

// ---- Message boxes -----------------------------------------------------------

// A message shown while another of the program's windows is active (the
// datasheet over the settlement screen) belongs to that window, so it opens
// and closes in front of it; with none active, to the given parent.
TEST(PadreDeLosDialogos, EsLaVentanaActivaOLaPrincipal) {
    QWidget principal;
    principal.setWindowTitle(S("Pantalla"));
    principal.show();
    // Both windows are shown so that each can be made the active window in turn.
    QWidget planilla;
    planilla.setWindowTitle(S("Planilla de Datos"));
    planilla.show();
    OperadorQt operador(&principal);

    // Planilla goes first, then principal. Each round expects the message box's parent to be
    // whichever was made active.
    for (QWidget* activa : {&planilla, &principal}) {
        QApplication::setActiveWindow(activa);
        ASSERT_EQ(QApplication::activeWindow(), activa);
        QWidget* padre = nullptr;
        Respondedor r([&](QWidget* w) {
            // The parent is read before the click, because clicking closes the box and Mensaje
            // then returns.
            padre = w->parentWidget();
            Pulsar(w, "Aceptar");
        });
        operador.Mensaje(S("Excel"), S("Archivo guardado."), IconoMensaje::Informacion, BotonesMensaje::Aceptar);
        EXPECT_TRUE(r.Respondio());
        EXPECT_EQ(padre, activa) << activa->windowTitle().toStdString();
    }
    // With no active window, PadreDialogos must fall back to the parent given to the constructor.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(operador.PadreDialogos(), &principal);
}


struct CasoMensaje {
    const char* nombre;
    BotonesMensaje botones;
    // Takes a Respuesta value; in the cases below, 0 leaves the first button of the set (Abortar,
    // Sí, Aceptar, Reintentar) as default.
    int porDefecto;
    QStringList textos;        // the captions shown, sorted
    const char* textoDefecto;  // caption of the default button
    const char* pulsar;        // caption to click; nullptr: press the key
    // Only used when pulsar is nullptr.
    int tecla;
    int esperado;
};

// Lets gtest print the case name on failure instead of the raw bytes of the struct.
void PrintTo(const CasoMensaje& c, std::ostream* os) { *os << c.nombre; }

class MensajeQt : public ::testing::TestWithParam<CasoMensaje> {};

TEST_P(MensajeQt, MuestraLosBotonesEnCastellanoYDevuelveElPulsado) {
    const CasoMensaje& c = GetParam();
    QString titulo, texto, defecto;
    QStringList textos;
    QMessageBox::Icon icono = QMessageBox::NoIcon;
    // Everything is captured inside the callback, because the message box no longer exists once
    // Mensaje returns.
    Respondedor r([&](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        // A failed ASSERT here only returns from the lambda. The box stays open, and the test then
        // fails on Forzado instead.
        ASSERT_NE(caja, nullptr);
        titulo = caja->windowTitle();
        texto = caja->text();
        icono = caja->icon();
        textos = TextosDeBotones(caja);
        defecto = caja->defaultButton() ? caja->defaultButton()->text() : QString();
        if (c.pulsar) Pulsar(caja, c.pulsar);
        else QTest::keyClick(caja, static_cast<Qt::Key>(c.tecla));
    });
    OperadorQt operador;
    const int respuesta =
        operador.Mensaje(S("Aviso al operador"), S("¿Continuar?"), IconoMensaje::Critico, c.botones, c.porDefecto);
    EXPECT_TRUE(r.Respondio());
    EXPECT_FALSE(r.Forzado());
    EXPECT_EQ(respuesta, c.esperado);
    EXPECT_EQ(titulo, S("Aviso al operador"));
    EXPECT_EQ(texto, S("¿Continuar?"));
    EXPECT_EQ(icono, QMessageBox::Critical);
    EXPECT_EQ(textos, c.textos);
    EXPECT_EQ(defecto, S(c.textoDefecto));
}

// Listed in sorted order to match TextosDeBotones.
const QStringList kARI{S("Abortar"), S("Ignorar"), S("Reintentar")};

// Escape picks the escape button: Abortar for the abort set, Cancelar when the set has one, No for
// SiNo, Aceptar when it is alone. Return presses the default button, which porDefecto moves, e.g.
// to Reintentar. The name lambda turns nombre into the test name, so nombre may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, MensajeQt,
    ::testing::Values(
        CasoMensaje{"reintentar_pulsado", BotonesMensaje::AbortarReintentarIgnorar, 0, kARI, "Abortar", "Reintentar",
                    0, Respuesta::Reintentar},
        CasoMensaje{"ignorar_pulsado", BotonesMensaje::AbortarReintentarIgnorar, 0, kARI, "Abortar", "Ignorar", 0,
                    Respuesta::Ignorar},
        CasoMensaje{"escape_es_abortar", BotonesMensaje::AbortarReintentarIgnorar, 0, kARI, "Abortar", nullptr,
                    Qt::Key_Escape, Respuesta::Abortar},
        CasoMensaje{"enter_pulsa_el_boton_por_defecto", BotonesMensaje::AbortarReintentarIgnorar,
                    Respuesta::Reintentar, kARI, "Reintentar", nullptr, Qt::Key_Return, Respuesta::Reintentar},
        CasoMensaje{"no_pulsado", BotonesMensaje::SiNoCancelar, Respuesta::No, {S("Cancelar"), S("No"), S("Sí")},
                    "No", "No", 0, Respuesta::No},
        CasoMensaje{"escape_es_cancelar", BotonesMensaje::SiNoCancelar, 0, {S("Cancelar"), S("No"), S("Sí")}, "Sí",
                    nullptr, Qt::Key_Escape, Respuesta::Cancelar},
        CasoMensaje{"escape_sin_cancelar_es_no", BotonesMensaje::SiNo, 0, {S("No"), S("Sí")}, "Sí", nullptr,
                    Qt::Key_Escape, Respuesta::No},
        CasoMensaje{"si_pulsado", BotonesMensaje::SiNo, 0, {S("No"), S("Sí")}, "Sí", "Sí", 0, Respuesta::Si},
        CasoMensaje{"aceptar_solo", BotonesMensaje::Aceptar, 0, {S("Aceptar")}, "Aceptar", nullptr, Qt::Key_Escape,
                    Respuesta::Aceptar},
        CasoMensaje{"aceptar_cancelar", BotonesMensaje::AceptarCancelar, Respuesta::Cancelar,
                    {S("Aceptar"), S("Cancelar")}, "Cancelar", "Aceptar", 0, Respuesta::Aceptar},
        CasoMensaje{"reintentar_cancelar", BotonesMensaje::ReintentarCancelar, 0, {S("Cancelar"), S("Reintentar")},
                    "Reintentar", "Cancelar", 0, Respuesta::Cancelar}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(MensajeQt, LosIconosSeCorresponden) {
    const std::pair<IconoMensaje, QMessageBox::Icon> casos[] = {
        {IconoMensaje::Ninguno, QMessageBox::NoIcon},
        {IconoMensaje::Informacion, QMessageBox::Information},
        {IconoMensaje::Advertencia, QMessageBox::Warning},
        {IconoMensaje::Pregunta, QMessageBox::Question},
    };
    OperadorQt operador;
    for (const auto& [nuestro, deQt] : casos) {
        // Starts at Critical, which no case expects, so a callback that never ran cannot pass, not
        // even for the NoIcon case.
        QMessageBox::Icon visto = QMessageBox::Critical;
        Respondedor r([&](QWidget* w) {
            visto = qobject_cast<QMessageBox*>(w)->icon();
            Pulsar(w, "Aceptar");
        });
        EXPECT_EQ(operador.Mensaje(S("t"), S("x"), nuestro, BotonesMensaje::Aceptar), Respuesta::Aceptar);
        EXPECT_EQ(visto, deQt);
    }
}

// ---- Input box ---------------------------------------------------------------

TEST(PedirTextoQt, DevuelveLoEscritoONadaAlCancelar) {
    OperadorQt operador;
    QString inicialVisto, etiqueta;
    {
        Respondedor r([&](QWidget* w) {
            auto* campo = w->findChild<QLineEdit*>();
            ASSERT_NE(campo, nullptr);
            inicialVisto = campo->text();
            etiqueta = qobject_cast<QInputDialog*>(w)->labelText();
            // Selecting first makes the typed text replace the prefilled "previo" instead of being
            // appended to it.
            campo->selectAll();
            QTest::keyClicks(campo, S("Numero 42"));
            Pulsar(w, "Aceptar");
        });
        EXPECT_EQ(operador.PedirTexto(S("Buscar"), S("Texto a buscar:"), S("previo")), S("Numero 42"));
        EXPECT_FALSE(r.Forzado());
    }
    EXPECT_EQ(inicialVisto, S("previo"));
    EXPECT_EQ(etiqueta, S("Texto a buscar:"));

    // Text is typed before Cancelar so the test shows cancelling returns nullopt even when the
    // field holds text.
    Respondedor r([&](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(), S("descartado"));
        Pulsar(w, "Cancelar");
    });
    EXPECT_EQ(operador.PedirTexto(S("Buscar"), S("Texto a buscar:"), {}), std::nullopt);
    EXPECT_TRUE(r.Respondio());
    EXPECT_FALSE(r.Forzado());
}

// ---- Date picker -------------------------------------------------------------

TEST(PedirFechaQt, DevuelveElDiaElegidoONadaAlCancelar) {
    OperadorQt operador;
    QDate mostrada;
    QString titulo;
    {
        Respondedor r([&](QWidget* w) {
            auto* calendario = w->findChild<QCalendarWidget*>();
            ASSERT_NE(calendario, nullptr);
            mostrada = calendario->selectedDate();
            titulo = w->windowTitle();
            // The operator moves one day on with the arrow key.
            QTest::keyClick(calendario->findChild<QTableView*>(), Qt::Key_Right);
            Pulsar(w, "Aceptar");
        });
        EXPECT_EQ(operador.PedirFecha(S("Fecha de la liquidación"), QDate(2021, 3, 5)), QDate(2021, 3, 6));
        EXPECT_FALSE(r.Forzado());
    }
    EXPECT_EQ(mostrada, QDate(2021, 3, 5));
    EXPECT_EQ(titulo, S("Fecha de la liquidación"));

    Respondedor r([&](QWidget* w) { Pulsar(w, "Cancelar"); });
    EXPECT_EQ(operador.PedirFecha(S("Fecha"), QDate(2021, 3, 5)), std::nullopt);
    EXPECT_TRUE(r.Respondio());
}

TEST(PedirFechaQt, EnterEnElCalendarioEligeElDia) {
    OperadorQt operador;
    Respondedor r([&](QWidget* w) {
        auto* vista = w->findChild<QCalendarWidget*>()->findChild<QTableView*>();
        // Down moves one week, so 5 March becomes 12 March. Return in the grid must then accept
        // the dialog without any button being clicked.
        QTest::keyClick(vista, Qt::Key_Down);  // one week on
        QTest::keyClick(vista, Qt::Key_Return);
    });
    EXPECT_EQ(operador.PedirFecha(S("Fecha"), QDate(2021, 3, 5)), QDate(2021, 3, 12));
    EXPECT_FALSE(r.Forzado());
}

// ---- Login -------------------------------------------------------------------

TEST(PedirLoginQt, DevuelveLoEscritoYOcultaLaContrasena) {
    OperadorQt operador;
    QString servidor, base, usuarioInicial;
    QLineEdit::EchoMode eco = QLineEdit::Normal;
    bool servidorEditable = true;
    {
        Respondedor r([&](QWidget* w) {
            // The children are looked up by objectName, so these names are relied on by the test.
            // A missing label would dereference null here. Server and database are expected as
            // labels, and servidorEditable checks that no line edit carries the name "servidor".
            servidor = w->findChild<QLabel*>(S("servidor"))->text();
            base = w->findChild<QLabel*>(S("baseDeDatos"))->text();
            servidorEditable = w->findChild<QLineEdit*>(S("servidor")) != nullptr;
            auto* usuario = w->findChild<QLineEdit*>(S("usuario"));
            auto* password = w->findChild<QLineEdit*>(S("password"));
            ASSERT_NE(usuario, nullptr);
            ASSERT_NE(password, nullptr);
            usuarioInicial = usuario->text();
            eco = password->echoMode();
            // The user field is prefilled with the third argument and selected so the typing
            // replaces it. The semicolon in the password checks that it comes back unchanged.
            usuario->selectAll();
            QTest::keyClicks(usuario, S("operador1"));
            QTest::keyClicks(password, S("s3creta;x"));
            Pulsar(w, "Aceptar");
        });
        const auto credenciales = operador.PedirLogin(S("localhost"), S("CORVAN"), S("sa"));
        EXPECT_FALSE(r.Forzado());
        ASSERT_TRUE(credenciales.has_value());
        EXPECT_EQ(credenciales->usuario, S("operador1"));
        EXPECT_EQ(credenciales->password, S("s3creta;x"));
    }
    EXPECT_EQ(servidor, S("localhost"));
    EXPECT_EQ(base, S("CORVAN"));
    EXPECT_FALSE(servidorEditable);
    EXPECT_EQ(usuarioInicial, S("sa"));
    EXPECT_EQ(eco, QLineEdit::Password);

    Respondedor r([&](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>(S("password")), S("no"));
        Pulsar(w, "Cancelar");
    });
    // A password is typed first, so this shows that cancelling discards it and returns nullopt.
    EXPECT_EQ(operador.PedirLogin(S("localhost"), S("CORVAN"), S("sa")), std::nullopt);
    EXPECT_TRUE(r.Respondio());
}

}  // namespace
