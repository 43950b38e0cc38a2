// The eight buttons: ids, captions and order; clicks raise the key word and
// apply the BorrarEnabled rule before the host sees it; disabled buttons
// raise nothing and hidden ones are not shown; every property setter stores
// its own flag and reports its own (oddly spelt) name; Theme is clamped;
// ActualizarBotones starts over.
#include "BarraDePrueba.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace corvan;
using namespace corvan::prueba;
using Comando = UtilTq::Comando;

namespace {

// ---- One row per command -----------------------------------------------------

struct CasoComando {
    const char* nombre;
    Comando comando;
    int orden;  // position on the bar, from 1
    // The value stored in the action's data, which does not follow bar order: Grabar has id 4 but
    // is seventh on the bar.
    int id;
    const char* titulo;
    // The key word the click signal must carry.
    const char* palabra;
    // BorrarEnabled before the click, and what it must be when the host
    // receives the key word.
    bool borrarAntes;
    bool borrarDespues;
};

// Without this, gtest prints the struct as raw bytes in test names and failure messages.
void PrintTo(const CasoComando& c, std::ostream* os) { *os << c.nombre; }

class BotonDelComando : public ::testing::TestWithParam<CasoComando> {};

TEST_P(BotonDelComando, EstaEnSuLugarConSuIdYSuTitulo) {
    const CasoComando& c = GetParam();
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();

    // Exactly eight actions are required, so that the index orden - 1 below is in range.
    const QList<QAction*> acciones = barra.Barra()->actions();
    ASSERT_EQ(acciones.size(), 8);
    // orden counts from 1; for example, Consultar with orden 4 is acciones.at(3).
    QAction* accion = acciones.at(c.orden - 1);
    EXPECT_EQ(accion, barra.Accion(c.comando));
    EXPECT_EQ(accion->text(), QString::fromLatin1(c.titulo));  // leading blanks included
    EXPECT_EQ(accion->data().toInt(), c.id);
    // The button shows the caption without its blanks.
    EXPECT_EQ(barra.Boton(c.comando)->text(), QString::fromLatin1(c.titulo).trimmed());
    // Checked after NuevaPantalla has shown the host, because isVisible is false for any widget
    // whose window is not shown.
    EXPECT_TRUE(barra.Boton(c.comando)->isVisible());
}

TEST_P(BotonDelComando, ElClicDaLaPalabraYAplicaLaReglaDeBorrar) {
    const CasoComando& c = GetParam();
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    // Setting the flag first gives each row a known BorrarEnabled, whichever way the rule then
    // moves it.
    barra.FijarBorrarEnabled(c.borrarAntes);

    // Starts as the opposite of the expected value, so the check fails if the slot never runs.
    bool borrarAlRecibir = !c.borrarDespues;
    // Connected before the spy, this slot runs during emission and records the flag exactly as the
    // host sees it on receipt.
    QObject::connect(&barra, &UtilTq::click, [&] { borrarAlRecibir = barra.BorrarEnabled(); });
    QSignalSpy clicks(&barra, &UtilTq::click);
    QSignalSpy cambios(&barra, &UtilTq::propiedadCambiada);

    // A real press and release on the button widget, so the click takes the path a user's click
    // would take.
    QTest::mouseClick(barra.Boton(c.comando), Qt::LeftButton);

    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QString::fromLatin1(c.palabra));
    EXPECT_EQ(borrarAlRecibir, c.borrarDespues);
    EXPECT_EQ(barra.BorrarEnabled(), c.borrarDespues);
    // The button's enabled state must follow the flag, not only the stored value.
    EXPECT_EQ(barra.Boton(Comando::Borrar)->isEnabled(), c.borrarDespues);
    // The toolbar's own change of BorrarEnabled is no property change.
    EXPECT_EQ(cambios.count(), 0);
}

TEST_P(BotonDelComando, DeshabilitadoNoDaNadaYOcultoNoSeVe) {
    const CasoComando& c = GetParam();
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    QSignalSpy clicks(&barra, &UtilTq::click);

    barra.FijarComandoHabilitado(c.comando, false);
    EXPECT_FALSE(barra.Boton(c.comando)->isEnabled());
    // No click may be counted, which shows the disabled flag reached the button widget.
    QTest::mouseClick(barra.Boton(c.comando), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 0);

    barra.FijarComandoHabilitado(c.comando, true);
    // Re-enabled first, so the hidden check below is not confused with the disabled state.
    barra.FijarComandoVisible(c.comando, false);
    EXPECT_FALSE(barra.Boton(c.comando)->isVisible());
    // Hiding one command must leave the seven others shown; d.clave names any that fails.
    for (const auto& d : UtilTq::Comandos()) {
        if (d.comando != c.comando) {
            EXPECT_TRUE(barra.Boton(d.comando)->isVisible()) << d.clave;
        }
    }

    barra.FijarComandoVisible(c.comando, true);
    EXPECT_TRUE(barra.Boton(c.comando)->isVisible());
    // After it is shown again, the same button must work again, so the count goes from zero to
    // one.
    QTest::mouseClick(barra.Boton(c.comando), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

// The rows state the click rule: Nuevo turns BorrarEnabled from true to false, Borrar keeps it
// true, Grabar and Cerrar turn it from false to true, and the other four keep it false. The lambda
// turns nombre into each test's name suffix.
INSTANTIATE_TEST_SUITE_P(
    Casos, BotonDelComando,
    ::testing::Values(CasoComando{"Nuevo", Comando::Nuevo, 1, 1, "Nuevo", "NUEVO", true, false},
                      CasoComando{"Borrar", Comando::Borrar, 2, 2, "Borrar", "BORRAR", true, true},
                      CasoComando{"Reporte", Comando::Reporte, 3, 3, " Reporte", "REPORTE", false, false},
                      CasoComando{"Consultar", Comando::Consulta, 4, 6, " Consultar", "CONSULTAR", false, false},
                      CasoComando{"Planilla", Comando::Planilla, 5, 7, "  Planilla", "PLANILLA", false, false},
                      CasoComando{"Cancelar", Comando::Cancelar, 6, 8, "Cancelar", "CANCELAR", false, false},
                      CasoComando{"Grabar", Comando::Grabar, 7, 4, "Grabar", "GRABAR", false, true},
                      CasoComando{"Cerrar", Comando::Cerrar, 8, 5, "   Cerrar", "CERRAR", false, true}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Nuevo with Borrar already off, Grabar and Cerrar with it already on: the
// rule sets a value, it does not toggle one.
TEST(ClicEnBoton, LaReglaDeBorrarFijaNoAlterna) {
    // Starting from false means a Nuevo that toggled would turn Borrar on; then Cerrar must keep
    // the true that Grabar set, where a toggle would clear it.
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    barra.FijarBorrarEnabled(false);
    QTest::mouseClick(barra.Boton(Comando::Nuevo), Qt::LeftButton);
    EXPECT_FALSE(barra.BorrarEnabled());
    QTest::mouseClick(barra.Boton(Comando::Grabar), Qt::LeftButton);
    EXPECT_TRUE(barra.BorrarEnabled());
    QTest::mouseClick(barra.Boton(Comando::Cerrar), Qt::LeftButton);
    EXPECT_TRUE(barra.BorrarEnabled());
}

// The host changes flags while it handles the command; the buttons follow.
TEST(ClicEnBoton, ElAnfitrionPuedeCambiarBanderasAlRecibirElComando) {
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    // The checks after the click show that flags the host sets inside the slot are not overwritten
    // once the click returns.
    QObject::connect(&barra, &UtilTq::click, [&](const QString& palabra) {
        if (palabra == QLatin1String("GRABAR")) {
            barra.FijarGrabarEnabled(false);
            barra.FijarCerrarVisible(false);
        }
    });
    QTest::mouseClick(barra.Boton(Comando::Grabar), Qt::LeftButton);
    EXPECT_FALSE(barra.Boton(Comando::Grabar)->isEnabled());
    EXPECT_FALSE(barra.Boton(Comando::Cerrar)->isVisible());
}

// ---- Property setters ------------------------------------------------------

struct CasoPropiedad {
    const char* nombre;  // the property name that is reported
    // Setter and getter wrapped as std::function so one parameterized test can drive all eighteen
    // properties.
    std::function<void(UtilTq&, bool)> fijar;
    std::function<bool(const UtilTq&)> leer;
};

void PrintTo(const CasoPropiedad& c, std::ostream* os) { *os << c.nombre; }

class Propiedad : public ::testing::TestWithParam<CasoPropiedad> {};

// Every readable flag of the bar, to see that a setter touches only its own.
std::vector<bool> Banderas(const UtilTq& b) {
    // Order: ConTitulo, Enabled, then one enabled flag per command, then one visible flag per
    // command, both in Comandos() order; with eight commands that makes 18 entries, which the
    // ActualizarBotones test relies on.
    std::vector<bool> v{b.ConTitulo(), b.Enabled()};
    for (const auto& d : UtilTq::Comandos()) v.push_back(b.ComandoHabilitado(d.comando));
    for (const auto& d : UtilTq::Comandos()) v.push_back(b.ComandoVisible(d.comando));
    return v;
}

TEST_P(Propiedad, GuardaSuValorYAvisaConSuNombre) {
    const CasoPropiedad& c = GetParam();
    BarraDePrueba p;
    // A bare UtilTq with no host, since only stored flags and signals are checked here.
    UtilTq barra(p.g());
    QSignalSpy cambios(&barra, &UtilTq::propiedadCambiada);
    const std::vector<bool> antes = Banderas(barra);

    // From the default true, setting false must emit exactly one signal, carrying the property's
    // name.
    c.fijar(barra, false);
    EXPECT_FALSE(c.leer(barra));
    ASSERT_EQ(cambios.count(), 1);
    EXPECT_EQ(cambios.at(0).at(0).toString(), QString::fromLatin1(c.nombre));
    std::vector<bool> despues = Banderas(barra);
    // Counts the positions that changed; exactly one means the setter touched no other flag.
    int distintos = 0;
    for (size_t i = 0; i < antes.size(); ++i) distintos += antes[i] != despues[i];
    EXPECT_EQ(distintos, 1);

    // Setting true again must restore every flag and emit a second signal, so the change back is
    // reported too.
    c.fijar(barra, true);
    EXPECT_TRUE(c.leer(barra));
    EXPECT_EQ(Banderas(barra), antes);
    EXPECT_EQ(cambios.count(), 2);
}

// Builds a CasoPropiedad whose lambdas call the named getter and setter; the string is the name
// the signal must carry, spelt exactly as the row gives it, the lower-case consultarVisible
// included.
#define PROPIEDAD(nombre, metodoLeer, metodoFijar)                                      \
    CasoPropiedad {                                                                     \
        nombre, [](UtilTq& b, bool v) { b.metodoFijar(v); },                            \
            [](const UtilTq& b) { return b.metodoLeer(); }                              \
    }

INSTANTIATE_TEST_SUITE_P(
    Casos, Propiedad,
    ::testing::Values(PROPIEDAD("ConTitulo", ConTitulo, FijarConTitulo),
                      PROPIEDAD("Enabled", Enabled, FijarEnabled),
                      PROPIEDAD("NuevoEnabled", NuevoEnabled, FijarNuevoEnabled),
                      PROPIEDAD("BorrarEnabled", BorrarEnabled, FijarBorrarEnabled),
                      PROPIEDAD("ReporteEnabled", ReporteEnabled, FijarReporteEnabled),
                      PROPIEDAD("ConsultaEnabled", ConsultaEnabled, FijarConsultaEnabled),
                      PROPIEDAD("PlanillaEnabled", PlanillaEnabled, FijarPlanillaEnabled),
                      PROPIEDAD("CancelarEnabled", CancelarEnabled, FijarCancelarEnabled),
                      PROPIEDAD("GrabarEnabled", GrabarEnabled, FijarGrabarEnabled),
                      PROPIEDAD("CerrarEnabled", CerrarEnabled, FijarCerrarEnabled),
                      PROPIEDAD("NuevoVisible", NuevoVisible, FijarNuevoVisible),
                      PROPIEDAD("BorrarVisible", BorrarVisible, FijarBorrarVisible),
                      PROPIEDAD("ReporteVisible", ReporteVisible, FijarReporteVisible),
                      PROPIEDAD("consultarVisible", consultarVisible, FijarconsultarVisible),
                      PROPIEDAD("PlanillaVisible", PlanillaVisible, FijarPlanillaVisible),
                      PROPIEDAD("CancelarVisible", CancelarVisible, FijarCancelarVisible),
                      PROPIEDAD("GrabarVisible", GrabarVisible, FijarGrabarVisible),
                      PROPIEDAD("CerrarVisible", CerrarVisible, FijarCerrarVisible)),
    [](const auto& info) { return std::string(info.param.nombre); });

// Enabled is only stored: the bar and its buttons stay usable.
TEST(PropiedadEnabled, NoDeshabilitaLaBarra) {
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    // The stored flag changes, but QWidget::isEnabled stays true and a click still reaches the
    // host.
    barra.FijarEnabled(false);
    EXPECT_TRUE(barra.isEnabled());
    QSignalSpy clicks(&barra, &UtilTq::click);
    QTest::mouseClick(barra.Boton(Comando::Grabar), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
}

struct CasoTheme {
    const char* nombre;
    // An int, so that values beyond the range of qint16 can be written.
    int escrito;
    // What Theme() must read back.
    qint16 leido;
};

void PrintTo(const CasoTheme& c, std::ostream* os) { *os << c.nombre; }

class Theme : public ::testing::TestWithParam<CasoTheme> {};

TEST_P(Theme, SeGuardaDentroDeCeroADos) {
    const CasoTheme& c = GetParam();
    BarraDePrueba p;
    UtilTq barra(p.g());
    barra.FijarTheme(1);  // a value other than the initial one, so that a clamp to 0 shows
    QSignalSpy cambios(&barra, &UtilTq::propiedadCambiada);
    // Written once after the spy starts, so exactly one signal is expected even when the value is
    // clamped.
    barra.FijarTheme(c.escrito);
    EXPECT_EQ(barra.Theme(), c.leido);
    ASSERT_EQ(cambios.count(), 1);
    EXPECT_EQ(cambios.at(0).at(0).toString(), QStringLiteral("Theme"));
}

// Out-of-range values become 0, not the nearest bound: 3 reads back as 0, not 2. 65538 also reads
// 0, where cutting it to 16 bits would give 2, so the range is checked on the full int.
INSTANTIATE_TEST_SUITE_P(Casos, Theme,
                         ::testing::Values(CasoTheme{"cero", 0, 0}, CasoTheme{"uno", 1, 1}, CasoTheme{"dos", 2, 2},
                                           CasoTheme{"tres_pasa_a_cero", 3, 0},
                                           CasoTheme{"menos_uno_pasa_a_cero", -1, 0},
                                           CasoTheme{"fuera_de_16_bits_pasa_a_cero", 65538, 0}),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---- ActualizarBotones -------------------------------------------------------

TEST(ActualizarBotones, VuelveTodasLasBanderasAVerdaderoYRehaceLaBarra) {
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    // Every flag is set false first, so the checks below show that ActualizarBotones sets each one
    // back.
    barra.FijarConTitulo(false);
    barra.FijarEnabled(false);
    for (const auto& d : UtilTq::Comandos()) {
        barra.FijarComandoHabilitado(d.comando, false);
        barra.FijarComandoVisible(d.comando, false);
    }
    // Kept to show that a new QToolBar is built instead of the old one being reused.
    QToolBar* anterior = barra.Barra();
    QSignalSpy cambios(&barra, &UtilTq::propiedadCambiada);

    barra.ActualizarBotones();

    // Eighteen trues: ConTitulo, Enabled and the sixteen command flags.
    EXPECT_EQ(Banderas(barra), std::vector<bool>(18, true));
    // Only the enabled flags go through their setters, in this order.
    QStringList nombres;
    for (const QList<QVariant>& senal : cambios) nombres.append(senal.at(0).toString());
    // ConTitulo, Enabled and the visible flags emit nothing here, and this order is not bar order:
    // Grabar comes before Cancelar.
    EXPECT_EQ(nombres, (QStringList{"NuevoEnabled", "BorrarEnabled", "ReporteEnabled", "ConsultaEnabled",
                                    "PlanillaEnabled", "GrabarEnabled", "CancelarEnabled", "CerrarEnabled"}));
    // A new bar "Standard" with its eight buttons, enabled and shown.
    EXPECT_NE(barra.Barra(), anterior);
    EXPECT_EQ(barra.Barra()->objectName(), QStringLiteral("Standard"));
    for (const auto& d : UtilTq::Comandos()) {
        EXPECT_TRUE(barra.Boton(d.comando)->isEnabled()) << d.clave;
        EXPECT_TRUE(barra.Boton(d.comando)->isVisible()) << d.clave;
    }
    // Only after pending deferred deletions run is a single QToolBar child expected, so the old
    // bar is released through deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(barra.findChildren<QToolBar*>().size(), 1);
}

// A host that rebuilds the bar while handling the click of one of its
// buttons: the button being clicked outlives the rebuild.
TEST(ActualizarBotones, DesdeElClicDeUnBoton) {
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    // The rebuild happens while the click on the old bar's button is still being handled.
    QObject::connect(&barra, &UtilTq::click, [&] {
        barra.ActualizarBotones();
        barra.FijarGrabarEnabled(false);
    });
    QTest::mouseClick(barra.Boton(Comando::Cancelar), Qt::LeftButton);
    // Lets the old bar be deleted before the checks that follow.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // FijarGrabarEnabled ran after the rebuild, so the new bar must show its effect.
    EXPECT_FALSE(barra.Boton(Comando::Grabar)->isEnabled());
    QSignalSpy clicks(&barra, &UtilTq::click);
    // A click on the new bar's button must still reach the host, so its signals are wired like the
    // old ones.
    QTest::mouseClick(barra.Boton(Comando::Reporte), Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("REPORTE"));
}

}  // namespace
