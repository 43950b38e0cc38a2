// The commission formula and the totals of a listed page: plain arithmetic
// on exact amounts, checked against worked examples.
#include "CasosComision.h"
#include "ComisionAgencia.h"
#include "ImpresionQt.h"
#include "TotalesLiquidacion.h"

#include <gtest/gtest.h>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Turns a case literal into a Valor: the text "NULL" gives an empty Valor and anything else is
// parsed as an exact amount and dereferenced, so a case text that does not parse is not allowed
// here.
Valor Literal(const char* texto) {
    const QString t = QString::fromUtf8(texto);
    if (t == QLatin1String("NULL")) return {};
    return Valor(*Importe::DesdeTexto(t));
}

// Parses an expected amount the same way but has no NULL case; the expected strings use a dot as
// decimal point, as in "90.3".
Importe Monto(const char* texto) { return *Importe::DesdeTexto(QString::fromUtf8(texto)); }

// ---- ComisionLinea -----------------------------------------------------------

class FormulaComision : public ::testing::TestWithParam<CasoComision> {};

// Comparing the Texto() forms makes a failing case print both amounts as readable text.
TEST_P(FormulaComision, DaLaComisionDelEjemplo) {
    const CasoComision& c = GetParam();
    EXPECT_EQ(ComisionLinea(Literal(c.porcentaje), Literal(c.importe), Literal(c.base), Literal(c.porUd),
                            Literal(c.cantidad))
                  .Texto(),
              Monto(c.esperada).Texto());
}

// Each instance is named after its case's nombre, so these names must be unique and made only of
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Ejemplos, FormulaComision, ::testing::ValuesIn(CasosComision()),
                         [](const auto& info) { return std::string(info.param.nombre); });

// By the expected results, 10 percent of a base of 250 gives 25, whether each value arrives as an
// integer, a real or text.
TEST(FormulaComisionTipos, LeeLosValoresComoLosDevuelveLaBase) {
    // Engines hand back whole numbers, reals and texts; all are the same amount.
    EXPECT_EQ(ComisionLinea(Valor(qint64(10)), Valor(0.0), Valor(QStringLiteral("250")), Valor(qint64(0)), Valor()),
              Importe::DesdeEntero(25));
    // No percentage and a fixed amount of 3 at per-unit 1 with quantity 4 gives 3 × 4 = 12.
    EXPECT_EQ(ComisionLinea(Valor(), Valor(3.0), Valor(), Valor(QStringLiteral("1")), Valor(qint64(4))),
              Importe::DesdeEntero(12));
}

// ---- BuscaIndex / CalcularTotales --------------------------------------------

class Tabla : public TablaCeldas {
public:
    // Implements TablaCeldas over rows kept in memory, so CalcularTotales and BuscaIndex can be
    // given any grid of cell texts.
    explicit Tabla(std::vector<QStringList> filas) : filas_(std::move(filas)) {}
    int Rows() const override { return static_cast<int>(filas_.size()); }
    // The column count is taken from the first row, which is the header, and is 0 for an empty
    // table; later rows are assumed to be as wide.
    int Cols() const override { return filas_.empty() ? 0 : static_cast<int>(filas_[0].size()); }
    // Any cell outside the grid reads as an empty string instead of failing, and the column bound
    // is checked against that row's own length.
    QString TextMatrix(int f, int c) const override {
        if (f < 0 || f >= Rows() || c < 0 || c >= filas_[f].size()) return {};
        return filas_[f][c];
    }
    // Every column reports the same width.
    int ColWidth(int) const override { return 1000; }

private:
    std::vector<QStringList> filas_;
};

// Header row with an untitled column 0. " CVTA " and "t_seguro" differ in blanks and case so that
// matching must ignore both. The two T_ columns, at 10 and 11, are the ones gathered into
// columnasT.
const QStringList kEncabezado{"",     "FECHA", "UNEGOCIO", "TC",       "IDCOMPROBANTE", " CVTA ", "NETO",
                              "IVA",  "TOTAL", "COMISION", "T_FLETE", "t_seguro"};

// One data row: unit, payment condition, net, tax, total, commission, T_FLETE, T_SEGURO.
QStringList Fila(int n, const char* unidad, const char* cvta, const char* neto, const char* iva, const char* total,
                 const char* comision, const char* flete, const char* seguro) {
    // Column 0 holds the row number, and the date, TC "FC" and voucher id "C<n>" are filler that
    // the totals never sum.
    return {QString::number(n), "07/03/2024", unidad, "FC", QStringLiteral("C%1").arg(n), cvta, neto, iva, total,
            comision, flete, seguro};
}

// One worked page for CalcularTotales, with ten expected sums in a fixed order.
struct CasoTotales {
    const char* nombre;
    std::vector<QStringList> datos;  // data rows (the header and an empty appended row are added)
    // The unit whose ZDST rows count as paid at destination; a ZDST row of another unit is left in
    // the collected amount.
    const char* unidadCampo;
    // Expected sums: neto, iva, total, comision, pago destino, cuenta corriente, cobrado, a rendir, T_FLETE, T_SEGURO.
    std::vector<const char*> esperadas;
};

class Totales : public ::testing::TestWithParam<CasoTotales> {};

// Builds header, data rows and an empty last row, then checks eight sums, the two T columns and
// the column indexes found.
TEST_P(Totales, SumaComoElEjemplo) {
    const CasoTotales& c = GetParam();
    std::vector<QStringList> filas{kEncabezado};
    filas.insert(filas.end(), c.datos.begin(), c.datos.end());
    filas.push_back(QStringList(kEncabezado.size(), QString()));  // the appended totals row, still empty
    const Tabla t(filas);
    Regional regional;
    // The case with "1.234,56" expects that cell to read as 1234.56 through this Regional.
    const FormKit fk(nullptr, &regional);

    const TotalesLiquidacion r = CalcularTotales(t, QString::fromUtf8(c.unidadCampo), fk);
    // Cobrado() and ARendir() are methods derived from the stored sums. In the first case, 520,3 −
    // 242 − 60,5 = 217,8 collected, and 217,8 − 43 = 174,8 to hand over.
    const std::vector<Importe> obtenidas{r.neto,        r.iva,           r.total,     r.comision,
                                         r.pagoDestino, r.cuentaCorriente, r.Cobrado(), r.ARendir()};
    // Labels each comparison so a failure names the sum that differs.
    const char* nombres[] = {"neto", "iva", "total", "comision", "pagoDestino", "cuentaCorriente", "cobrado", "aRendir"};
    for (size_t i = 0; i < obtenidas.size(); ++i)
        EXPECT_EQ(obtenidas[i].Texto(), Monto(c.esperadas[i]).Texto()) << nombres[i];
    // Exactly two T columns are expected, in header order, so the lower-case "t_seguro" must also
    // be recognised.
    ASSERT_EQ(r.columnasT.size(), 2u);
    EXPECT_EQ(r.columnasT[0].first, 10);
    EXPECT_EQ(r.columnasT[0].second.Texto(), Monto(c.esperadas[8]).Texto()) << "T_FLETE";
    EXPECT_EQ(r.columnasT[1].first, 11);
    EXPECT_EQ(r.columnasT[1].second.Texto(), Monto(c.esperadas[9]).Texto()) << "t_seguro";
    // Indexes are those of the header despite the blanks around " CVTA ".
    EXPECT_EQ(r.colCvta, 5);
    EXPECT_EQ(r.colUnegocio, 2);
    EXPECT_EQ(r.colNeto, 6);
    EXPECT_EQ(r.colIva, 7);
    EXPECT_EQ(r.colTotal, 8);
    EXPECT_EQ(r.colComision, 9);
}

INSTANTIATE_TEST_SUITE_P(
    Ejemplos, Totales,
    ::testing::Values(
        // 121 + 242 + 60,5 + 96,8 = 520,3; current account 242; the unit's own
        // ZDST 60,5; collected 217,8; commissions 43; handed over 174,8.
        CasoTotales{"contado_cuenta_corriente_y_pago_en_destino",
                    {Fila(1, "0001", "ZCON", "100,00", "21,00", "121,00", "10,00", "100,00", "0,00"),
                     Fila(2, "0001", "ZCTA", "200,00", "42,00", "242,00", "20,00", "150,00", "50,00"),
                     Fila(3, "0001", "ZDST", "50,00", "10,50", "60,50", "5,00", "0,00", "50,00"),
                     Fila(4, "0002", "ZDST", "80,00", "16,80", "96,80", "8,00", "80,00", "0,00")},
                    "0001",
                    {"430", "90.3", "520.3", "43", "60.5", "242", "217.8", "174.8", "330", "100"}},
        CasoTotales{"pago_en_destino_de_otra_unidad_no_descuenta",
                    {Fila(1, "0002", "ZDST", "80", "0", "80", "8", "0", "0")},
                    "0001",
                    {"80", "0", "80", "8", "0", "0", "80", "72", "0", "0"}},
        CasoTotales{"unidad_y_condicion_sin_distinguir_mayusculas_ni_blancos",
                    {Fila(1, " ab01 ", "zdst", "80", "0", "80", "8", "0", "0")},
                    " AB01 ",
                    {"80", "0", "80", "8", "80", "0", "0", "-8", "0", "0"}},
        // 100 (ZCTA) + 80 (own ZDST) − 50 (credit note) = 130; 130 − 100 − 80 = −50 → 0.
        CasoTotales{"cobrado_negativo_queda_en_cero_y_a_rendir_es_menos_las_comisiones",
                    {Fila(1, "0001", "ZCTA", "100", "0", "100", "10", "0", "0"),
                     Fila(2, "0001", "ZDST", "80", "0", "80", "8", "0", "0"),
                     Fila(3, "0001", "ZCON", "-50", "0", "-50", "-1,5", "0", "0")},
                    "0001",
                    {"130", "0", "130", "16.5", "80", "100", "0", "-16.5", "0", "0"}},
        CasoTotales{"pagina_vacia_da_ceros", {}, "0001", {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
        CasoTotales{"textos_que_no_son_importes_cuentan_cero",
                    {Fila(1, "0001", "ZCON", "", "abc", "1.234,56", "0,0001", "TOTALES ", "")},
                    "0001",
                    {"0", "0", "1234.56", "0.0001", "0", "0", "1234.56", "1234.5599", "0", "0"}}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Without any column headed TOTAL, the sums checked here stay zero. TOTAL_X is not taken as a T
// column, and T_FLETE and t_seguro still add up to 7 and 3.
TEST(TotalesSinColumnaTotal, LasSeisSumasQuedanEnCeroYLasColumnasTSeSuman) {
    QStringList encabezado = kEncabezado;
    encabezado[8] = QStringLiteral("TOTAL_X");
    const Tabla t({encabezado, Fila(1, "0001", "ZCTA", "100", "21", "121", "10", "7", "3")});
    Regional regional;
    const TotalesLiquidacion r = CalcularTotales(t, QStringLiteral("0001"), FormKit(nullptr, &regional));
    EXPECT_EQ(r.neto, Importe());
    EXPECT_EQ(r.total, Importe());
    EXPECT_EQ(r.cuentaCorriente, Importe());
    EXPECT_EQ(r.comision, Importe());
    ASSERT_EQ(r.columnasT.size(), 2u);
    EXPECT_EQ(r.columnasT[0].second, Importe::DesdeEntero(7));
    EXPECT_EQ(r.columnasT[1].second, Importe::DesdeEntero(3));
}

// A second header reads "total" (column 3, before column 8), so two columns count as TOTAL.
TEST(TotalesDosColumnasTotal, CadaColumnaTotalVuelveASumarLasFilas) {
    QStringList encabezado = kEncabezado;
    encabezado[3] = QStringLiteral("total");
    const Tabla t({encabezado, Fila(1, "0001", "ZCON", "100", "21", "121", "10", "0", "0")});
    Regional regional;
    const TotalesLiquidacion r = CalcularTotales(t, QStringLiteral("0001"), FormKit(nullptr, &regional));
    // BuscaIndex finds the first "TOTAL" (column 3, whose cells are "FC"), and
    // the row sums are formed once per column so headed.
    EXPECT_EQ(r.colTotal, 3);
    // Neto 100 is added once for each of the two TOTAL columns: 2 × 100 = 200.
    EXPECT_EQ(r.neto, Importe::DesdeEntero(200));
    // Total stays zero, in line with column 3 holding "FC", a text that is not an amount.
    EXPECT_EQ(r.total, Importe());
}

// One header lookup: the name searched for and the column index expected.
struct CasoBusca {
    const char* nombre;
    const char* buscado;
    int esperado;
};

class Busca : public ::testing::TestWithParam<CasoBusca> {};

// A second "NETO" is appended at index 12, so a repeated header must resolve to its first
// position, 6.
TEST_P(Busca, EncuentraLaPrimeraColumnaPorSuEncabezado) {
    QStringList encabezado = kEncabezado;
    encabezado << QStringLiteral("NETO");
    const Tabla t({encabezado});
    EXPECT_EQ(BuscaIndex(t, QString::fromUtf8(GetParam().buscado)), GetParam().esperado);
}

// A missing header gives 0, which is also the index of the untitled first column, so the two
// cannot be told apart by the result alone.
INSTANTIATE_TEST_SUITE_P(Casos, Busca,
                         ::testing::Values(CasoBusca{"exacto", "NETO", 6}, CasoBusca{"sin_mayusculas", "cvta", 5},
                                           CasoBusca{"con_blancos_en_el_nombre", " T_SEGURO ", 11},
                                           CasoBusca{"ausente_da_cero", "ZZZ", 0},
                                           CasoBusca{"repetido_da_el_primero", "neto", 6}),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
