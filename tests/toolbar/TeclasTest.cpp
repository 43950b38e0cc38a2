// Keys: the virtual-key codes the host forwards, as simulated key presses on
// a host screen, select a command by the command table and the enabled
// flags; Esc prefers "Cancelar" to "Cerrar"; visible flags do not count; keys
// never touch BorrarEnabled. And the translation of Qt keys into those codes.
#include "BarraDePrueba.h"
#include "TeclaVirtual.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <vector>

using namespace corvan;
using namespace corvan::prueba;
using Comando = UtilTq::Comando;

namespace {

// ---- Keys against the command table ----------------------------------------

struct CasoTecla {
    const char* nombre;
    // The Qt key sent to the host screen, which turns it into a virtual-key code.
    Qt::Key tecla;
    std::vector<Comando> deshabilitados;  // every other command stays enabled
    bool ocultarTodos;                    // every visible flag False
    const char* esperado;                 // nullptr: nothing is raised
    // Defaulted, so rows that leave it out send no modifier.
    Qt::KeyboardModifiers modificadores = Qt::NoModifier;
};

// Failure output and test names show only the row name.
void PrintTo(const CasoTecla& c, std::ostream* os) { *os << c.nombre; }

class TeclaEnLaPantalla : public ::testing::TestWithParam<CasoTecla> {};

TEST_P(TeclaEnLaPantalla, EligeElComandoDeLaTabla) {
    const CasoTecla& c = GetParam();
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    // Rows list only the commands to turn off, through the per-command setter.
    for (Comando d : c.deshabilitados) barra.FijarComandoHabilitado(d, false);
    // Hiding every button shows that the choice depends on the enabled flags alone.
    if (c.ocultarTodos) {
        for (const auto& d : UtilTq::Comandos()) barra.FijarComandoVisible(d.comando, false);
    }
    QSignalSpy clicks(&barra, &UtilTq::click);

    // The key goes to the host screen, not to the bar, so the forwarding in keyPressEvent and the
    // code translation are exercised too.
    QTest::keyClick(pantalla.get(), c.tecla, c.modificadores);

    if (c.esperado == nullptr) {
        // value(0) gives an empty list when nothing was caught, so the message is empty text
        // instead of reading past the end; when a word was raised, the message names it.
        EXPECT_EQ(clicks.count(), 0) << qPrintable(clicks.value(0).value(0).toString());
    } else {
        // ASSERT, so that at(0) is never read when no signal came.
        ASSERT_EQ(clicks.count(), 1);
        EXPECT_EQ(clicks.at(0).at(0).toString(), QString::fromLatin1(c.esperado));
    }
}

const std::vector<Comando> kTodos = {Comando::Nuevo,    Comando::Borrar,   Comando::Reporte, Comando::Consulta,
                                     Comando::Planilla, Comando::Cancelar, Comando::Grabar,  Comando::Cerrar};

std::vector<Comando> TodosMenos(Comando c) {
    std::vector<Comando> r;
    for (Comando d : kTodos)
        if (d != c) r.push_back(d);
    return r;
}

// The rows tie F2, F3, F4, F5, F6 and F10 to one command each, and Esc to Cancelar, with a
// fallback to Cerrar only while Cancelar is disabled.
INSTANTIATE_TEST_SUITE_P(
    Casos, TeclaEnLaPantalla,
    ::testing::Values(
        CasoTecla{"F2_graba", Qt::Key_F2, {}, false, "GRABAR"},
        CasoTecla{"F3_nuevo", Qt::Key_F3, {}, false, "NUEVO"},
        CasoTecla{"F4_reporte", Qt::Key_F4, {}, false, "REPORTE"},
        CasoTecla{"F5_consulta", Qt::Key_F5, {}, false, "CONSULTAR"},
        CasoTecla{"F6_planilla", Qt::Key_F6, {}, false, "PLANILLA"},
        CasoTecla{"F10_borra", Qt::Key_F10, {}, false, "BORRAR"},
        CasoTecla{"Esc_cancela", Qt::Key_Escape, {}, false, "CANCELAR"},
        // Each command's key only while that command is enabled ...
        CasoTecla{"F2_con_Grabar_deshabilitado_nada", Qt::Key_F2, {Comando::Grabar}, false, nullptr},
        CasoTecla{"F3_con_Nuevo_deshabilitado_nada", Qt::Key_F3, {Comando::Nuevo}, false, nullptr},
        CasoTecla{"F4_con_Reporte_deshabilitado_nada", Qt::Key_F4, {Comando::Reporte}, false, nullptr},
        CasoTecla{"F5_con_Consulta_deshabilitado_nada", Qt::Key_F5, {Comando::Consulta}, false, nullptr},
        CasoTecla{"F6_con_Planilla_deshabilitado_nada", Qt::Key_F6, {Comando::Planilla}, false, nullptr},
        CasoTecla{"F10_con_Borrar_deshabilitado_nada", Qt::Key_F10, {Comando::Borrar}, false, nullptr},
        // ... and whatever the other commands' flags say.
        CasoTecla{"F2_solo_Grabar_habilitado", Qt::Key_F2, TodosMenos(Comando::Grabar), false, "GRABAR"},
        CasoTecla{"F3_solo_Nuevo_habilitado", Qt::Key_F3, TodosMenos(Comando::Nuevo), false, "NUEVO"},
        CasoTecla{"F4_solo_Reporte_habilitado", Qt::Key_F4, TodosMenos(Comando::Reporte), false, "REPORTE"},
        CasoTecla{"F5_solo_Consulta_habilitado", Qt::Key_F5, TodosMenos(Comando::Consulta), false, "CONSULTAR"},
        CasoTecla{"F6_solo_Planilla_habilitado", Qt::Key_F6, TodosMenos(Comando::Planilla), false, "PLANILLA"},
        CasoTecla{"F10_solo_Borrar_habilitado", Qt::Key_F10, TodosMenos(Comando::Borrar), false, "BORRAR"},
        // Esc: the four combinations of CancelarEnabled and CerrarEnabled.
        CasoTecla{"Esc_cancelar_y_cerrar_habilitados_cancela", Qt::Key_Escape, {}, false, "CANCELAR"},
        CasoTecla{"Esc_solo_cancelar_habilitado_cancela", Qt::Key_Escape, {Comando::Cerrar}, false, "CANCELAR"},
        CasoTecla{"Esc_solo_cerrar_habilitado_cierra", Qt::Key_Escape, {Comando::Cancelar}, false, "CERRAR"},
        CasoTecla{"Esc_ninguno_habilitado_nada", Qt::Key_Escape, {Comando::Cancelar, Comando::Cerrar}, false,
                  nullptr},
        // Hidden but enabled: the key still raises the command.
        CasoTecla{"F2_oculto_pero_habilitado", Qt::Key_F2, {}, true, "GRABAR"},
        CasoTecla{"F3_oculto_pero_habilitado", Qt::Key_F3, {}, true, "NUEVO"},
        CasoTecla{"F4_oculto_pero_habilitado", Qt::Key_F4, {}, true, "REPORTE"},
        CasoTecla{"F5_oculto_pero_habilitado", Qt::Key_F5, {}, true, "CONSULTAR"},
        CasoTecla{"F6_oculto_pero_habilitado", Qt::Key_F6, {}, true, "PLANILLA"},
        CasoTecla{"F10_oculto_pero_habilitado", Qt::Key_F10, {}, true, "BORRAR"},
        CasoTecla{"Esc_oculto_pero_habilitado_cancela", Qt::Key_Escape, {}, true, "CANCELAR"},
        CasoTecla{"Esc_oculto_sin_cancelar_cierra", Qt::Key_Escape, {Comando::Cancelar}, true, "CERRAR"},
        // Keys of no command.
        CasoTecla{"F1_nada", Qt::Key_F1, {}, false, nullptr},
        CasoTecla{"F7_nada", Qt::Key_F7, {}, false, nullptr},
        CasoTecla{"F8_nada", Qt::Key_F8, {}, false, nullptr},
        CasoTecla{"F9_nada", Qt::Key_F9, {}, false, nullptr},
        CasoTecla{"F11_nada", Qt::Key_F11, {}, false, nullptr},
        CasoTecla{"F12_nada", Qt::Key_F12, {}, false, nullptr},
        CasoTecla{"Enter_nada", Qt::Key_Return, {}, false, nullptr},
        CasoTecla{"Tab_nada", Qt::Key_Tab, {}, false, nullptr},
        CasoTecla{"Supr_nada", Qt::Key_Delete, {}, false, nullptr},
        CasoTecla{"letra_G_nada", Qt::Key_G, {}, false, nullptr},
        // The modifiers are not consulted.
        CasoTecla{"Mayus_F2_graba", Qt::Key_F2, {}, false, "GRABAR", Qt::ShiftModifier},
        CasoTecla{"Ctrl_Esc_cancela", Qt::Key_Escape, {}, false, "CANCELAR", Qt::ControlModifier}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Codes outside any key the keyboard sends still select nothing.
TEST(KeyAnalisis, CodigosSinComandoNoEligenNada) {
    BarraDePrueba p;
    auto pantalla = p.NuevaPantalla();
    UtilTq& barra = pantalla->barra();
    QSignalSpy clicks(&barra, &UtilTq::click);
    // None of these selects a command: 13, 112 and 120 are what Enter, F1 and F9 translate to, and
    // zero and a negative value are among the rest.
    for (int codigo : {0, -1, 1, 13, 26, 28, 112, 118, 119, 120, 122, 242}) {
        // KeyAnalisis reports through its bool whether a command was raised.
        EXPECT_FALSE(barra.KeyAnalisis(codigo)) << codigo;
    }
    EXPECT_EQ(clicks.count(), 0);
    // 113 is F2's code in the translation rows below; with Grabar enabled it must raise exactly
    // one click.
    EXPECT_TRUE(barra.KeyAnalisis(113));
    EXPECT_EQ(clicks.count(), 1);
}

// ---- Keys never change BorrarEnabled ---------------------------------------

struct CasoBorrarIntacto {
    const char* nombre;
    Qt::Key tecla;
    // Commands disabled before the key, such as Cancelar, so that Esc reaches Cerrar.
    std::vector<Comando> deshabilitados;
    const char* esperado;
};

void PrintTo(const CasoBorrarIntacto& c, std::ostream* os) { *os << c.nombre; }

class TeclaNoTocaBorrar : public ::testing::TestWithParam<CasoBorrarIntacto> {};

TEST_P(TeclaNoTocaBorrar, ConBorrarHabilitadoNiDeshabilitado) {
    const CasoBorrarIntacto& c = GetParam();
    // Both starting values, each with a fresh fixture, so nothing from the first round carries
    // into the second.
    for (bool borrar : {true, false}) {
        BarraDePrueba p;
        auto pantalla = p.NuevaPantalla();
        UtilTq& barra = pantalla->barra();
        for (Comando d : c.deshabilitados) barra.FijarComandoHabilitado(d, false);
        barra.FijarBorrarEnabled(borrar);
        // Starts as the opposite of the expected value, so the check fails if the slot never runs.
        bool borrarAlRecibir = !borrar;
        QObject::connect(&barra, &UtilTq::click, [&] { borrarAlRecibir = barra.BorrarEnabled(); });
        QSignalSpy clicks(&barra, &UtilTq::click);

        QTest::keyClick(pantalla.get(), c.tecla);

        // The streamed text tells which round failed.
        ASSERT_EQ(clicks.count(), 1) << "BorrarEnabled " << borrar;
        EXPECT_EQ(clicks.at(0).at(0).toString(), QString::fromLatin1(c.esperado));
        EXPECT_EQ(borrarAlRecibir, borrar);
        EXPECT_EQ(barra.BorrarEnabled(), borrar);
        // The Borrar button must keep the value too, not only the stored flag.
        EXPECT_EQ(barra.Boton(Comando::Borrar)->isEnabled(), borrar);
    }
}

// These are the three commands whose click changes BorrarEnabled (Nuevo to false, Grabar and
// Cerrar to true), so a key path that applied the click rule would fail here.
INSTANTIATE_TEST_SUITE_P(
    Casos, TeclaNoTocaBorrar,
    ::testing::Values(CasoBorrarIntacto{"F3_nuevo", Qt::Key_F3, {}, "NUEVO"},
                      CasoBorrarIntacto{"F2_grabar", Qt::Key_F2, {}, "GRABAR"},
                      CasoBorrarIntacto{"Esc_cerrar", Qt::Key_Escape, {Comando::Cancelar}, "CERRAR"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- Qt keys to virtual-key codes --------------------------------------------

struct CasoTraduccion {
    const char* nombre;
    int teclaQt;
    Qt::KeyboardModifiers modificadores;
    // The expected virtual-key code; 0 means the key has none.
    int codigo;
};

void PrintTo(const CasoTraduccion& c, std::ostream* os) { *os << c.nombre; }

class TraduccionDeTecla : public ::testing::TestWithParam<CasoTraduccion> {};

TEST_P(TraduccionDeTecla, DaElCodigoVirtual) {
    const CasoTraduccion& c = GetParam();
    // Both forms, from key and modifiers and from a QKeyEvent, must give the same code on every
    // row.
    EXPECT_EQ(CodigoTeclaVirtual(c.teclaQt, c.modificadores), c.codigo);
    // Built with no text, so the event form has only the key and modifiers to go on.
    QKeyEvent evento(QEvent::KeyPress, c.teclaQt, c.modificadores);
    EXPECT_EQ(CodigoTeclaVirtual(evento), c.codigo);
}

// Examples from the rows: the keypad modifier moves digits, 0 gives 48 alone and 96 on the keypad,
// but Home stays 36 either way; Shift leaves letters as they are, Z giving 90; Backtab gives Tab's
// 9; Minus gives 189 on the main keyboard and 109 on the keypad; Exclam and an unknown key give 0.
INSTANTIATE_TEST_SUITE_P(
    Casos, TraduccionDeTecla,
    ::testing::Values(CasoTraduccion{"Esc", Qt::Key_Escape, Qt::NoModifier, 27},
                      CasoTraduccion{"F1", Qt::Key_F1, Qt::NoModifier, 112},
                      CasoTraduccion{"F2", Qt::Key_F2, Qt::NoModifier, 113},
                      CasoTraduccion{"F6", Qt::Key_F6, Qt::NoModifier, 117},
                      CasoTraduccion{"F9", Qt::Key_F9, Qt::NoModifier, 120},
                      CasoTraduccion{"F10", Qt::Key_F10, Qt::NoModifier, 121},
                      CasoTraduccion{"F12", Qt::Key_F12, Qt::NoModifier, 123},
                      CasoTraduccion{"F10_con_mayusculas", Qt::Key_F10, Qt::ShiftModifier, 121},
                      CasoTraduccion{"Enter", Qt::Key_Return, Qt::NoModifier, 13},
                      CasoTraduccion{"Enter_del_teclado_numerico", Qt::Key_Enter, Qt::KeypadModifier, 13},
                      CasoTraduccion{"Tab", Qt::Key_Tab, Qt::NoModifier, 9},
                      CasoTraduccion{"Mayus_Tab", Qt::Key_Backtab, Qt::ShiftModifier, 9},
                      CasoTraduccion{"Retroceso", Qt::Key_Backspace, Qt::NoModifier, 8},
                      CasoTraduccion{"Espacio", Qt::Key_Space, Qt::NoModifier, 32},
                      CasoTraduccion{"Supr", Qt::Key_Delete, Qt::NoModifier, 46},
                      CasoTraduccion{"Insert", Qt::Key_Insert, Qt::NoModifier, 45},
                      CasoTraduccion{"Inicio", Qt::Key_Home, Qt::NoModifier, 36},
                      CasoTraduccion{"Fin", Qt::Key_End, Qt::NoModifier, 35},
                      CasoTraduccion{"RePag", Qt::Key_PageUp, Qt::NoModifier, 33},
                      CasoTraduccion{"Izquierda", Qt::Key_Left, Qt::NoModifier, 37},
                      CasoTraduccion{"Abajo", Qt::Key_Down, Qt::NoModifier, 40},
                      CasoTraduccion{"letra_A", Qt::Key_A, Qt::NoModifier, 65},
                      CasoTraduccion{"letra_Z_con_mayusculas", Qt::Key_Z, Qt::ShiftModifier, 90},
                      CasoTraduccion{"digito_0", Qt::Key_0, Qt::NoModifier, 48},
                      CasoTraduccion{"digito_9", Qt::Key_9, Qt::NoModifier, 57},
                      CasoTraduccion{"teclado_numerico_0", Qt::Key_0, Qt::KeypadModifier, 96},
                      CasoTraduccion{"teclado_numerico_9", Qt::Key_9, Qt::KeypadModifier, 105},
                      CasoTraduccion{"teclado_numerico_mas", Qt::Key_Plus, Qt::KeypadModifier, 107},
                      CasoTraduccion{"teclado_numerico_menos", Qt::Key_Minus, Qt::KeypadModifier, 109},
                      CasoTraduccion{"teclado_numerico_decimal", Qt::Key_Comma, Qt::KeypadModifier, 110},
                      CasoTraduccion{"teclado_numerico_inicio", Qt::Key_Home, Qt::KeypadModifier, 36},
                      CasoTraduccion{"menos_del_teclado_principal", Qt::Key_Minus, Qt::NoModifier, 189},
                      CasoTraduccion{"signo_de_admiracion_sin_codigo", Qt::Key_Exclam, Qt::ShiftModifier, 0},
                      CasoTraduccion{"tecla_desconocida", Qt::Key_unknown, Qt::NoModifier, 0}),
    [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
