// The screen's states and the commands that move between them: a free
// number other than the proposal is replaced by the proposal, Esc returns a
// settlement being prepared to the proposal, and CERRAR writes the exit time
// and closes the window.

#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "UtilTq.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

using namespace corvan;
using namespace corvan::prueba;

namespace {

class Estados : public ::testing::TestWithParam<Backend> {};

TEST_P(Estados, NumeroLibreDistintoDeLaPropuestaVuelveALaPropuesta) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    // Settlement 7 is the only one: the proposal is 8.
    EXPECT_EQ(e.Campo(campo::Numero)->text(), QStringLiteral("8"));
    e.Escribir(campo::Numero, QStringLiteral("25"));
    e.Tecla(Qt::Key_Return);
    EXPECT_EQ(e.Campo(campo::Numero)->text(), QStringLiteral("8"));
    EXPECT_TRUE(e.Campo(campo::Unidad)->isEnabled());
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
    EXPECT_TRUE(e.Mensajes().isEmpty());
}

TEST_P(Estados, EscapeVuelveALaPropuestaSinCambios) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.EmpezarLiquidacion();
    e.Escribir(campo::Desde, QStringLiteral("01/03/2026"));
    e.Tecla(Qt::Key_Escape);
    EXPECT_FALSE(e.Campo(campo::Desde)->isEnabled());
    EXPECT_TRUE(e.Campo(campo::Desde)->text().isEmpty());
    EXPECT_EQ(e.Foco(), e.Campo(campo::Numero));
    EXPECT_FALSE(e.frm().UtilTq1().GrabarEnabled());
    EXPECT_TRUE(e.frm().UtilTq1().CancelarEnabled());
    EXPECT_TRUE(e.frm().UtilTq1().CerrarEnabled());
    EXPECT_EQ(e.Contar(QStringLiteral("V_MV_CORVAN")), 1);
}

// What a typed character becomes, field by field: the number takes digits,
// the dates digits and "/", the unit turns letters to upper case (and keeps
// to four characters).
TEST_P(Estados, LosCaracteresTecleadosPasanPorElFiltroDeCadaCampo) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.Escribir(campo::Numero, QStringLiteral("1x2'3"));
    EXPECT_EQ(e.Campo(campo::Numero)->text(), QStringLiteral("123"));
    e.Confirmar(campo::Numero);
    e.Escribir(campo::Desde, QStringLiteral("1-3/2a026"));
    EXPECT_EQ(e.Campo(campo::Desde)->text(), QStringLiteral("13/2026"));
    e.Escribir(campo::Unidad, QStringLiteral("ab'cd"));
    EXPECT_EQ(e.Campo(campo::Unidad)->text(), QStringLiteral("AB'C"));
    QTest::keyClick(e.Campo(campo::Unidad), Qt::Key_Backspace);
    EXPECT_EQ(e.Campo(campo::Unidad)->text(), QStringLiteral("AB'"));
}

TEST_P(Estados, CerrarAnotaLaSalidaYCierraLaPantalla) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    e.frm().UtilTq1().Accion(UtilTq::Comando::Cerrar)->trigger();
    EXPECT_FALSE(e.frm().isVisible());
    EXPECT_TRUE(e.frm().Descargada());
    const auto otra = e.programa().OtraConexion();
    EXPECT_EQ(Leer(*otra, QStringLiteral("SELECT COUNT(*) FROM CONTROL_ACCESO WHERE EGRESO IS NOT NULL")).ComoEntero(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, Estados, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
