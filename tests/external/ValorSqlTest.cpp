// Literals the data layer writes into statements, and secrets it hides.
#include "AjustesDatos.h"
#include "DataAccess.h"

#include <gtest/gtest.h>

using namespace corvan;

namespace {

// From the cases below, tipo "'" gives quoted text, "@" a decimal, "N" an integer and "#" a quoted
// date.
struct CasoLiteral {
    const char* nombre;
    Valor valor;
    const char* tipo;
    const char* esperado;
};

class ValorSqlLiteral : public ::testing::TestWithParam<CasoLiteral> {};

// Compares the exact text, so spacing, quoting and padding all count.
TEST_P(ValorSqlLiteral, EscribeElLiteral) {
    const auto& c = GetParam();
    EXPECT_EQ(DataAccess::ValorSQL(c.valor, QString::fromLatin1(c.tipo)), QString::fromUtf8(c.esperado));
}

// Worked values: a single quote is doubled ("O'Brien" to 'O''Brien'), which keeps the injected
// text inside the literal; "1.234,56" reads the dot as thousands and the comma as decimals, giving
// 1234.56; a numeric marker on text that is not a number gives 0, so none of that text reaches the
// statement; "5/3/26" is padded and its year widened to '05/03/2026'.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValorSqlLiteral,
    ::testing::Values(
        CasoLiteral{"texto_simple", Valor("CAJA 7"), "'", "'CAJA 7'"},
        CasoLiteral{"comilla_duplicada", Valor("O'Brien"), "'", "'O''Brien'"},
        CasoLiteral{"inyeccion_queda_dentro_del_literal", Valor("'; DROP TABLE x; --"), "'", "'''; DROP TABLE x; --'"},
        CasoLiteral{"nulo", Valor(), "'", "Null"},
        CasoLiteral{"importe_con_coma", Valor("25,5"), "@", "25.5"},
        CasoLiteral{"importe_con_punto", Valor("25.5"), "@", "25.5"},
        CasoLiteral{"importe_con_miles", Valor("1.234,56"), "@", "1234.56"},
        CasoLiteral{"importe_exacto", Valor(*Importe::DesdeTexto(QStringLiteral("0.0001"))), "@", "0.0001"},
        CasoLiteral{"importe_que_no_es_numero", Valor("1; DELETE V_MV_CPTE"), "@", "0"},
        CasoLiteral{"entero_no_numerico", Valor("7 OR 1=1"), "N", "0"},
        CasoLiteral{"fecha_corta", Valor("5/3/26"), "#", "'05/03/2026'"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// With a secret given, each of its occurrences becomes ****; without one, a quoted pwd value is
// masked whole, quotes and inner blank included.
TEST(OcultarClaves, NingunaClaveQuedaALaVista) {
    const QString cadena = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=X;User Id=sa;Password=s3creto;");
    const QString oculto = OcultarClaves(cadena, QStringLiteral("s3creto"));
    EXPECT_FALSE(oculto.contains(QLatin1String("s3creto")));
    EXPECT_TRUE(oculto.contains(QLatin1String("Password=****")));
    EXPECT_EQ(OcultarClaves(QStringLiteral("login failed for sa (pwd = 'a b')")),
              QStringLiteral("login failed for sa (pwd = ****)"));
    EXPECT_EQ(OcultarClaves(QStringLiteral("la clave s3creto no sirve"), QStringLiteral("s3creto")),
              QStringLiteral("la clave **** no sirve"));
}

}  // namespace
