// The extended grid's totals row and final figure over hand-worked tables:
// cells rewritten in the money format (two decimals, halves to even) and
// summed as shown, the final figure combined in column order by each
// operation, the defaults written back, where the legend goes.

#include "ImpresionQt.h"
#include "TotalesGrilla.h"

#include <gtest/gtest.h>

using namespace corvan;

namespace {

// Two decimals, "," as the decimal separator, no grouping; a text that is
// no number reads as zero (as the program's own money format does).
MonedaGrilla MonedaDePrueba() {
    MonedaGrilla m;
    // A text that does not parse becomes a zero Importe. formato reuses this parse and writes two
    // decimals with ",".
    m.valor = [](const QString& t) { return Importe::DesdeTexto(t).value_or(Importe{}); };
    m.formato = [v = m.valor](const QString& t) { return v(t).Formato(2, QLatin1Char(',')); };
    return m;
}

// NETO: 100.005 -> 100,00 (half to even), 0.125 -> 0,12, -50 -> -50,00:
// 50,12. IVA: 21,00 + 2,50 + a text that is no number (0,00): 23,50.
CeldasGrilla Pagina() {
    // Row 0 holds the headers and rows 1 to 3 the data. Column 0 holds the row numbers and column
    // 4 the ID.
    return {
        {"", "NOMBRE", "NETO", "IVA", "ID"},
        {"1", "Abel", "100.005", "21", "1"},
        {"2", "Beatriz", "0.125", "2.5", "2"},
        {"3", "Cabello", "-50", "x", "3"},
    };
}

struct CasoTotales {
    const char* nombre;
    QString lista;
    QStringList filaEsperada;  // empty: no totals row
    QStringList netoEsperado;  // the NETO cells of the data rows afterwards
};

class FilaDeTotales : public ::testing::TestWithParam<CasoTotales> {};

TEST_P(FilaDeTotales, SumaLoQueMuestraCadaCelda) {
    const CasoTotales& caso = GetParam();
    CeldasGrilla celdas = Pagina();
    // The 3 is the number of data rows after the header. Cells of totalled columns are rewritten
    // in place into the money format.
    const auto fila = TotalizarColumnas(celdas, 3, caso.lista, MonedaDePrueba());
    if (caso.filaEsperada.isEmpty()) {
        EXPECT_FALSE(fila.has_value());
        // When there is no totals row, the cells must come back untouched.
        EXPECT_EQ(celdas, Pagina());
        return;
    }
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->celdas, caso.filaEsperada);
    QStringList neto;
    for (int f = 1; f <= 3; ++f) neto << celdas[size_t(f)][2];
    EXPECT_EQ(neto, caso.netoEsperado);
}

// NETO cells stay raw whenever NETO is not in the list, and are formatted when it is.
const QStringList kNetoOriginal{"100.005", "0.125", "-50"};
const QStringList kNetoFormateado{"100,00", "0,12", "-50,00"};

INSTANTIATE_TEST_SUITE_P(
    Casos, FilaDeTotales,
    ::testing::Values(
        CasoTotales{"two_columns_formatted_and_summed", "NETO,IVA", {"", "", "50,12", "23,50", ""}, kNetoFormateado},
        CasoTotales{"captions_ignore_case", "neto", {"", "", "50,12", "", ""}, kNetoFormateado},
        CasoTotales{"unmatched_caption_adds_nothing", "BRUTO,IVA", {"", "", "", "23,50", ""}, kNetoOriginal},
        CasoTotales{"the_key_column_can_be_totalled", "ID", {"", "", "", "", "6,00"}, kNetoOriginal},
        CasoTotales{"empty_list_gives_no_row", "", {}, kNetoOriginal}),
    [](const auto& i) { return std::string(i.param.nombre); });

// With the header NETO repeated, only the last such column is summed (7+8 = 15,00) and formatted;
// the first keeps its raw "5".
TEST(FilaDeTotales, UnaLeyendaRepetidaEnLosEncabezadosTomaLaUltimaColumna) {
    CeldasGrilla celdas{{"", "NETO", "NETO", "ID"}, {"1", "5", "7", "1"}, {"2", "5", "8", "2"}};
    const auto fila = TotalizarColumnas(celdas, 2, "NETO", MonedaDePrueba());
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->celdas, QStringList({"", "", "15,00", ""}));
    EXPECT_EQ(celdas[1][1], "5");
}

TEST(FilaDeTotales, SoloSumaLasFilasDeDatos) {
    CeldasGrilla celdas = Pagina();
    celdas.push_back({"", "", "999", "", ""});  // a footer row already there
    const auto fila = TotalizarColumnas(celdas, 3, "NETO", MonedaDePrueba());
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->celdas.at(2), "50,12");
    // Only the 3 data rows count: the extra row's 999 is neither summed nor reformatted.
    EXPECT_EQ(celdas[4][2], "999");
}

// ---- Final figure ------------------------------------------------------------

const QStringList kEncabezados{"", "NOMBRE", "NETO", "IVA", "ID"};

struct CasoFinal {
    const char* nombre;
    OpcionesTotalFinal opciones;
    QStringList ultima;  // the totals row
    QStringList filaEsperada;
    bool divisionPorCero;
};

class CifraFinal : public ::testing::TestWithParam<CasoFinal> {};

// Options are copied because TotalizadorFinal takes them by reference and writes its defaults back
// into them.
TEST_P(CifraFinal, CombinaLosTotalesEnOrdenDeColumnas) {
    const CasoFinal& caso = GetParam();
    OpcionesTotalFinal o = caso.opciones;
    const FilaFinal f = TotalizadorFinal(kEncabezados, caso.ultima, o, MonedaDePrueba());
    EXPECT_EQ(f.celdas, caso.filaEsperada);
    EXPECT_EQ(f.divisionPorCero, caso.divisionPorCero);
}

// Builds options with the operation, target column and sum list, plus a list of columns to total
// that defaults to "NETO,IVA".
OpcionesTotalFinal Op(const QString& operacion, const QString& columna = QString(), const QString& sum = QString(),
                      const QString& totalizar = QStringLiteral("NETO,IVA")) {
    OpcionesTotalFinal o;
    o.gOperacion = operacion;
    o.gColumnaTotalF = columna;
    o.gCamposSum = sum;
    o.pCamposTotalizar = totalizar;
    return o;
}

// The totals row that TotalizarColumnas produces for Pagina with "NETO,IVA".
const QStringList kTotales{"", "", "50,12", "23,50", ""};

INSTANTIATE_TEST_SUITE_P(
    Casos, CifraFinal,
    ::testing::Values(
        // 50,12 + 23,50; the target defaults to column 2's header (NETO), so
        // the legend goes to its left.
        CasoFinal{"plus_under_the_second_column", Op("+"), kTotales, {"", "Saldo", "73,62", "", ""}, false},
        CasoFinal{"blank_operation_reads_as_plus", Op(""), kTotales, {"", "Saldo", "73,62", "", ""}, false},
        CasoFinal{"minus_under_IVA_legend_left", Op("-", "IVA"), kTotales, {"", "", "Saldo", "26,62", ""}, false},
        // 50,12 x 23,50 = 1177,82.
        CasoFinal{"times", Op("*", "iva"), kTotales, {"", "", "Saldo", "1177,82", ""}, false},
        // 50,12 / 23,50 = 2,13276... -> 2,1328 -> 2,13.
        CasoFinal{"divided", Op("/", "IVA"), kTotales, {"", "", "Saldo", "2,13", ""}, false},
        CasoFinal{"divided_by_zero_leaves_a_blank", Op("/", "IVA"), {"", "", "50,12", "0,00", ""},
                  {"", "", "Saldo", "", ""}, true},
        CasoFinal{"unknown_operation_keeps_the_first", Op("%", "IVA"), kTotales, {"", "", "Saldo", "50,12", ""},
                  false},
        // The list's order does not matter: NETO comes first in the table.
        CasoFinal{"column_order_not_list_order", Op("-", "IVA", "IVA,NETO"), kTotales,
                  {"", "", "Saldo", "26,62", ""}, false},
        CasoFinal{"target_in_column_1_legend_right", Op("+", "NOMBRE"), kTotales, {"", "73,62", "Saldo", "", ""},
                  false},
        CasoFinal{"target_matches_trimmed", Op("+", " neto "), kTotales, {"", "Saldo", "73,62", "", ""}, false},
        // Neither list: the column headed "Importe", which this table lacks.
        CasoFinal{"no_lists_look_for_Importe", Op("+", "IVA", "", ""), kTotales, {"", "", "Saldo", "0,00", ""},
                  false},
        CasoFinal{"no_target_column_writes_nothing", Op("+", "BRUTO"), kTotales, {"", "", "", "", ""}, false}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST(CifraFinal, SinListasSumaLaColumnaImporte) {
    OpcionesTotalFinal o;
    const QStringList encabezados{"", "NOMBRE", "Importe", "ID"};
    const FilaFinal f = TotalizadorFinal(encabezados, {"", "", "12,50", ""}, o, MonedaDePrueba());
    // With no lists, the "Importe" column's total of 12,50 is the figure, placed under column 2
    // with the legend to its left.
    EXPECT_EQ(f.celdas, QStringList({"", "Saldo", "12,50", ""}));
}

TEST(CifraFinal, LosValoresPorDefectoSeEscribenYLosElegidosSeRespetan) {
    OpcionesTotalFinal o = Op("");
    TotalizadorFinal(kEncabezados, kTotales, o, MonedaDePrueba());
    EXPECT_EQ(o.gOperacion, "+");
    EXPECT_EQ(o.gColumnaTotalF, "NETO");
    // A blank operation is written back as "+" and the target as column 2's header. The color
    // field gets the value the test expects, and the legend stays empty while the row shows
    // "Saldo".
    EXPECT_EQ(o.gColorTot, 16776960);
    EXPECT_EQ(o.gLeyendaTot, "");

    OpcionesTotalFinal elegidas = Op("-", "IVA");
    elegidas.gColorTot = 255;
    elegidas.gLeyendaTot = "Resto";
    const FilaFinal f = TotalizadorFinal(kEncabezados, kTotales, elegidas, MonedaDePrueba());
    EXPECT_EQ(elegidas.gOperacion, "-");
    EXPECT_EQ(elegidas.gColumnaTotalF, "IVA");
    EXPECT_EQ(elegidas.gColorTot, 255);
    EXPECT_EQ(f.celdas.at(2), "Resto");
    EXPECT_EQ(f.columna, 3);
    // Chosen values are kept, and a chosen legend replaces "Saldo". The figure goes to column 3
    // (IVA) and the legend to column 2.
    EXPECT_EQ(f.columnaLeyenda, 2);
}

TEST(CifraFinal, CadaProductoSeRedondeaACuatroDecimales) {
    // 1,5 x 1,5 x 1,5 = 3,375 exactly; 0,0001 x 0,5 = 0,00005 -> 0 (half to even).
    EXPECT_EQ(CombinarTotales({Importe::DesdeDiezmilesimos(15000), Importe::DesdeDiezmilesimos(15000),
                               Importe::DesdeDiezmilesimos(15000)},
                              "*"),
              Importe::DesdeDiezmilesimos(33750));
    EXPECT_EQ(CombinarTotales({Importe::DesdeDiezmilesimos(1), Importe::DesdeDiezmilesimos(5000)}, "*"), Importe{});
    // Importe counts ten-thousandths, so 15000 is 1,5. An empty list of totals gives a zero
    // Importe.
    EXPECT_EQ(CombinarTotales({}, "+"), Importe{});
}

TEST(ColumnasPorTitulo, IndexColGridYqueCol) {
    const QStringList enc{"", "Codigo", " Nombre ", "ID"};
    EXPECT_EQ(IndexColGrid("nombre", enc), 2);
    EXPECT_EQ(IndexColGrid("", enc), 0);
    // IndexColGrid matches trimmed headers ignoring case, and an unknown title gives 4, the header
    // count. queCol returns 0 for an unknown title.
    EXPECT_EQ(IndexColGrid("Zona", enc), 4);
    EXPECT_EQ(queCol("CODIGO", enc), 1);
    EXPECT_EQ(queCol("", enc), 0);
    EXPECT_EQ(queCol("Zona", enc), 0);
}

}  // namespace
