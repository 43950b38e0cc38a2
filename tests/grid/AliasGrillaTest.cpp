// The alias table of a host statement and the two lookups built on it.

#include "ConsultaGrilla.h"
#include "ImpresionQt.h"

#include <gtest/gtest.h>

using namespace corvan;

namespace {

// One alias-table case: a host statement and the pairs expected from it, in order.
struct CasoAlias {
    std::string nombre;
    QString sql;
    std::vector<ParAlias> pares;  // without the closing empty pair
};
// Makes gtest print the case name in failure messages instead of the struct's raw bytes.
void PrintTo(const CasoAlias& c, std::ostream* os) { *os << c.nombre; }

class TablaDeAlias : public ::testing::TestWithParam<CasoAlias> {};

// CargarAlias fills TablaAlias from the statement. The table must match the expected pairs in
// order and end with a default-constructed pair, even when no alias was found.
TEST_P(TablaDeAlias, ParesEnOrdenYParVacioAlFinal) {
    ConsultaGrilla c;
    c.FijarSQL(GetParam().sql);
    CargarAlias(c);
    std::vector<ParAlias> esperado = GetParam().pares;
    esperado.push_back(ParAlias{});
    ASSERT_EQ(c.TablaAlias.size(), esperado.size());
    for (size_t i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(c.TablaAlias[i].expresion, esperado[i].expresion) << "pair " << i;
        EXPECT_EQ(c.TablaAlias[i].alias, esperado[i].alias) << "pair " << i;
    }
}

// The cases trace the alias rules. SUM(Importe) becomes [SUMImporte], with the function and column
// run together. Unbracketed names gain brackets. A comma or blank ends an unbracketed alias. AS is
// found in any case. An unclosed bracket takes the rest of the statement.
INSTANTIATE_TEST_SUITE_P(
    Grilla, TablaDeAlias,
    ::testing::Values(
        CasoAlias{"bracketed_source_with_bracketed_alias",
                  "SELECT [Nro Cpte] as [Numero de Comprobante], Importe FROM V_MV_CPTE",
                  {{"[Nro Cpte]", "[Numero de Comprobante]"}}},
        CasoAlias{"sum_over_column_runs_function_and_column_together",
                  "SELECT UNEGOCIO, SUM(Importe) as Total FROM V_MV_CPTE GROUP BY UNEGOCIO",
                  {{"[SUMImporte]", "[Total]"}}},
        CasoAlias{"comma_before_blank_ends_the_alias", "SELECT a.Codigo as Cod,b.Nombre as Nom FROM T a",
                  {{"[a.Codigo]", "[Cod]"}, {"[b.Nombre]", "[Nom]"}}},
        CasoAlias{"upper_case_as_is_found", "SELECT Codigo AS Cod FROM T", {{"[Codigo]", "[Cod]"}}},
        CasoAlias{"statement_without_aliases_gives_only_the_empty_pair", "SELECT * FROM T WHERE A=1", {}},
        CasoAlias{"extra_blanks_around_as_still_end", "SELECT Codigo  as  Cod FROM T", {{"[Codigo]", "[Cod]"}}},
        CasoAlias{"unclosed_bracket_takes_the_rest", "SELECT X as [Cod FROM", {{"[X]", "[Cod FROM"}}}),
    [](const auto& info) { return info.param.nombre; });

// A statement with a bracketed alias, a computed one and a plain column.
class ConAlias : public ::testing::Test {
protected:
    // After CargarAlias the table is [Nro Cpte]→[Numero], [SUMImporte]→[Total], then the empty
    // pair. Codigo has no alias and therefore no entry.
    void SetUp() override {
        c.FijarSQL("SELECT [Nro Cpte] as [Numero], SUM(Importe) as Total, Codigo FROM V_MV_CPTE GROUP BY [Nro Cpte]");
        CargarAlias(c);
    }
    ConsultaGrilla c;
};

struct CasoEqui {
    std::string nombre;
    QString campo;
    bool equivalencia;
    QString esperado;
};
void PrintTo(const CasoEqui& c, std::ostream* os) { *os << c.nombre; }

// Joins the fixture's loaded alias table with a parameter, so every EquiCampo case reads the same
// three-pair table.
class EquiCampoCasos : public ConAlias, public ::testing::WithParamInterface<CasoEqui> {};

// EquiCampo maps an alias to its expression when equivalencia is false, and an expression to its
// alias when true; a field with no match comes back unchanged.
TEST_P(EquiCampoCasos, Resultado) {
    EXPECT_EQ(EquiCampo(c, GetParam().campo, GetParam().equivalencia), GetParam().esperado);
}

// Alias lookup ignores case and blanks inside the brackets, so "[ Nu mero ]" finds [Numero].
// Expression lookup ignores case but keeps blanks, so "[NroCpte]" finds nothing and comes back as
// given.
INSTANTIATE_TEST_SUITE_P(
    Grilla, EquiCampoCasos,
    ::testing::Values(CasoEqui{"alias_gives_expression", "[Numero]", false, "[Nro Cpte]"},
                      CasoEqui{"alias_compared_without_blanks", "[ Nu mero ]", false, "[Nro Cpte]"},
                      CasoEqui{"alias_compared_ignoring_case", "[TOTAL]", false, "[SUMImporte]"},
                      CasoEqui{"unknown_alias_comes_back_unchanged", "[Codigo]", false, "[Codigo]"},
                      CasoEqui{"expression_gives_alias", "[Nro Cpte]", true, "[Numero]"},
                      CasoEqui{"expression_compared_ignoring_case", "[nro cpte]", true, "[Numero]"},
                      CasoEqui{"expression_compared_with_its_blanks", "[NroCpte]", true, "[NroCpte]"}),
    [](const auto& info) { return info.param.nombre; });

struct CasoAplicar {
    std::string nombre;
    QString lista;
    QString esperado;
};
void PrintTo(const CasoAplicar& c, std::ostream* os) { *os << c.nombre; }

class AplicarAliasCasos : public ConAlias, public ::testing::WithParamInterface<CasoAplicar> {};

// AplicarAlias rewrites each aliased entry of a list as "expression as alias", keeps the list's
// separators and leaves other entries untouched.
TEST_P(AplicarAliasCasos, Resultado) { EXPECT_EQ(AplicarAlias(c, GetParam().lista), GetParam().esperado); }

// Both ", " and "|" separators survive. A repeated alias is expanded at each occurrence, and each
// occurrence only once.
INSTANTIATE_TEST_SUITE_P(
    Grilla, AplicarAliasCasos,
    ::testing::Values(
        CasoAplicar{"comma_blank_list", "[Numero], [Total], [Codigo]",
                    "[Nro Cpte] as [Numero], [SUMImporte] as [Total], [Codigo]"},
        CasoAplicar{"bar_separated_list", "[Numero]|[Codigo]|[Total]",
                    "[Nro Cpte] as [Numero]|[Codigo]|[SUMImporte] as [Total]"},
        CasoAplicar{"list_without_aliases_unchanged", "[Codigo]|[Otro]", "[Codigo]|[Otro]"},
        CasoAplicar{"repeated_entry_expanded_once", "[Numero]|[Numero]",
                    "[Nro Cpte] as [Numero]|[Nro Cpte] as [Numero]"}),
    [](const auto& info) { return info.param.nombre; });

}  // namespace
