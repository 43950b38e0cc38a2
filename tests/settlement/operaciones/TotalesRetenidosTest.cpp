// The settlement's sums over the grid's held rows: cells the database gave
// as numbers are summed from their exact value, texts are read as the
// operator writes amounts, nulls count nothing — the same figures the cells'
// texts give.
#include "BaseDePrueba.h"
#include "CeldasRetenidas.h"
#include "FormKit.h"
#include "Recordset.h"
#include "Regional.h"
#include "ResultadoRetenido.h"
#include "TotalesLiquidacion.h"

#include <gtest/gtest.h>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// The cells' texts only: every amount is read back from its text.
class SoloTextos : public TablaCeldas {
public:
    explicit SoloTextos(const TablaCeldas& t) : t_(t) {}
    int Rows() const override { return t_.Rows(); }
    int Cols() const override { return t_.Cols(); }
    QString TextMatrix(int f, int c) const override { return t_.TextMatrix(f, c); }
    int ColWidth(int c) const override { return t_.ColWidth(c); }

private:
    const TablaCeldas& t_;
};

Importe Monto(const char* texto) { return Importe::DesdeTexto(QString::fromUtf8(texto)).value(); }

TEST(TotalesRetenidos, SumanLoQueLeenLosTextosDeLasCeldas) {
    BaseDePrueba base(Backend::SQLite);
    ASSERT_TRUE(base.Lista()) << base.Error().toStdString();
    auto da = base.Conectar();
    ASSERT_TRUE(da->Ejecutar(QStringLiteral(
        "CREATE TABLE MOVS (ORDEN INT, CVTA VARCHAR(4), UNEGOCIO VARCHAR(4), NETO DECIMAL(18,4), IVA FLOAT, "
        "TOTAL DECIMAL(18,4), COMISION VARCHAR(20), T_FLETE INT)")));
    ASSERT_TRUE(da->Ejecutar(QStringLiteral(
        "INSERT INTO MOVS VALUES (1, 'ZCTA', '0001', 100.1234, 21.5, 121.6234, '10,25', 7)\n"
        "INSERT INTO MOVS VALUES (2, 'ZDST', '0001', -50, NULL, -50, NULL, NULL)\n"
        "INSERT INTO MOVS VALUES (3, 'ZDST', '0002', 0.0001, 0.1, 0.1001, '1.000,5', 3)")));
    Recordset rs;
    ASSERT_TRUE(da->AbrirConsulta(QStringLiteral("SELECT CVTA, UNEGOCIO, NETO, IVA, TOTAL, COMISION, T_FLETE FROM MOVS "
                                                 "ORDER BY ORDEN"),
                                  rs));
    ResultadoRetenido retenido;
    retenido.Cargar(rs);
    Regional regional;
    const FormKit fk(nullptr, &regional);
    const CeldasRetenidas celdas(retenido, regional);

    // Worked by hand: NETO 100.1234 - 50 + 0.0001; IVA 21.5 + 0.1 (null is
    // nothing); TOTAL 121.6234 - 50 + 0.1001; COMISION 10,25 + 1.000,5; the
    // unit's own ZDST -50; ZCTA 121.6234; T_FLETE 7 + 3.
    const TotalesLiquidacion r = CalcularTotales(celdas, QStringLiteral("0001"), fk);
    EXPECT_EQ(r.neto, Monto("50.1235"));
    EXPECT_EQ(r.iva, Monto("21.6"));
    EXPECT_EQ(r.total, Monto("71.7235"));
    EXPECT_EQ(r.comision, Monto("1010.75"));
    EXPECT_EQ(r.pagoDestino, Monto("-50"));
    EXPECT_EQ(r.cuentaCorriente, Monto("121.6234"));
    ASSERT_EQ(r.columnasT.size(), 1u);
    EXPECT_EQ(r.columnasT[0].second, Monto("10"));

    const TotalesLiquidacion t = CalcularTotales(SoloTextos(celdas), QStringLiteral("0001"), fk);
    EXPECT_EQ(t.neto, r.neto);
    EXPECT_EQ(t.iva, r.iva);
    EXPECT_EQ(t.total, r.total);
    EXPECT_EQ(t.comision, r.comision);
    EXPECT_EQ(t.pagoDestino, r.pagoDestino);
    EXPECT_EQ(t.cuentaCorriente, r.cuentaCorriente);
    EXPECT_EQ(t.columnasT, r.columnasT);
}

}  // namespace
