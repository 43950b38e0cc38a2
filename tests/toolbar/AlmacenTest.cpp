// Design values: the eighteen entries read over the initial state (a missing
// or unreadable entry reads as True) and written back in their order.
#include "AlmacenDiseno.h"
#include "BarraDePrueba.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>

using namespace corvan;
using namespace corvan::prueba;
using Comando = UtilTq::Comando;

namespace {

// The names and their order, as the design store has always held them.
const QStringList kNombres{
    "ConTitulo",       "Enabled",          "NuevoEnabled",    "BorrarEnabled",   "ReporteEnabled",
    "ConsultaEnabled", "PlanillaEnabled",  "CancelarEnabled", "GrabarEnabled",   "CerrarEnabled",
    "NuevoVisible",    "BorrarVisible",    "ReporteVisible",  "ConsultarVisible", "PlanillaVisible",
    "CancelarVisible", "GrabarVisible",    "CerrarVisible"};

// The bar's state in the order of kNombres.
std::vector<bool> Estado(const UtilTq& b) {
    // Same order as kNombres, so index i of both refers to one flag; the query-visible flag's
    // getter is spelled consultarVisible.
    return {b.ConTitulo(),        b.Enabled(),         b.NuevoEnabled(),    b.BorrarEnabled(),
            b.ReporteEnabled(),   b.ConsultaEnabled(), b.PlanillaEnabled(), b.CancelarEnabled(),
            b.GrabarEnabled(),    b.CerrarEnabled(),   b.NuevoVisible(),    b.BorrarVisible(),
            b.ReporteVisible(),   b.consultarVisible(), b.PlanillaVisible(), b.CancelarVisible(),
            b.GrabarVisible(),    b.CerrarVisible()};
}

// Starts every flag false, so a read that sets them true can be seen.
void TodoEnFalso(UtilTq& b) {
    b.FijarConTitulo(false);
    b.FijarEnabled(false);
    for (const auto& d : UtilTq::Comandos()) {
        b.FijarComandoHabilitado(d.comando, false);
        b.FijarComandoVisible(d.comando, false);
    }
}

TEST(AlmacenDeDiseno, SinEntradasTodoVerdaderoYConTitulos) {
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    TodoEnFalso(barra);
    QSignalSpy cambios(&barra, &UtilTq::propiedadCambiada);

    // The store is empty: every entry is missing, so each flag reads True.
    barra.LeerPropiedades(AlmacenDiseno());

    EXPECT_EQ(Estado(barra), std::vector<bool>(18, true));
    // ConTitulo true shows captions under the icons.
    EXPECT_EQ(barra.Barra()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    for (const auto& d : UtilTq::Comandos()) {
        EXPECT_TRUE(barra.Boton(d.comando)->isEnabled()) << d.clave;
        EXPECT_TRUE(barra.Boton(d.comando)->isVisible()) << d.clave;
    }
    EXPECT_EQ(cambios.count(), 0);  // reading design values changes no property
}

// One entry False: that flag alone is False.
class EntradaEnFalso : public ::testing::TestWithParam<int> {};

// Each parameter from 0 to 17 writes one entry as False and expects only that position of Estado
// to change.
TEST_P(EntradaEnFalso, SoloEseValorCambia) {
    const int indice = GetParam();
    BarraDePrueba p;
    UtilTq barra(p.g());
    AlmacenDiseno almacen;
    almacen.Escribir(kNombres.at(indice), false);
    barra.LeerPropiedades(almacen);
    std::vector<bool> esperado(18, true);
    esperado[static_cast<size_t>(indice)] = false;
    EXPECT_EQ(Estado(barra), esperado);
}

// The parameter part of each test name is the entry's name, such as GrabarEnabled.
INSTANTIATE_TEST_SUITE_P(Casos, EntradaEnFalso, ::testing::Range(0, 18),
                         [](const auto& info) { return kNombres.at(info.param).toStdString(); });

struct CasoValor {
    const char* nombre;
    QVariant valor;
    bool leido;
};

// Lets GoogleTest print a case by its name instead of its raw bytes.
void PrintTo(const CasoValor& c, std::ostream* os) { *os << c.nombre; }

class ValorDeEntrada : public ::testing::TestWithParam<CasoValor> {};

TEST_P(ValorDeEntrada, SeLeeComoBooleano) {
    const CasoValor& c = GetParam();
    BarraDePrueba p;
    UtilTq barra(p.g());
    AlmacenDiseno almacen;
    almacen.Escribir(QStringLiteral("GrabarEnabled"), c.valor);
    barra.LeerPropiedades(almacen);
    EXPECT_EQ(barra.GrabarEnabled(), c.leido);
}

// Integers read as nonzero-is-true (0 false, -1 true); the texts False, false, Falso and 0 read
// false and True reads true; any other text and a null variant read true, as a missing entry does.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValorDeEntrada,
    ::testing::Values(CasoValor{"verdadero", QVariant(true), true}, CasoValor{"falso", QVariant(false), false},
                      CasoValor{"cero", QVariant(0), false}, CasoValor{"menos_uno", QVariant(-1), true},
                      CasoValor{"texto_False", QVariant(QStringLiteral("False")), false},
                      CasoValor{"texto_false_en_minusculas", QVariant(QStringLiteral("false")), false},
                      CasoValor{"texto_Falso", QVariant(QStringLiteral("Falso")), false},
                      CasoValor{"texto_True", QVariant(QStringLiteral("True")), true},
                      CasoValor{"texto_0", QVariant(QStringLiteral("0")), false},
                      CasoValor{"texto_no_booleano_lee_verdadero", QVariant(QStringLiteral("quizas")), true},
                      CasoValor{"nulo_lee_verdadero", QVariant(), true}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Entry names are matched ignoring case when reading.
TEST(AlmacenDeDiseno, LosNombresNoDistinguenMayusculas) {
    BarraDePrueba p;
    UtilTq barra(p.g());
    AlmacenDiseno almacen;
    almacen.Escribir(QStringLiteral("consultarvisible"), false);
    almacen.Escribir(QStringLiteral("CONTITULO"), false);
    barra.LeerPropiedades(almacen);
    EXPECT_FALSE(barra.consultarVisible());
    EXPECT_FALSE(barra.ConTitulo());
    // ConTitulo false leaves icons only.
    EXPECT_EQ(barra.Barra()->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(AlmacenDeDiseno, SeEscribenLasDieciochoEntradasEnSuOrden) {
    BarraDePrueba p;
    UtilTq barra(p.g());
    // Four changes off the defaults; Theme is set only to show that it is not written.
    barra.FijarConsultaEnabled(false);
    barra.FijarconsultarVisible(false);
    barra.FijarConTitulo(false);
    barra.FijarTheme(2);

    AlmacenDiseno almacen;
    barra.EscribirPropiedades(almacen);

    EXPECT_EQ(almacen.Nombres(), kNombres);  // Theme is not kept
    const std::vector<bool> estado = Estado(barra);
    for (int i = 0; i < kNombres.size(); ++i) {
        const QVariant valor = almacen.Leer(kNombres.at(i));
        // Each entry is stored as a real bool, not as text or an integer.
        EXPECT_EQ(valor.typeId(), QMetaType::Bool) << qPrintable(kNombres.at(i));
        EXPECT_EQ(valor.toBool(), estado[static_cast<size_t>(i)]) << qPrintable(kNombres.at(i));
    }
    // Read back under the kNombres spelling, the two flags turned off above are stored as false.
    EXPECT_FALSE(almacen.Leer(QStringLiteral("ConsultaEnabled")).toBool());
    EXPECT_FALSE(almacen.Leer(QStringLiteral("ConsultarVisible")).toBool());

    // What one bar writes, another reads back.
    UtilTq otra(p.g());
    // A fresh bar that reads the store ends in the same state, so the round trip loses nothing.
    otra.LeerPropiedades(almacen);
    EXPECT_EQ(Estado(otra), estado);
}

TEST(AlmacenDeDiseno, ReescribirConservaElLugarYLaGrafia) {
    AlmacenDiseno almacen;
    almacen.Escribir(QStringLiteral("ConTitulo"), true);
    almacen.Escribir(QStringLiteral("Enabled"), true);
    // Rewriting under a different case updates the existing entry in place and keeps its first
    // spelling, so Nombres still lists ConTitulo once.
    almacen.Escribir(QStringLiteral("CONTITULO"), false);
    EXPECT_EQ(almacen.Nombres(), (QStringList{"ConTitulo", "Enabled"}));
    EXPECT_FALSE(almacen.Leer(QStringLiteral("contitulo")).toBool());
    // A missing entry yields the default passed in.
    EXPECT_EQ(almacen.Leer(QStringLiteral("Falta"), 7).toInt(), 7);
    // Removal also ignores case.
    almacen.Quitar(QStringLiteral("enabled"));
    EXPECT_EQ(almacen.Nombres(), QStringList{"ConTitulo"});
}

}  // namespace
