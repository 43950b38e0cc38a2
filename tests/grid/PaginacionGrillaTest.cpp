// WHERE clause, page statement, count statement, page arithmetic and label.

#include "ConsultaGrilla.h"
#include "ImpresionQt.h"

#include <gtest/gtest.h>

using namespace corvan;

namespace {

// Each case runs ArmarWhere on a fresh query. esperado is checked twice: once against the returned
// text and once against ClausulaWhere, so the function must also leave its result on the query.
// The spacing is part of what is expected: a filter on its own gets a leading " where", a host
// WHERE is cut just before ORDER BY and keeps its trailing blank, and a filter is joined to a host
// WHERE with "  AND ".
struct CasoWhere {
    std::string nombre;
    QString sql;
    QString filtro;
    QString esperado;
};
// Makes gtest print only the case name for a failing parameter instead of a byte dump of the
// struct.
void PrintTo(const CasoWhere& c, std::ostream* os) { *os << c.nombre; }

class ArmarWhereCasos : public ::testing::TestWithParam<CasoWhere> {};

TEST_P(ArmarWhereCasos, Clausula) {
    ConsultaGrilla c;
    c.FijarSQL(GetParam().sql);
    c.Filtro = GetParam().filtro;
    EXPECT_EQ(ArmarWhere(c), GetParam().esperado);
    EXPECT_EQ(c.ClausulaWhere, GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Grilla, ArmarWhereCasos,
    ::testing::Values(CasoWhere{"no_where_no_filter_is_empty", "SELECT * FROM T", "", ""},
                      CasoWhere{"filter_alone_gets_where", "SELECT * FROM T", "A=1", " where A=1"},
                      CasoWhere{"host_where_stops_at_order_by", "SELECT * FROM T WHERE A=1 ORDER BY B", "",
                                "WHERE A=1 "},
                      CasoWhere{"host_where_and_filter", "SELECT * FROM T WHERE A=1 ORDER BY B", "C=2",
                                "WHERE A=1  AND C=2"},
                      CasoWhere{"lower_case_where_to_the_end", "select * from t where a=1", "", "where a=1 "}),
    [](const auto& info) { return info.param.nombre; });

// Page 3 of 50 rows per page of a plain statement on both kinds of database.
class Pagina3De50 : public ::testing::Test {
protected:
    // Sets every field the paged statement reads (database kind, statement, quoted column list,
    // page size) and only then calls CargarAlias on the finished query.
    ConsultaGrilla Consulta(TipoBase tipo) {
        ConsultaGrilla c;
        c.Tipo = tipo;
        c.FijarSQL("SELECT ID, LIQUIDACION FROM V_MV_CORVAN");
        c.Campos = "[ID],[LIQUIDACION]";
        c.PageSize = 50;
        CargarAlias(c);
        return c;
    }
    // Page "3" at 50 rows a page gives a skip of (3-1)*50 = 100. value() is used because
    // CuentaSalto returns an optional that is empty on overflow, as the arithmetic test at the end
    // shows.
    qint32 Salto() { return CuentaSalto(50, NumeroDePagina("3")).value(); }
};

// SQL Server shape: the inner level takes TOP 50 rows whose ID is NOT IN the first TOP 100 IDs,
// the result is wrapped as Paginacion, and the outer level projects Campos. With a skip of 100,
// that yields rows 101 to 150.
TEST_F(Pagina3De50, SqlServerUsaTopYNotIn) {
    ConsultaGrilla c = Consulta(TipoBase::SqlServer);
    const QString q = SentenciaPagina(c, Salto());
    EXPECT_EQ(q,
              "SELECT  [ID],[LIQUIDACION]  FROM (SELECT TOP 50 *  FROM V_MV_CORVAN WHERE ID NOT IN "
              "(SELECT TOP 100 ID FROM V_MV_CORVAN  )  ) AS Paginacion  ");
}

// On Oracle both limits are ROWNUM conditions: ROWNUM<=50 on the page level and ROWNUM<=100 in the
// skipped-ID subquery. The alias is written without AS.
TEST_F(Pagina3De50, OracleUsaRownum) {
    ConsultaGrilla c = Consulta(TipoBase::Oracle);
    const QString q = SentenciaPagina(c, Salto());
    EXPECT_TRUE(q.contains(" FROM (SELECT *  FROM V_MV_CORVAN WHERE ROWNUM<=50 AND ID NOT IN (SELECT ID")) << q.toStdString();
    EXPECT_TRUE(q.contains(" WHERE  ROWNUM<=100 ")) << q.toStdString();
    EXPECT_TRUE(q.endsWith(")  Paginacion  ")) << q.toStdString();
}

// When the host statement already has a WHERE, the ROWNUM limit is joined to it with AND instead
// of opening a second WHERE.
TEST_F(Pagina3De50, OracleConCondicionUsaAnd) {
    ConsultaGrilla c = Consulta(TipoBase::Oracle);
    c.FijarSQL("SELECT ID FROM V_MV_CORVAN WHERE ANULADO = 0");
    const QString q = SentenciaPagina(c, Salto());
    EXPECT_TRUE(q.contains("FROM V_MV_CORVAN WHERE ANULADO = 0  AND  ROWNUM<=100 ")) << q.toStdString();
}

// An empty PrimaryKey is expected to fall back to ID and to be written back into the query, so
// SentenciaPagina changes its argument.
TEST_F(Pagina3De50, ClaveVaciaPasaASerID) {
    ConsultaGrilla c = Consulta(TipoBase::SqlServer);
    c.PrimaryKey = "";
    EXPECT_TRUE(SentenciaPagina(c, Salto()).contains(" WHERE ID NOT IN (SELECT TOP 100 ID "));
    EXPECT_EQ(c.PrimaryKey, "ID");
}

// A skip of 20 at 10 rows a page is page 3. The host condition and the filter appear at all three
// levels: "WHERE A=1  AND C=2" before ORDER BY in the skip subquery, " and C=2 and A=1" after the
// NOT IN, and a WHERE again after the Paginacion alias.
TEST(SentenciaPagina, FiltroYCondicionDelAnfitrionEnCadaNivel) {
    ConsultaGrilla c;
    c.FijarSQL("SELECT * FROM T WHERE A=1 ORDER BY B");
    c.Campos = "[A],[B]";
    c.PageSize = 10;
    c.OrderBy = " ORDER BY B ";
    c.Filtro = "C=2";
    const QString q = SentenciaPagina(c, 20);
    EXPECT_EQ(q,
              "SELECT  [A],[B]  FROM (SELECT TOP 10 *  FROM T WHERE ID NOT IN (SELECT TOP 20 ID FROM T "
              "WHERE A=1  AND C=2  ORDER BY B )  and C=2 and A=1   ORDER BY B ) AS Paginacion WHERE A=1  AND C=2 "
              " ORDER BY B ");
}

// With Find set to 1, the filter is left out of the inner levels and appears only once, after the
// alias, as a lower-case where.
TEST(SentenciaPagina, ModoMarcarNoAgregaElFiltroAlNivelInterno) {
    ConsultaGrilla c;
    c.FijarSQL("SELECT * FROM T");
    c.Campos = "[A]";
    c.Filtro = "C=2";
    c.Find = 1;
    const QString q = SentenciaPagina(c, 0);
    EXPECT_FALSE(q.contains(")  and C=2")) << q.toStdString();
    EXPECT_TRUE(q.endsWith(") AS Paginacion  where C=2 ")) << q.toStdString();
}

// Statements the pager does not wrap: procedure calls, joins written in either case, and GROUP BY.
struct CasoSinPaginar {
    std::string nombre;
    QString sql;
};
void PrintTo(const CasoSinPaginar& c, std::ostream* os) { *os << c.nombre; }

class SeEnviaSinCambios : public ::testing::TestWithParam<CasoSinPaginar> {};

TEST_P(SeEnviaSinCambios, EnCadaPagina) {
    ConsultaGrilla c;
    c.FijarSQL(GetParam().sql);
    c.Campos = "[A]";
    c.Filtro = "A=1";
    CargarAlias(c);
    // For every skip the text must equal c.SQL unchanged, even though a filter and a column list
    // are set.
    for (qint32 salto : {0, 4, 8}) EXPECT_EQ(SentenciaPagina(c, salto), c.SQL);
}

INSTANTIATE_TEST_SUITE_P(
    Grilla, SeEnviaSinCambios,
    ::testing::Values(CasoSinPaginar{"procedure_call", "exec TQ_TAREAS_ENCOMIENDAS '0001','01/01/2024','31/01/2024'"},
                      CasoSinPaginar{"join", "SELECT a.ID FROM V_MV_CPTE a JOIN V_MV_CPTETAREAS b ON a.ID=b.ID"},
                      CasoSinPaginar{"lower_case_join", "select a.ID from A a inner join B b on a.ID=b.ID"},
                      CasoSinPaginar{"group_by", "SELECT UNEGOCIO, SUM(Importe) as Total FROM V_MV_CPTE GROUP BY UNEGOCIO"}),
    [](const auto& info) { return info.param.nombre; });

// A "|" inside quoted text becomes "," both in a passed-through statement and in a filter. The
// passed-through statement also gains a trailing blank.
TEST(SentenciaPagina, BarraEntreComillasSeEnviaComoComa) {
    ConsultaGrilla c;
    c.FijarSQL("exec TQ_TAREAS_ENCOMIENDAS 'a|b','01/01/2024'");
    EXPECT_EQ(SentenciaPagina(c, 0), "exec TQ_TAREAS_ENCOMIENDAS 'a,b','01/01/2024' ");

    ConsultaGrilla d;
    d.FijarSQL("SELECT * FROM T");
    d.Campos = "[A]";
    d.Filtro = " CONVERT(NVARCHAR,[A]) LIKE '%x|y%'";
    const QString q = SentenciaPagina(d, 0);
    EXPECT_FALSE(q.contains('|')) << q.toStdString();
    EXPECT_TRUE(q.contains("LIKE '%x,y%'")) << q.toStdString();
}

// Holds Campos and CamposSel before the call, both after it, and the column list expected in the
// statement.
struct CasoCampos {
    std::string nombre;
    QString campos, camposSel;
    QString camposDespues, camposSelDespues;
    QString lista;  // as it appears in the statement
};
void PrintTo(const CasoCampos& c, std::ostream* os) { *os << c.nombre; }

class ListasReescritas : public ::testing::TestWithParam<CasoCampos> {};

// SentenciaPagina rewrites both lists in place to "|"-separated form while the statement uses
// commas. The comma inside a Decimal(10,2) precision stays inside its item, and a lower-case
// "decimal" comes back as "Decimal". When CamposSel is set, it is the list the statement uses.
TEST_P(ListasReescritas, PropiedadesConBarraYSentenciaConComa) {
    ConsultaGrilla c;
    c.FijarSQL("SELECT * FROM T");
    c.Campos = GetParam().campos;
    c.CamposSel = GetParam().camposSel;
    const QString q = SentenciaPagina(c, 0);
    EXPECT_EQ(c.Campos, GetParam().camposDespues);
    EXPECT_EQ(c.CamposSel, GetParam().camposSelDespues);
    EXPECT_TRUE(q.startsWith("SELECT  " + GetParam().lista + "  FROM (SELECT TOP ")) << q.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Grilla, ListasReescritas,
    ::testing::Values(CasoCampos{"decimal_marker_restored", "[A],CONVERT(Decimal(10\u00e22),[B])", "",
                                 "[A]|CONVERT(Decimal(10,2)|[B])", "", "[A],CONVERT(Decimal(10,2),[B])"},
                      CasoCampos{"decimal_written_with_comma_kept_whole", "[A],CONVERT(decimal(10,2),[B])", "",
                                 "[A]|CONVERT(Decimal(10,2)|[B])", "", "[A],CONVERT(Decimal(10,2),[B])"},
                      CasoCampos{"chosen_columns_win", "[A],[B],[C]", "[C],[A]", "[A],[B],[C]", "[C]|[A]",
                                 "[C],[A]"}),
    [](const auto& info) { return info.param.nombre; });

struct CasoConteo {
    std::string nombre;
    QString sql, campos, filtro;
    // An empty esperado means ArmarConteo must report failure and leave its text empty.
    QString esperado;  // "" when the count cannot be formed
};
void PrintTo(const CasoConteo& c, std::ostream* os) { *os << c.nombre; }

class ConteoCasos : public ::testing::TestWithParam<CasoConteo> {};

TEST_P(ConteoCasos, Sentencia) {
    ConsultaGrilla c;
    c.FijarSQL(GetParam().sql);
    c.Campos = GetParam().campos;
    c.Filtro = GetParam().filtro;
    // CargarAlias runs before the count so that the alias case can rebuild the select list from
    // Campos.
    CargarAlias(c);
    const SentenciaConteo r = ArmarConteo(c);
    if (GetParam().esperado.isEmpty()) {
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.texto.isEmpty());
    } else {
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.texto, GetParam().esperado);
    }
}

// Expected results: with no filter, the statement plus a blank; with a filter, the statement is
// cut at ORDER BY and joined with " and"; "X as Y" with the list "[Y]|[Z]" becomes "[X] as
// [Y],[Z]", and the bar in the quoted filter becomes a comma; a procedure call with a filter
// cannot be counted.
INSTANTIATE_TEST_SUITE_P(
    Grilla, ConteoCasos,
    ::testing::Values(
        CasoConteo{"no_filter_counts_the_statement", "exec P 'a'", "", "", "exec P 'a' "},
        CasoConteo{"filter_cut_at_order_by_and_joined_to_where", "SELECT * FROM T WHERE A=1 ORDER BY B", "", "C=2",
                   "SELECT * FROM T WHERE A=1  and C=2"},
        CasoConteo{"filter_rebuilt_from_list_with_aliases", "SELECT X as Y FROM T", "[Y]|[Z]", "C='1|2'",
                   "SELECT [X] as [Y],[Z] FROM T  where C='1,2'"},
        CasoConteo{"procedure_call_with_filter_cannot_be_formed", "exec TQ_TAREAS_ENCOMIENDAS '0001'", "", "C=2",
                   ""}),
    [](const auto& info) { return info.param.nombre; });

// Input is the row total, the page size and the current page. Expected are the selector entries,
// the last page and the current page after correction.
struct CasoPaginas {
    std::string nombre;
    qint32 total, pageSize, actual;
    QStringList entradas;
    qint32 ultima, actualDespues;
};
void PrintTo(const CasoPaginas& c, std::ostream* os) { *os << c.nombre; }

class PaginasCasos : public ::testing::TestWithParam<CasoPaginas> {};

TEST_P(PaginasCasos, Selector) {
    const CasoPaginas& p = GetParam();
    int filas = 0;
    // The callback counts calls: it must run once per row, and never for a zero or negative total,
    // hence std::max(total, 0).
    const Paginado r = CalcularPaginas(p.total, p.pageSize, p.actual, [&] { ++filas; });
    EXPECT_EQ(r.entradas, p.entradas);
    EXPECT_EQ(r.ultimaPagina, p.ultima);
    EXPECT_EQ(r.paginaActual, p.actualDespues);
    EXPECT_EQ(filas, std::max(p.total, 0));
}

// Traces: 10/4 = 2.5 gives 3 pages, while 8/4 gives exactly 2. Page 7 of 3 is lowered to 3. Zero
// rows still offer entry "1" but report last and current page 0. A page size of 0, or one larger
// than the rows, gives a single page.
INSTANTIATE_TEST_SUITE_P(
    Grilla, PaginasCasos,
    ::testing::Values(CasoPaginas{"ten_rows_by_four_give_three_pages", 10, 4, 1, {"1", "2", "3"}, 3, 1},
                      CasoPaginas{"exact_multiple", 8, 4, 2, {"1", "2"}, 2, 2},
                      CasoPaginas{"current_page_lowered_to_the_last", 10, 4, 7, {"1", "2", "3"}, 3, 3},
                      CasoPaginas{"empty_count_offers_page_one", 0, 4, 1, {"1"}, 0, 0},
                      CasoPaginas{"page_size_zero_gives_one_page", 5, 0, 1, {"1"}, 1, 1},
                      CasoPaginas{"page_larger_than_the_rows", 3, 4000, 1, {"1"}, 1, 1}),
    [](const auto& info) { return info.param.nombre; });

// The skip is (page-1)*size: "3" at 4 gives 8, and " 3 " parses despite its blanks. An empty or
// non-numeric text reads as page 0, giving -4, and "12abc" keeps its leading digits. 1999999*2000
// exceeds qint32 and yields nullopt, as does a page number too long for any integer.
TEST(AritmeticaDePagina, SaltoYNumero) {
    EXPECT_EQ(CuentaSalto(4, NumeroDePagina("3")), 8);
    EXPECT_EQ(CuentaSalto(50, NumeroDePagina(" 3 ")), 100);
    EXPECT_EQ(CuentaSalto(4, NumeroDePagina("")), -4);
    EXPECT_EQ(CuentaSalto(4, NumeroDePagina("x")), -4);
    EXPECT_EQ(NumeroDePagina("12abc"), 12);
    EXPECT_EQ(CuentaSalto(2000, 2'000'000), std::nullopt);
    EXPECT_EQ(CuentaSalto(2000, NumeroDePagina("99999999999999999999999")), std::nullopt);
}

// The label is eight blanks, "Página", eight blanks, then "n de m". Zero pages still show "1 de 1"
// with selector index 0, and page 2 maps to index 1.
TEST(MostrarPagina, EtiquetaConOchoBlancos) {
    const QString ocho(8, ' ');
    const EtiquetaPagina vacia = MostrarPagina(0, 0);
    EXPECT_EQ(vacia.texto, ocho + QString::fromUtf8("P\xc3\xa1gina") + ocho + "1 de 1");
    EXPECT_EQ(vacia.indiceSelector, 0);
    const EtiquetaPagina dos = MostrarPagina(2, 3);
    EXPECT_EQ(dos.texto, ocho + QString::fromUtf8("P\xc3\xa1gina") + ocho + "2 de 3");
    EXPECT_EQ(dos.indiceSelector, 1);
}

}  // namespace

namespace {

struct CasoSonda {
    const char* nombre;
    const char* sql;
    const char* sonda;
};

class SondaCasos : public ::testing::TestWithParam<CasoSonda> {};

TEST_P(SondaCasos, LeeUnaFilaComoMucho) {
    // SondaDeUnaFila inserts TOP 1 after SELECT, or after DISTINCT when present, and trims the
    // trailing blank. Statements that already have TOP, procedure calls and words that merely
    // start with SELECT are expected back unchanged.
    EXPECT_EQ(corvan::SondaDeUnaFila(QString::fromUtf8(GetParam().sql)), QString::fromUtf8(GetParam().sonda));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SondaCasos,
    ::testing::Values(
        CasoSonda{"select_simple", "SELECT * FROM CLIENTES ", "SELECT TOP 1 * FROM CLIENTES"},
        CasoSonda{"minusculas", "select a, b from t where a = 1", "select TOP 1 a, b from t where a = 1"},
        CasoSonda{"distinct", "SELECT DISTINCT CVTA FROM V_MV_CPTE", "SELECT DISTINCT TOP 1 CVTA FROM V_MV_CPTE"},
        CasoSonda{"ya_tiene_top", "SELECT TOP 5 * FROM T", "SELECT TOP 5 * FROM T"},
        CasoSonda{"procedimiento", "exec TQ_TAREAS_ENCOMIENDAS '1','2','3','0'",
                  "exec TQ_TAREAS_ENCOMIENDAS '1','2','3','0'"},
        CasoSonda{"palabra_que_empieza_igual", "SELECTOR", "SELECTOR"}),
    [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
