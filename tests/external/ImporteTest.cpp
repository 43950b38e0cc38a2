// Exact amounts: worked examples of reading, rounding, arithmetic and text.
#include "Importe.h"

#include <gtest/gtest.h>

using corvan::Importe;

namespace {

// Builds an amount from Latin-1 text by dereferencing the parse result unchecked, so it is only
// given texts the cases below show to be valid.
Importe I(const char* t) { return *Importe::DesdeTexto(QString::fromLatin1(t)); }

struct CasoTexto {
    const char* nombre;
    const char* entrada;
    bool valido;
    // The expected amount in ten-thousandths, e.g. "1234.5" gives 12345000; ignored when valido is
    // false.
    int64_t diezmilesimos;
};

class ImporteLectura : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(ImporteLectura, LeeElTextoExacto) {
    const auto& c = GetParam();
    const auto r = Importe::DesdeTexto(QString::fromUtf8(c.entrada));
    ASSERT_EQ(r.has_value(), c.valido) << c.entrada;
    if (c.valido) {
        EXPECT_EQ(r->Diezmilesimos(), c.diezmilesimos) << c.entrada;
    }
}

// Each case's nombre becomes its test name, so names stay unique identifiers. A fifth decimal
// rounds half to even: 0.00005 is half of one ten-thousandth and goes to 0, 0.00015 is one and a
// half and goes to 2. Mixing "." and "," in one text is refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, ImporteLectura,
    ::testing::Values(CasoTexto{"entero", "1234", true, 12340000}, CasoTexto{"punto_decimal", "1234.5", true, 12345000},
                      CasoTexto{"coma_decimal", "1234,5", true, 12345000},
                      CasoTexto{"negativo", "-0.0001", true, -1},
                      CasoTexto{"blancos_alrededor", "  25 ", true, 250000},
                      CasoTexto{"quinto_decimal_mitad_a_par_abajo", "0.00005", true, 0},
                      CasoTexto{"quinto_decimal_mitad_a_par_arriba", "0.00015", true, 2},
                      CasoTexto{"exponente", "1.5E+3", true, 15000000},
                      CasoTexto{"exponente_negativo", "25E-2", true, 2500},
                      CasoTexto{"fecha_no_es_numero", "25/03/2021", false, 0},
                      CasoTexto{"letras", "12a", false, 0}, CasoTexto{"vacio", "", false, 0},
                      CasoTexto{"solo_signo", "-", false, 0}, CasoTexto{"dos_separadores", "1.234,5", false, 0}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(Importe, ProductoYCocienteRedondeanMitadesAlPar) {
    // Commission of 10 % over 250: 25 exactly.
    EXPECT_EQ(I("250") * I("10") / I("100"), I("25"));
    // 0.00005 is a half of the fourth decimal: goes to the even digit.
    EXPECT_EQ(I("0.0001") * I("0.5"), I("0"));
    // 0.0003 × 0.5 = 0.00015, half way between 0.0001 and 0.0002: the even digit wins.
    EXPECT_EQ(I("0.0003") * I("0.5"), I("0.0002"));
    EXPECT_EQ(I("1") / I("3"), I("0.3333"));
    EXPECT_EQ(I("2") / I("3"), I("0.6667"));
    // -0.66666… rounds by magnitude, the same as its positive counterpart.
    EXPECT_EQ(I("-2") / I("3"), I("-0.6667"));
    bool cero = false;
    // A zero divisor yields zero and raises the flag instead of failing.
    EXPECT_EQ(Importe::Dividir(I("5"), I("0"), &cero), I("0"));
    EXPECT_TRUE(cero);
    // Large products do not overflow in between.
    EXPECT_EQ(I("900000000") * I("1000"), I("900000000000"));
}

TEST(Importe, RedondeoDeMoneda) {
    // Half-even at two decimals: 0.125 drops to 0.12, 0.375 rises to 0.38, and the sign does not
    // change the direction.
    EXPECT_EQ(I("0.125").Redondeado(2), I("0.12"));
    EXPECT_EQ(I("0.375").Redondeado(2), I("0.38"));
    EXPECT_EQ(I("-0.125").Redondeado(2), I("-0.12"));
    EXPECT_EQ(I("2.5").Redondeado(0), I("2"));
    EXPECT_EQ(I("3.5").Redondeado(0), I("4"));
}

TEST(Importe, Textos) {
    EXPECT_EQ(I("12.5").Texto(), QStringLiteral("12.5"));
    EXPECT_EQ(I("-3").Texto(), QStringLiteral("-3"));
    EXPECT_EQ(I("0.0001").Texto(), QStringLiteral("0.0001"));
    EXPECT_EQ(I("0").Texto(), QStringLiteral("0"));
    // Arguments are decimals, decimal separator and thousands separator; .125 rounds to .12 before
    // grouping by threes.
    EXPECT_EQ(I("1234567.125").Formato(2, QLatin1Char(','), QLatin1Char('.')), QStringLiteral("1.234.567,12"));
    EXPECT_EQ(I("-1234.5").Formato(2, QLatin1Char(',')), QStringLiteral("-1234,50"));
    // 999.5 rounds to 1000 (even), and with no thousands separator given nothing is grouped.
    EXPECT_EQ(I("999.5").Formato(0, QLatin1Char(',')), QStringLiteral("1000"));
    EXPECT_EQ(I("0.004").Formato(2, QLatin1Char(',')), QStringLiteral("0,00"));
}

TEST(Importe, DesdeDoubleRecuperaLosCuatroDecimales) {
    // In double arithmetic 0.1 + 0.2 lands slightly above 0.3; rounding to four decimals recovers
    // 0.3.
    EXPECT_EQ(Importe::DesdeDouble(0.1 + 0.2), I("0.3"));
    EXPECT_EQ(Importe::DesdeDouble(1234567.8912), I("1234567.8912"));
    EXPECT_EQ(Importe::DesdeDouble(-19.99), I("-19.99"));
}

}  // namespace
