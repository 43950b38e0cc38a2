// The header band under the keyboard and the mouse: entering a field selects
// all of it, the focus goes from the last field to the listing button and
// back with Shift+Tab, Enter presses a focused button, the focused button
// shows it, confirming the number already in use keeps the work on screen,
// and the status bar says what recording and recalculating did.

#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "BarraEstado.h"
#include "TablaFlex.h"
#include "TqDbGrid.h"
#include "UtilTq.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace corvan;
using namespace corvan::prueba;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

QString Estado(EscenaPantalla& e) { return e.frm().sbStatusBar().Panel(QStringLiteral("MENSAJE"))->text(); }

// Unit 0002 and March 2026 typed into a settlement being prepared.
void PrepararMarzo(EscenaPantalla& e) {
    e.EmpezarLiquidacion();
    e.Escribir(campo::Unidad, QStringLiteral("0002"));
    e.Escribir(campo::Desde, QStringLiteral("01/03/2026"));
    e.Escribir(campo::Hasta, QStringLiteral("31/03/2026"));
}

QStringList Celdas(TablaFlex& t) {
    QStringList r;
    for (int f = 0; f < t.Rows(); ++f)
        for (int c = 0; c < t.Cols(); ++c) r << t.TextMatrix(f, c);
    return r;
}

class Teclado : public ::testing::TestWithParam<Backend> {};

// However the operator enters the unit field, what is typed replaces the
// whole of "   1" (a leading blank left selected would give "0  1").
TEST_P(Teclado, EntrarEnUnCampoSeleccionaTodoSuTexto) {
    struct Entrada {
        const char* nombre;
        std::function<void(EscenaPantalla&)> entrar;
    };
    const std::vector<Entrada> entradas = {
        {"tab_desde_el_boton", [](EscenaPantalla& e) {
             e.frm().CmdComision()->setFocus(Qt::TabFocusReason);
             e.Tecla(Qt::Key_Tab);
         }},
        {"clic", [](EscenaPantalla& e) {
             TxtCampo* c = e.Campo(campo::Unidad);
             QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(c->width() - 6, c->height() / 2));
         }},
    };
    for (const Entrada& entrada : entradas) {
        SCOPED_TRACE(entrada.nombre);
        EscenaPantalla e(GetParam(), Datos::Chicos);
        e.Abrir();
        e.EmpezarLiquidacion();
        e.Campo(campo::Unidad)->setText(QStringLiteral("   1"));
        entrada.entrar(e);
        ASSERT_EQ(e.Foco(), e.Campo(campo::Unidad));
        EXPECT_EQ(e.Campo(campo::Unidad)->selectedText(), QStringLiteral("   1"));
        QTest::keyClicks(e.Foco(), QStringLiteral("0001"));
        EXPECT_EQ(e.Campo(campo::Unidad)->text(), QStringLiteral("0001"));
    }
}

// Number, dates, the listing button, the recalculation button, the unit and
// from the unit (the last field) to the listing button again, whose Enter
// lists; Shift+Tab walks the same way back without confirming anything.
TEST_P(Teclado, ElFocoVaDelUltimoCampoAlListadoYShiftTabVuelve) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.EmpezarLiquidacion();
    ASSERT_EQ(e.Foco(), e.Campo(campo::Desde));
    QTest::keyClicks(e.Foco(), QStringLiteral("01/03/2026"));
    e.Tecla(Qt::Key_Tab);
    ASSERT_EQ(e.Foco(), e.Campo(campo::Hasta));
    QTest::keyClicks(e.Foco(), QStringLiteral("31/03/2026"));
    e.Tecla(Qt::Key_Tab);
    EXPECT_EQ(e.Foco(), e.frm().CmdGenerar());
    e.Tecla(Qt::Key_Tab);
    EXPECT_EQ(e.Foco(), e.frm().CmdComision());
    e.Tecla(Qt::Key_Tab);
    ASSERT_EQ(e.Foco(), e.Campo(campo::Unidad));
    QTest::keyClicks(e.Foco(), QStringLiteral("2"));
    e.Tecla(Qt::Key_Return);
    EXPECT_EQ(e.Campo(campo::Unidad)->text(), QStringLiteral("0002"));
    ASSERT_EQ(e.Foco(), e.frm().CmdGenerar());
    EXPECT_EQ(e.frm().FilaTotales(), -1);

    e.Tecla(Qt::Key_Return);
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(e.frm().UnidadNegocio(), QStringLiteral("0002"));
    EXPECT_EQ(e.frm().FechaDesde(), QStringLiteral("01/03/2026"));
    // and B-1 above the totals row.
    EXPECT_EQ(e.frm().FilaTotales(), 5);

    // Backwards, over a date the operator has not finished: no message, no
    // confirmation on the way.
    e.Escribir(campo::Hasta, QStringLiteral("31/13"));
    e.Tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(e.Foco(), e.Campo(campo::Desde));
    e.Tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(e.Foco(), e.Campo(campo::Numero));
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
}

// Enter on a focused button presses it, as Space does.
TEST_P(Teclado, EnterEnElBotonDeRecalculoLoPulsaYDiceQueHizo) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    PrepararMarzo(e);
    e.frm().CmdComision()->setFocus(Qt::TabFocusReason);
    e.Tecla(Qt::Key_Return);
    // The task lines of 0002's own vouchers of March (A-1 twice, A-2, A-3)
    // and of the vouchers of 0001 it delivered (B-1 twice, B-2).
    EXPECT_EQ(Estado(e), T("Comisiones recalculadas de la unidad 0002 — AGENCIA RAFAELA del 01/03/2026 al 31/03/2026: 7 líneas."));
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
}

// The listing recalculates first; once the vouchers are on screen the status
// bar still says what the recalculation did (the grid's load used to clear it).
TEST_P(Teclado, EnterEnEjecutarListaYDiceQueRecalculo) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    PrepararMarzo(e);
    e.frm().CmdGenerar()->setFocus(Qt::TabFocusReason);
    e.Tecla(Qt::Key_Return);
    EXPECT_GT(e.frm().TqDbGrid1().MsFlexGrid().Rows(), 1);
    EXPECT_EQ(Estado(e), T("Comisiones recalculadas de la unidad 0002 — AGENCIA RAFAELA del 01/03/2026 al 31/03/2026: 7 líneas."));
}

// A focused button looks different from the same button without the focus.
TEST_P(Teclado, ElBotonConFocoSeVe) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.EmpezarLiquidacion();
    for (QPushButton* b : {e.frm().CmdGenerar(), e.frm().CmdComision()}) {
        SCOPED_TRACE(b->objectName().toStdString());
        e.Campo(campo::Desde)->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        const QImage sinFoco = b->grab().toImage();
        b->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(b->hasFocus());
        EXPECT_NE(b->grab().toImage(), sinFoco);
    }
}

// Confirming the number the screen already works under, by Enter or Tab,
// leaves the unit, the dates and the listing as they were; another free
// number starts over with the proposal.
TEST_P(Teclado, ConfirmarElMismoNumeroConservaLosCamposYElListado) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    PrepararMarzo(e);
    QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
    ASSERT_EQ(e.frm().FilaTotales(), 5);
    const QStringList listado = Celdas(e.frm().TqDbGrid1().MsFlexGrid());

    for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Tab}) {
        e.Campo(campo::Numero)->setFocus(Qt::MouseFocusReason);
        e.Tecla(tecla);
        EXPECT_EQ(e.Campo(campo::Numero)->text(), QStringLiteral("8"));
        EXPECT_EQ(e.Campo(campo::Unidad)->text(), QStringLiteral("0002"));
        EXPECT_EQ(e.Campo(campo::Desde)->text(), QStringLiteral("01/03/2026"));
        EXPECT_EQ(e.Campo(campo::Hasta)->text(), QStringLiteral("31/03/2026"));
        EXPECT_EQ(Celdas(e.frm().TqDbGrid1().MsFlexGrid()), listado);
        EXPECT_TRUE(e.Campo(campo::Unidad)->isEnabled());
        EXPECT_EQ(e.Foco(), e.Campo(campo::Desde));
    }
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();

    e.Escribir(campo::Numero, QStringLiteral("30"));
    e.Tecla(Qt::Key_Return);
    EXPECT_EQ(e.Campo(campo::Numero)->text(), QStringLiteral("8"));
    EXPECT_TRUE(e.Campo(campo::Desde)->text().isEmpty());
    EXPECT_EQ(e.frm().FilaTotales(), -1);
}

// A recorded settlement confirmed again is not shown a second time (one
// information box), and it shows its own period, not the one typed before.
TEST_P(Teclado, LaLiquidacionMostradaTraeSusFechasYNoSeRepite) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    PrepararMarzo(e);
    e.Escribir(campo::Numero, QStringLiteral("7"));
    e.Tecla(Qt::Key_Return);
    ASSERT_TRUE(e.frm().LiquidacionExistente());
    // Its one voucher, S-1, is of 03/02/2026.
    EXPECT_EQ(e.Campo(campo::Desde)->text(), QStringLiteral("03/02/2026"));
    EXPECT_EQ(e.Campo(campo::Hasta)->text(), QStringLiteral("03/02/2026"));
    EXPECT_EQ(e.Campo(campo::Unidad)->text(), QStringLiteral("0002"));
    e.Campo(campo::Numero)->setFocus(Qt::MouseFocusReason);
    e.Tecla(Qt::Key_Return);
    EXPECT_EQ(e.Titulos(), QStringList{FrmCorvan::TituloUsuario});
    EXPECT_FALSE(e.Campo(campo::Unidad)->isEnabled());
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
}

// F2 says what it recorded, and the proposal follows.
TEST_P(Teclado, GrabarDiceLaLiquidacionYSusComprobantes) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    PrepararMarzo(e);
    QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
    e.Tecla(Qt::Key_F2);
    ASSERT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    const qint64 comprobantes = e.Contar(QStringLiteral("V_MV_CPTE WHERE RETGAN_NRO = 8 OR RETGAN_NRO_DEST = 8"));
    ASSERT_EQ(comprobantes, 4);
    EXPECT_EQ(Estado(e), T("Liquidación 8 grabada: 4 comprobantes."));
    EXPECT_EQ(e.Campo(campo::Numero)->text(), QStringLiteral("9"));
    EXPECT_EQ(e.Foco(), e.Campo(campo::Numero));
}

// The page label of an empty grid, at start and after a listing is left.
TEST_P(Teclado, LaGrillaVaciaTieneUnaPagina) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    QLabel* paginas = e.frm().TqDbGrid1().lblPaginas();
    EXPECT_EQ(paginas->text().simplified(), T("Página 1 de 1"));
    PrepararMarzo(e);
    QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
    e.Tecla(Qt::Key_Escape);
    EXPECT_EQ(paginas->text().simplified(), T("Página 1 de 1"));
}

// Typed numbers too long for a settlement are refused with the limit named.
TEST_P(Teclado, UnNumeroDemasiadoLargoDiceElLimite) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    for (const char* numero : {"9999999999", "12345678901", "2147483648"}) {
        SCOPED_TRACE(numero);
        e.operador().Limpiar();
        e.operador().ResponderSiempre(Respuesta::Aceptar);
        e.Escribir(campo::Numero, T(numero));
        EXPECT_EQ(e.Campo(campo::Numero)->text(), T(numero));
        e.Tecla(Qt::Key_Return);
        EXPECT_EQ(e.Mensajes(), QStringList{T("El número de liquidación no puede ser mayor que 2147483647.")});
        EXPECT_EQ(e.Foco(), e.Campo(campo::Numero));
    }
}

INSTANTIATE_TEST_SUITE_P(Motores, Teclado, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
