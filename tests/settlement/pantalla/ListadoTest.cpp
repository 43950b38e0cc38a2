// The listing on the small hand-made set, against amounts worked out by hand
// from the vouchers and the task kinds (see EscenaPantalla.cpp): the
// commissions are recalculated before the query, the totals row and the
// summary hold the worked amounts, a second listing replaces the first, and
// an empty period still gets its block of zeros.

#include "EscenaPantalla.h"
#include "ImpresionQt.h"

#include "TablaFlex.h"
#include "TqDbGrid.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

using namespace corvan;
using namespace corvan::prueba;

namespace {

int Columna(const TablaFlex& t, const char* encabezado) {
    for (int c = 0; c < t.Cols(); ++c)
        if (t.TextMatrix(0, c).trimmed().compare(QLatin1String(encabezado), Qt::CaseInsensitive) == 0) return c;
    return -1;
}

QStringList Resumen(const TablaFlex& t, int filaTotales) {
    QStringList r;
    for (int f = filaTotales + 1; f < t.Rows(); ++f)
        r << t.TextMatrix(f, FrmCorvan::ColumnaEtiquetas) + QLatin1Char('=') + t.TextMatrix(f, FrmCorvan::ColumnaImportes);
    return r;
}

class Listado : public ::testing::TestWithParam<Backend> {
protected:
    void Listar(EscenaPantalla& e, const QString& desde, const QString& hasta) {
        e.EmpezarLiquidacion();
        e.Escribir(campo::Desde, desde);
        e.Escribir(campo::Hasta, hasta);
        e.Escribir(campo::Unidad, QStringLiteral("0002"));
        QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
    }
};

TEST_P(Listado, RecalculaYTotalizaLosComprobantesDelPeriodo) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    Listar(e, QStringLiteral("01/03/2026"), QStringLiteral("31/03/2026"));
    // The same listing again: one block, not two.
    QTest::mouseClick(e.frm().CmdGenerar(), Qt::LeftButton);
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();

    // Recalculated before the query: 10 % of 100, 3 x 2 per unit, 10 % of
    // 200, 10 % of 50 for 0002's own lines; 5 % of 80 and 1 x 3 per unit for
    // the line it delivered.
    EXPECT_EQ(Leer(e.da(), QStringLiteral("SELECT SUM(COMORIG) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE LIKE 'A-%' "
                                          "AND IDCOMPROBANTE <> 'A-9'")).ComoImporte(),
              Importe::DesdeEntero(41));
    EXPECT_EQ(Leer(e.da(), QStringLiteral("SELECT SUM(COMDEST) FROM V_MV_CPTETAREAS WHERE IDCOMPROBANTE = 'B-1'"))
                  .ComoImporte(),
              Importe::DesdeEntero(7));

    const TablaFlex& t = e.frm().TqDbGrid1().MsFlexGrid();
    // and B-1; the header row, the totals row and eight rows of
    // summary around them.
    ASSERT_EQ(t.Rows(), 1 + 4 + 1 + 8);
    const int f = e.frm().FilaTotales();
    ASSERT_EQ(f, 5);
    EXPECT_EQ(t.TextMatrix(f, Columna(t, "NETO")), QStringLiteral("430,00"));
    EXPECT_EQ(t.TextMatrix(f, Columna(t, "IVA")), QStringLiteral("90,30"));
    EXPECT_EQ(t.TextMatrix(f, Columna(t, "TOTAL")), QStringLiteral("520,30"));
    EXPECT_EQ(t.TextMatrix(f, Columna(t, "COMISION")), QStringLiteral("48,00"));
    EXPECT_EQ(t.TextMatrix(f, Columna(t, "T_FLETE")), QStringLiteral("430,00"));
    EXPECT_EQ(t.TextMatrix(f, Columna(t, "T_SEGURO")), QStringLiteral("0,00"));
    EXPECT_EQ(t.TextMatrix(f, 2), QStringLiteral("0002"));
    // Collected: 520.3 less 60.5 on current account less 242 paid at
    // destination on 0002's own voucher; B-1, paid at destination but
    // issued by 0001, does not count there.
    EXPECT_EQ(Resumen(t, f), (QStringList{QStringLiteral("="), QStringLiteral("TOTAL A RENDIR=520,30"),
                                          QStringLiteral("TOTAL CTA.CTE=60,50"), QStringLiteral("TOTAL PAGO DEST.=242,00"),
                                          QStringLiteral("TOTAL COBRADO=217,80"), QStringLiteral("TOTAL COMISIONES=48,00"),
                                          QStringLiteral("TOTAL A RENDIR=169,80"), QStringLiteral("=")}));
    EXPECT_EQ(e.frm().UnidadNegocio(), QStringLiteral("0002"));
    EXPECT_EQ(e.frm().FechaDesde(), QStringLiteral("01/03/2026"));
}

TEST_P(Listado, PeriodoSinComprobantesDaElBloqueEnCero) {
    EscenaPantalla e(GetParam(), Datos::Chicos);
    e.Abrir();
    Listar(e, QStringLiteral("01/01/2025"), QStringLiteral("31/01/2025"));
    EXPECT_TRUE(e.Mensajes().isEmpty()) << e.Mensajes().join(QStringLiteral(" | ")).toStdString();
    const TablaFlex& t = e.frm().TqDbGrid1().MsFlexGrid();
    const int f = e.frm().FilaTotales();
    ASSERT_EQ(f, 2);
    for (const char* columna : {"NETO", "IVA", "TOTAL", "COMISION", "T_FLETE", "T_SEGURO", "T_OTROS"})
        EXPECT_EQ(t.TextMatrix(f, Columna(t, columna)), QStringLiteral("0,00")) << columna;
    EXPECT_EQ(Resumen(t, f), (QStringList{QStringLiteral("="), QStringLiteral("TOTAL A RENDIR=0,00"),
                                          QStringLiteral("TOTAL CTA.CTE=0,00"), QStringLiteral("TOTAL PAGO DEST.=0,00"),
                                          QStringLiteral("TOTAL COBRADO=0,00"), QStringLiteral("TOTAL COMISIONES=0,00"),
                                          QStringLiteral("TOTAL A RENDIR=0,00"), QStringLiteral("=")}));
}

INSTANTIATE_TEST_SUITE_P(Motores, Listado, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

}  // namespace
