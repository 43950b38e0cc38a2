// The ordering clause, the search conditions and the accumulated filter.

#include "ConsultaGrilla.h"
#include "ImpresionQt.h"

#include <gtest/gtest.h>

using namespace corvan;

namespace {

// One header click: the direction set before the click and the header text clicked.
struct Clic {
    qint16 ordenSent;
    QString encabezado;
};

// A statement, the ordering mode (1 in the single-column cases, 2 in the multiple ones) and the
// clicks, with the clause and status text expected afterwards.
struct CasoOrden {
    std::string nombre;
    QString sql;
    qint16 order;
    std::vector<Clic> clics;
    QString esperado;
    QString enPalabras;  // what the status panel says
};
void PrintTo(const CasoOrden& c, std::ostream* os) { *os << c.nombre; }

class ArmarOrdenCasos : public ::testing::TestWithParam<CasoOrden> {};

// Each click gets the next column number, which ArmarOrden must store in ColumnaOrden. Only the
// clause and panel text after the last click are checked.
TEST_P(ArmarOrdenCasos, ClausulaTrasLosClics) {
    ConsultaGrilla c;
    c.FijarSQL(GetParam().sql);
    CargarAlias(c);
    c.Order = GetParam().order;
    QString panel;
    qint16 columna = 1;
    for (const Clic& k : GetParam().clics) {
        c.OrdenSent = k.ordenSent;
        // ArmarOrden returns the status-panel text and leaves the clause in c.OrderBy.
        panel = ArmarOrden(c, columna, k.encabezado);
        EXPECT_EQ(c.ColumnaOrden, columna);
        ++columna;
    }
    EXPECT_EQ(c.OrderBy, GetParam().esperado);
    EXPECT_EQ(panel, GetParam().enPalabras);
}

const QString kSql = "SELECT A, B, [Nro Cpte] as [Numero] FROM T";
const QString kSqlOrden = "SELECT A, B FROM T WHERE A > 0 ORDER BY B DESC";

// OrdenSent 1 is ascending and 2 descending. 0 falls back to the statement's own ORDER BY, or to
// nothing, with an empty panel. 3 leaves the clause and panel as they were. An alias header orders
// by its source expression, while the panel keeps the header name.
INSTANTIATE_TEST_SUITE_P(
    Grilla, ArmarOrdenCasos,
    ::testing::Values(
        CasoOrden{"single_ascending", kSql, 1, {{1, "A"}}, " Order by [A] Asc ", "Ordenado por A, ascendente"},
        CasoOrden{"single_replaces_previous_column", kSql, 1, {{1, "A"}, {2, "B"}}, " Order by [B] Desc ", "Ordenado por B, descendente"},
        CasoOrden{"alias_header_orders_by_source_column", kSql, 1, {{1, "Numero"}}, " Order by [Nro Cpte] Asc ", "Ordenado por Numero, ascendente"},
        // A asc, B desc, A asc: A leaves the clause and comes back at its end.
        CasoOrden{"multiple_moves_column_to_the_end", kSql, 2, {{1, "A"}, {2, "B"}, {1, "A"}},
                  " Order by  [B] Desc , [A] Asc ", "Ordenado por B, descendente; A, ascendente"},
        CasoOrden{"multiple_same_column_changes_direction", kSql, 2, {{1, "A"}, {2, "A"}}, " Order by [A] Desc ", "Ordenado por A, descendente"},
        CasoOrden{"multiple_three_columns", kSql, 2, {{1, "A"}, {2, "B"}, {1, "Numero"}},
                  " Order by [A] Asc , [B] Desc , [Nro Cpte] Asc ",
                  "Ordenado por A, ascendente; B, descendente; Numero, ascendente"},
        CasoOrden{"natural_takes_host_order_by", kSqlOrden, 1, {{1, "A"}, {0, "A"}}, " ORDER BY B DESC ", ""},
        CasoOrden{"natural_without_order_by_empties", kSql, 1, {{1, "A"}, {0, "A"}}, "", ""},
        CasoOrden{"direction_three_keeps_clause", kSql, 1, {{2, "B"}, {3, "A"}}, " Order by [B] Desc ", "Ordenado por B, descendente"}),
    [](const auto& info) { return info.param.nombre; });

// Uses the same three clicks as the multiple-ordering case, compared after simplified(), so only
// the order of the terms is checked and not the doubled blank in the clause.
TEST(ArmarOrden, OrdenMultipleSeLeeComoBDescYLuegoAAsc) {
    ConsultaGrilla c;
    c.FijarSQL("SELECT A, B FROM T");
    CargarAlias(c);
    c.Order = 2;
    for (const Clic& k : {Clic{1, "A"}, Clic{2, "B"}, Clic{1, "A"}}) {
        c.OrdenSent = k.ordenSent;
        ArmarOrden(c, 1, k.encabezado);
    }
    EXPECT_EQ(c.OrderBy.simplified(), "Order by [B] Desc , [A] Asc");
}

// A statement with a bracketed alias, and the column kinds of its table.
class Busqueda : public ::testing::Test {
protected:
    // Loads the alias table, so a search on the header Numero targets [Nro Cpte].
    void SetUp() override {
        c.FijarSQL("SELECT [Nro Cpte] as [Numero], FECHA, USUARIO FROM T");
        CargarAlias(c);
    }
    ConsultaGrilla c;
};

// A text search converts the column to NVARCHAR and matches with LIKE and % on both sides. A date
// search compares for equality. Single quotes in the text are doubled, so O'Brien becomes
// O''Brien.
TEST_F(Busqueda, CondicionesPorTipoDeColumna) {
    EXPECT_EQ(CondicionBusqueda(c, "Numero", false, "ab"), " CONVERT(NVARCHAR,[Nro Cpte]) LIKE '%ab%'");
    EXPECT_EQ(CondicionBusqueda(c, "FECHA", true, "01/02/2024"), " [FECHA] = '01/02/2024'");
    EXPECT_EQ(CondicionBusqueda(c, "USUARIO", false, "O'Brien"), " CONVERT(NVARCHAR,[USUARIO]) LIKE '%O''Brien%'");
}

// CondicionTodos ORs one condition per column inside parentheses. The third argument marks the
// text as a date; when it is false, date columns are left out.
TEST_F(Busqueda, TodosDejaFuerasLasFechasSiElTextoNoLoEs) {
    const std::vector<ColumnaBusqueda> columnas{{"Numero", false}, {"FECHA", true}, {"USUARIO", false}};
    EXPECT_EQ(CondicionTodos(c, columnas, false, "2024"),
              " ( CONVERT(NVARCHAR,[Nro Cpte]) LIKE '%2024%' or  CONVERT(NVARCHAR,[USUARIO]) LIKE '%2024%') ");
    EXPECT_EQ(CondicionTodos(c, columnas, true, "01/02/2024"),
              " ( CONVERT(NVARCHAR,[Nro Cpte]) LIKE '%01/02/2024%' or  [FECHA] = '01/02/2024' or "
              " CONVERT(NVARCHAR,[USUARIO]) LIKE '%01/02/2024%') ");
}

// AgregarFiltro joins each new condition to Filtro with " and ", keeping the leading and trailing
// blanks of both parts.
TEST_F(Busqueda, FiltroSeEncadenaConAnd) {
    AgregarFiltro(c, CondicionBusqueda(c, "USUARIO", false, "ab"));
    AgregarFiltro(c, CondicionTodos(c, {{"Numero", false}}, false, "2024"));
    EXPECT_EQ(c.Filtro, " CONVERT(NVARCHAR,[USUARIO]) LIKE '%ab%' and  ( CONVERT(NVARCHAR,[Nro Cpte]) LIKE '%2024%') ");
}

// Date columns are listed as position minus one between bars: "|0||3|" marks positions 1 and 4, so
// position 3 is not a date. The bars keep "|13|" from matching position 2's "|1|".
TEST(ColumnasFecha, PosicionMenosUnoEntreBarras) {
    EXPECT_TRUE(EsColumnaFecha("|0||3|", 1));
    EXPECT_TRUE(EsColumnaFecha("|0||3|", 4));
    EXPECT_FALSE(EsColumnaFecha("|0||3|", 3));
    EXPECT_FALSE(EsColumnaFecha("|13|", 2));
}

}  // namespace
