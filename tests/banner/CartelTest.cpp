// The progress banner as long tasks drive it: starting, showing lines,
// closing, the cancel request read back through CartelMostrar, and the one
// round of pending events each CartelMostrar lets run.
#include "Dll_Display.h"
#include "Lbf_CtrlDisplay.h"
#include "ModGlobal.h"
#include "OperadorGuionado.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <thread>
#include <vector>

using namespace corvan;

namespace {

// Converts UTF-8 literals so that accented text such as "ñandú" compares equal to the QString
// values read back from the widgets.
QString T(const char* s) { return QString::fromUtf8(s); }

// Counts the rounds of event processing: a queued call that queues itself
// again, so each round runs it exactly once.
class ContadorDeRondas : public QObject {
public:
    // The zero-delay single shot runs only when something processes events, so rondas stays 0
    // until then. Tests use this to tell which banner calls let events run and which do not.
    void Iniciar() { QTimer::singleShot(0, this, [this] { ++rondas; Iniciar(); }); }
    int rondas = 0;
};

class Cartel : public ::testing::Test {
protected:
    // Closes the banner after every test so no window outlives it. Closing a banner that is
    // already closed is allowed, as the test at 185 checks.
    void TearDown() override { cartel.CartelCerrar(); }

    // Reads labels 0..2 of the current window. It needs a window to exist, because Ventana() is
    // null before any start or display and after closing.
    QStringList Lineas() const {
        QStringList lineas;
        for (int i = 0; i < 3; ++i) lineas << cartel.Ventana()->LblCtrol(i)->text();
        return lineas;
    }

    // Each test gets a fresh banner with no owner and, until a start or a display, no window.
    Dll_Display cartel;
};

// ---- Life of the window --------------------------------------------------------------

TEST_F(Cartel, InicioMuestraUnaVentanaNoModalConElTituloYElBotonCancelar) {
    // The window is created only on demand, so there is none before the first call.
    EXPECT_EQ(cartel.Ventana(), nullptr);
    cartel.CartelInicio(T("Exportando a Excel"), true);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    // The banner is not modal and no modal widget is active, so the rest of the program keeps
    // taking input while the task runs.
    EXPECT_FALSE(v->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(v->windowTitle(), T("Exportando a Excel"));
    EXPECT_EQ(v->LblTitulo()->text(), T("Exportando a Excel"));
    EXPECT_TRUE(v->CmdDisplayCancelar()->isVisible());
    EXPECT_EQ(v->CmdDisplayCancelar()->text(), T("&Cancelar"));
}

TEST_F(Cartel, UnSegundoInicioReusaLaVentanaYCambiaTituloYBoton) {
    cartel.CartelInicio(T("Primero"), true);
    Lbf_CtrlDisplay* primera = cartel.Ventana();
    // The second start passes false, and the button is hidden rather than removed. isHidden is
    // checked because it reflects the explicit hide even though the window itself is shown.
    cartel.CartelInicio(T("Segundo"), false);
    EXPECT_EQ(cartel.Ventana(), primera);
    EXPECT_EQ(primera->windowTitle(), T("Segundo"));
    EXPECT_EQ(primera->LblTitulo()->text(), T("Segundo"));
    EXPECT_TRUE(primera->CmdDisplayCancelar()->isHidden());
}

TEST_F(Cartel, MostrarSinVentanaLaCreaSinMostrarla) {
    bool cancelado = true;
    cartel.CartelMostrar(cancelado, T("uno"));
    ASSERT_NE(cartel.Ventana(), nullptr);
    EXPECT_FALSE(cartel.Ventana()->isVisible());
    EXPECT_EQ(cartel.Ventana()->LblCtrol(0)->text(), T("uno"));
    EXPECT_FALSE(cancelado);
}

TEST_F(Cartel, CerrarOcultaYDestruyeLaVentanaYElProximoInicioEmpiezaDeCero) {
    cartel.CartelInicio(T("Tarea"), true);
    bool cancelado = false;
    cartel.CartelMostrar(cancelado, T("uno"), T("dos"), T("tres"));
    // A QPointer becomes null when its widget is deleted, so vieja.isNull() proves that closing
    // destroyed the window rather than only hiding it.
    QPointer<Lbf_CtrlDisplay> vieja = cartel.Ventana();

    cartel.CartelCerrar();
    EXPECT_EQ(cartel.Ventana(), nullptr);
    EXPECT_TRUE(vieja.isNull());
    cartel.CartelCerrar();  // nothing left to close

    cartel.CartelInicio(T("Otra"), true);
    ASSERT_NE(cartel.Ventana(), nullptr);
    // The restarted window is in the state of a newly built one: empty lines, counter 0 and frame
    // 1.
    EXPECT_EQ(Lineas(), QStringList({QString(), QString(), QString()}));
    EXPECT_EQ(cartel.Ventana()->Contador(), 0);
    EXPECT_EQ(cartel.Ventana()->FotogramaVisible(), 1);
}

TEST(CartelDuenio, ElCartelSigueCentradoSobreSuDuenioYSobreviveASuCierre) {
    // The owner is created on the heap because the test deletes it halfway through, while the
    // banner is still alive.
    auto* duenio = new QWidget;
    duenio->setGeometry(60, 40, 700, 520);
    duenio->show();
    Dll_Display cartel({}, duenio);
    cartel.CartelInicio(T("Tarea"), false);
    ASSERT_NE(cartel.Ventana(), nullptr);
    EXPECT_TRUE(cartel.Ventana()->isWindow());
    EXPECT_EQ(cartel.Ventana()->parentWidget(), duenio);
    // The window's centre is compared with the owner's frame centre. The allowance of 2 pixels in
    // Manhattan length covers integer halving of the sizes.
    const QPoint desvio = cartel.Ventana()->geometry().center() - duenio->frameGeometry().center();
    EXPECT_LE(desvio.manhattanLength(), 2);

    // The owner takes its child windows with it; the banner must not keep a
    // dangling reference, and can still be used afterwards.
    delete duenio;
    EXPECT_EQ(cartel.Ventana(), nullptr);
    bool cancelado = true;
    // Once its owner is gone, a display builds a new window with no parent. It still reports no
    // cancel request.
    cartel.CartelMostrar(cancelado, T("sigue"));
    ASSERT_NE(cartel.Ventana(), nullptr);
    EXPECT_EQ(cartel.Ventana()->parentWidget(), nullptr);
    EXPECT_FALSE(cancelado);
}

TEST(CartelVida, DestruirElCartelDestruyeSuVentana) {
    QPointer<Lbf_CtrlDisplay> ventana;
    {
        Dll_Display cartel;
        cartel.CartelInicio(T("Tarea"), true);
        ventana = cartel.Ventana();
        ASSERT_FALSE(ventana.isNull());
    }
    // Leaving the scope destroyed the banner, and the guarded pointer shows that its window went
    // with it.
    EXPECT_TRUE(ventana.isNull());
}

// ---- Lines -------------------------------------------------------------------------

struct CasoLineas {
    const char* nombre;
    // An absent line (nullopt) keeps the label's text. Any present value replaces it, including an
    // empty or null QString.
    std::optional<QString> linea1, linea2, linea3;
    QStringList esperadas;
};
// Makes gtest print the case's name instead of the raw bytes of the struct.
void PrintTo(const CasoLineas& caso, std::ostream* os) { *os << caso.nombre; }

class LineasDelCartel : public Cartel, public ::testing::WithParamInterface<CasoLineas> {};

TEST_P(LineasDelCartel, LasLineasPasadasReemplazanYLasOmitidasQuedan) {
    const CasoLineas& caso = GetParam();
    cartel.CartelInicio(T("Tarea"), false);
    bool cancelado = false;
    cartel.CartelMostrar(cancelado, T("uno"), T("dos"), T("tres"));
    // The case's lines are laid over the known "uno", "dos" and "tres" from the call before.
    cartel.CartelMostrar(cancelado, caso.linea1, caso.linea2, caso.linea3);
    EXPECT_EQ(Lineas(), caso.esperadas);
}

// A named empty optional that stands for a line not passed.
const std::optional<QString> Omitida;

// The last argument turns each nombre into the test's name, so every name must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, LineasDelCartel,
    ::testing::Values(
        CasoLineas{"solo_la_segunda_cambia_la_etiqueta_1", Omitida, T("nueva"), Omitida,
                   {T("uno"), T("nueva"), T("tres")}},
        CasoLineas{"ninguna_pasada_deja_las_tres", Omitida, Omitida, Omitida, {T("uno"), T("dos"), T("tres")}},
        CasoLineas{"texto_vacio_borra_la_primera", QString(T("")), Omitida, Omitida,
                   {QString(), T("dos"), T("tres")}},
        CasoLineas{"texto_nulo_borra_la_tercera", Omitida, Omitida, QString(), {T("uno"), T("dos"), QString()}},
        CasoLineas{"las_tres_pasadas_reemplazan_las_tres", T("7 de 120"), T("Espere Por Favor"), T("ñandú <b>"),
                   {T("7 de 120"), T("Espere Por Favor"), T("ñandú <b>")}},
        CasoLineas{"primera_y_tercera_sin_la_segunda", T("a"), Omitida, T("c"), {T("a"), T("dos"), T("c")}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- Cancel request ----------------------------------------------------------------

enum class Clic {
    Ninguno,
    AntesDeLaLlamada,   // the operator clicked between two calls
    DuranteLaLlamada,   // the click waits in the queue and is handled by the call's own round of events
};

struct CasoCancelacion {
    const char* nombre;
    bool permiteCancelar;
    Clic clic;
    // For example, 2 with a click before the call means the click happens just before the third
    // CartelMostrar.
    int llamadaDelClic;            // 0-based call the click goes with
    std::vector<bool> esperados;   // Cancelado after each call
};
void PrintTo(const CasoCancelacion& caso, std::ostream* os) { *os << caso.nombre; }

class CancelacionDelCartel : public Cartel, public ::testing::WithParamInterface<CasoCancelacion> {};

TEST_P(CancelacionDelCartel, ElClicSeInformaEnLaSiguienteLlamadaHastaCerrar) {
    const CasoCancelacion& caso = GetParam();
    cartel.CartelInicio(T("Tarea"), caso.permiteCancelar);
    QPushButton* boton = cartel.Ventana()->CmdDisplayCancelar();
    EXPECT_EQ(boton->isVisible(), caso.permiteCancelar);
    // The operator clicks where the button is on a banner that has one; on
    // one without it the click lands on whatever the window shows there.
    Lbf_CtrlDisplay referencia;
    referencia.show();
    QPushButton* suBoton = referencia.CmdDisplayCancelar();
    const QPoint lugar = suBoton->mapTo(&referencia, suBoton->rect().center());
    auto hacerClic = [&] {
        Lbf_CtrlDisplay* v = cartel.Ventana();
        // childAt finds the widget under that spot. When no widget is there, the click goes to the
        // window itself.
        QWidget* destino = v->childAt(lugar) ? v->childAt(lugar) : v;
        QTest::mouseClick(destino, Qt::LeftButton, {}, destino->mapFrom(v, lugar));
    };

    std::vector<bool> obtenidos;
    for (int llamada = 0; llamada < int(caso.esperados.size()); ++llamada) {
        if (llamada == caso.llamadaDelClic && caso.clic == Clic::AntesDeLaLlamada) hacerClic();
        // The click is queued, so it runs inside that call's own round of events. The window is
        // the context object, so the click is dropped if the window is gone.
        if (llamada == caso.llamadaDelClic && caso.clic == Clic::DuranteLaLlamada)
            QTimer::singleShot(0, cartel.Ventana(), hacerClic);
        // Presetting the opposite of the expected value makes a call that leaves the flag
        // untouched fail.
        bool cancelado = !caso.esperados[llamada];  // a stale value the call must overwrite
        cartel.CartelMostrar(cancelado, Omitida, Omitida, QString::number(llamada));
        // Trace for the case that clicks during call 1: call 1 returns false because the request
        // is read before its round of events handles the click. Call 2 returns true, and so does
        // every later call, since the request stays.
        obtenidos.push_back(cancelado);
    }
    EXPECT_EQ(obtenidos, caso.esperados);
    if (!caso.permiteCancelar) {
        // On a banner without a button the click landed elsewhere, so the caption never turned
        // into the cancel request.
        EXPECT_EQ(boton->text(), T("&Cancelar"));
    }

    // Closing forgets the request.
    cartel.CartelCerrar();
    cartel.CartelInicio(T("Tarea"), caso.permiteCancelar);
    // A restart after closing shows the initial caption again, and the first display reports no
    // request.
    EXPECT_EQ(cartel.Ventana()->CmdDisplayCancelar()->text(), T("&Cancelar"));
    bool cancelado = true;
    cartel.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CancelacionDelCartel,
    ::testing::Values(
        CasoCancelacion{"con_boton_sin_clic_nunca_informa", true, Clic::Ninguno, 0, {false, false, false, false}},
        CasoCancelacion{"clic_entre_llamadas_se_informa_en_la_siguiente_y_todas_las_demas", true,
                        Clic::AntesDeLaLlamada, 2, {false, false, true, true, true}},
        CasoCancelacion{"clic_atendido_durante_una_llamada_se_informa_en_la_siguiente", true,
                        Clic::DuranteLaLlamada, 1, {false, false, true, true, true}},
        CasoCancelacion{"sin_boton_un_clic_en_su_lugar_nunca_informa", false, Clic::AntesDeLaLlamada, 1,
                        {false, false, false, false}},
        CasoCancelacion{"sin_boton_un_clic_durante_la_llamada_nunca_informa", false, Clic::DuranteLaLlamada, 1,
                        {false, false, false, false}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- Events ------------------------------------------------------------------------

TEST_F(Cartel, SoloMostrarDejaCorrerLosEventosYUnaSolaRondaPorLlamada) {
    ContadorDeRondas contador;
    contador.Iniciar();
    cartel.CartelInicio(T("Tarea"), true);
    // CartelInicio let no events run.
    EXPECT_EQ(contador.rondas, 0);
    bool cancelado = false;
    for (int llamada = 1; llamada <= 3; ++llamada) {
        cartel.CartelMostrar(cancelado, T("linea"));
        // Each display runs exactly one round, so after call n the counter reads n.
        EXPECT_EQ(contador.rondas, llamada);
    }
    cartel.CartelCerrar();
    // Closing runs no round, so the counter stays at 3.
    EXPECT_EQ(contador.rondas, 3);
}

TEST_F(Cartel, LaAnimacionAvanzaUnFotogramaPorLlamadaCuandoVencioSuTemporizador) {
    cartel.CartelInicio(T("Tarea"), false);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    bool cancelado = false;
    int anterior = v->Contador();
    for (int llamada = 0; llamada < 14; ++llamada) {
        // The long task holds the thread past the timer's interval; the
        // overdue tick is handled inside the call, once.
        std::this_thread::sleep_for(std::chrono::milliseconds(Lbf_CtrlDisplay::IntervaloAnimacion + 40));
        cartel.CartelMostrar(cancelado);
        EXPECT_EQ(v->Contador(), (anterior + 1) % 12) << "llamada " << llamada;
        anterior = v->Contador();
    }
}

TEST(CartelGlobal, LosEventosCorrenPorElPuntoUnicoDelPrograma) {
    int rondas = 0;
    EntornoPrograma entorno;
    // With the program's own event routine set in the environment, the banner calls that routine
    // instead of Qt's processing of events.
    entorno.procesarEventos = [&rondas] { ++rondas; };
    OperadorGuionado operador;
    ModGlobal global(entorno, &operador);
    Dll_Display cartel(global);

    ContadorDeRondas contador;
    contador.Iniciar();
    cartel.CartelInicio(T("Tarea"), true);
    bool cancelado = false;
    cartel.CartelMostrar(cancelado, T("uno"));
    cartel.CartelMostrar(cancelado, T("dos"));
    // Two displays gave two calls of the program's routine. Qt never processed its queue, so the
    // queued counter stays at 0.
    EXPECT_EQ(rondas, 2);
    EXPECT_EQ(contador.rondas, 0);  // only the program's own routine ran
    cartel.CartelCerrar();
}

}  // namespace
