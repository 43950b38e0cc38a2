// The operator's locale: numbers and dates read and written both ways.
#include "Regional.h"

#include "Valor.h"

#include <gtest/gtest.h>

using corvan::Importe;
using corvan::Regional;

namespace {

// Spanish (Argentina), whatever CORVAN_REGIONAL the run has.
Regional Argentino() {
    // Every value is set explicitly, so these tests give the same results whatever the environment
    // setting holds.
    Regional r;
    r.FijarSeparadores(QLatin1Char(','), QLatin1Char('.'));
    r.FijarFechaCorta(QStringLiteral("dd/MM/yyyy"));
    r.FijarDecimalesMoneda(2);
    return r;
}

// Swaps both separators and puts the month first, keeping two currency decimals.
Regional Estadounidense() {
    Regional r = Argentino();
    r.FijarSeparadores(QLatin1Char('.'), QLatin1Char(','));
    r.FijarFechaCorta(QStringLiteral("MM/dd/yyyy"));
    return r;
}

// Parses database-form text and dereferences without a check, so it is only given well-formed
// literals.
Importe I(const char* t) { return *Importe::DesdeTexto(QString::fromLatin1(t)); }

std::string Nombre(const char* n) { return n; }

// ---- Reading numbers -------------------------------------------------------

struct CasoNumero {
    const char* nombre;
    bool estadounidense;
    const char* texto;
    const char* esperado;  // nullptr: not a number
};
void PrintTo(const CasoNumero& c, std::ostream* os) { *os << c.nombre; }

class LecturaDeNumeros : public ::testing::TestWithParam<CasoNumero> {};

// gtest streams the failure message only when the expectation fails, so leido is dereferenced here
// only when it does hold a value.
TEST_P(LecturaDeNumeros, LeeSoloTextosQueSonNumeros) {
    const CasoNumero& c = GetParam();
    const Regional r = c.estadounidense ? Estadounidense() : Argentino();
    const auto leido = r.LeerNumero(QString::fromUtf8(c.texto));
    if (!c.esperado) {
        EXPECT_FALSE(leido.has_value()) << c.texto << " -> " << leido->Texto().toStdString();
        return;
    }
    ASSERT_TRUE(leido.has_value()) << c.texto;
    EXPECT_EQ(*leido, I(c.esperado)) << c.texto << " -> " << leido->Texto().toStdString();
}

// Grouped text needs a first group of one to three digits and every later group of exactly three:
// "12.34,5" and "1.2345,5" fail. A lone point with three digits reads as a decimal point, so
// "1.234" is 1.234. Exponents are accepted only with a point. Reading keeps four decimals,
// rounding half to even: 0,00005 becomes 0 and 0,00015 becomes 0.0002.
INSTANTIATE_TEST_SUITE_P(
    Casos, LecturaDeNumeros,
    ::testing::Values(
        // The operator's form.
        CasoNumero{"agrupado_con_decimales", false, "1.234,56", "1234.56"},
        CasoNumero{"coma_decimal_sin_grupos", false, "1234,5", "1234.5"},
        CasoNumero{"entero_negativo", false, "-3", "-3"},
        CasoNumero{"blancos_alrededor", false, " 12 ", "12"},
        CasoNumero{"signo_mas", false, "+7,25", "7.25"},
        CasoNumero{"negativo_agrupado", false, "-1.234.567,891", "-1234567.891"},
        CasoNumero{"dos_grupos_sin_decimales", false, "1.234.567", "1234567"},
        CasoNumero{"sin_parte_entera", false, ",5", "0.5"},
        CasoNumero{"coma_final", false, "12,", "12"},
        CasoNumero{"quinto_decimal_mitad_al_par_abajo", false, "0,00005", "0"},
        CasoNumero{"quinto_decimal_mitad_al_par_arriba", false, "0,00015", "0.0002"},
        // The database's form.
        CasoNumero{"punto_decimal", false, "1234.5", "1234.5"},
        CasoNumero{"diezmilesima", false, "0.0001", "0.0001"},
        CasoNumero{"un_punto_y_tres_cifras_es_decimal", false, "1.234", "1.234"},
        CasoNumero{"exponente", false, "1.5E+3", "1500"},
        CasoNumero{"exponente_negativo", false, "25e-2", "0.25"},
        // Not wholly a number.
        CasoNumero{"fecha", false, "25/03/2021", nullptr},
        CasoNumero{"letra_al_final", false, "12a", nullptr},
        CasoNumero{"varias_comas", false, "1,2,3x", nullptr},
        CasoNumero{"vacio", false, "", nullptr},
        CasoNumero{"solo_blancos", false, "   ", nullptr},
        CasoNumero{"solo_signo", false, "-", nullptr},
        CasoNumero{"doble_signo", false, "--3", nullptr},
        CasoNumero{"solo_separador", false, ",", nullptr},
        CasoNumero{"solo_punto", false, ".", nullptr},
        CasoNumero{"grupo_corto", false, "12.34,5", nullptr},
        CasoNumero{"grupo_largo", false, "1.2345,5", nullptr},
        CasoNumero{"grupo_inicial_largo", false, "1234.567,5", nullptr},
        CasoNumero{"grupos_sin_decimales_mal_formados", false, "1.2.3", nullptr},
        CasoNumero{"punto_tras_la_coma", false, "1.234,5.6", nullptr},
        CasoNumero{"forma_inglesa_en_argentina", false, "1,234.5", nullptr},
        CasoNumero{"blanco_en_medio", false, "1 234", nullptr},
        CasoNumero{"exponente_en_forma_del_operador", false, "1,5E3", nullptr},
        CasoNumero{"cifras_no_latinas", false, "\u0661\u0662", nullptr},
        // A locale with "." as decimal point and "," for groups.
        CasoNumero{"ingles_agrupado", true, "1,234.56", "1234.56"},
        CasoNumero{"ingles_punto_decimal", true, "1234.5", "1234.5"},
        CasoNumero{"ingles_un_grupo", true, "1,234", "1234"},
        CasoNumero{"ingles_exponente", true, "1.5E3", "1500"},
        CasoNumero{"ingles_coma_no_es_decimal", true, "1234,5", nullptr},
        CasoNumero{"ingles_forma_argentina", true, "1.234,5", nullptr}),
    [](const auto& info) { return Nombre(info.param.nombre); });

// ---- Writing numbers -------------------------------------------------------

struct CasoFormato {
    const char* nombre;
    const char* valor;
    int decimales;
    bool conMiles;
    const char* esperado;
};
void PrintTo(const CasoFormato& c, std::ostream* os) { *os << c.nombre; }

class FormatoDeNumeros : public ::testing::TestWithParam<CasoFormato> {};

// Rounds half to even at the requested decimals: 0.125 gives 0,12, 0.375 gives 0,38, and 2.5 with
// 0 decimals gives 2.
TEST_P(FormatoDeNumeros, DecimalesFijosRedondeadosAlPar) {
    const CasoFormato& c = GetParam();
    EXPECT_EQ(Argentino().FormatearNumero(I(c.valor), c.decimales, c.conMiles), QString::fromLatin1(c.esperado));
}

// Decimals are clamped to 0–4, so 7 prints four and -2 prints none, with no decimal separator. A
// negative that rounds to zero loses its sign: -0.004 prints 0,00. Numbers below a thousand get no
// group separator.
INSTANTIATE_TEST_SUITE_P(
    Casos, FormatoDeNumeros,
    ::testing::Values(CasoFormato{"con_miles", "1234567.125", 2, true, "1.234.567,12"},
                      CasoFormato{"sin_miles", "1234567.125", 2, false, "1234567,12"},
                      CasoFormato{"mitad_baja_al_par", "0.125", 2, false, "0,12"},
                      CasoFormato{"mitad_alta_al_par", "0.375", 2, false, "0,38"},
                      CasoFormato{"cero_decimales_sin_separador", "2.5", 0, true, "2"},
                      CasoFormato{"cero_decimales_sube_al_par", "3.5", 0, false, "4"},
                      CasoFormato{"negativo_con_miles", "-1234.5", 2, true, "-1.234,50"},
                      CasoFormato{"negativo_que_redondea_a_cero", "-0.004", 2, false, "0,00"},
                      CasoFormato{"cuatro_decimales", "999.9999", 4, false, "999,9999"},
                      CasoFormato{"decimales_de_mas_quedan_en_cuatro", "1.5", 7, false, "1,5000"},
                      CasoFormato{"decimales_negativos_son_cero", "1234.5", -2, true, "1.234"},
                      CasoFormato{"menos_de_mil_sin_grupo", "999", 0, true, "999"}),
    [](const auto& info) { return Nombre(info.param.nombre); });

// NumeroSimple never groups, drops trailing zeros and uses the locale's decimal separator.
TEST(Regional, NumeroSimpleLlevaSoloLosDecimalesNecesarios) {
    const Regional r = Argentino();
    EXPECT_EQ(r.NumeroSimple(I("12.5")), QStringLiteral("12,5"));
    EXPECT_EQ(r.NumeroSimple(I("-3")), QStringLiteral("-3"));
    EXPECT_EQ(r.NumeroSimple(I("0.0001")), QStringLiteral("0,0001"));
    EXPECT_EQ(r.NumeroSimple(I("1234567")), QStringLiteral("1234567"));
    EXPECT_EQ(Estadounidense().NumeroSimple(I("12.5")), QStringLiteral("12.5"));
}

// NumeroSimple(1234) must give "1234" and not "1.234", which would read back as 1.234. Four fixed
// decimals make grouped text unambiguous: "1.234,0000" in the Argentine locale, "1,234.0000" in
// the US one.
TEST(Regional, LoQueEscribeSeLeeIgual) {
    // Every text the program writes for a number reads back as that number,
    // with either locale; grouped text needs its decimals to be unambiguous.
    for (const Regional& r : {Argentino(), Estadounidense()}) {
        for (const char* v : {"0", "1.234", "-0.0001", "1234", "1234567.8912", "-999999.5", "1000"}) {
            const Importe valor = I(v);
            EXPECT_EQ(r.LeerNumero(r.NumeroSimple(valor)), valor) << v;
            EXPECT_EQ(r.LeerNumero(r.FormatearNumero(valor, 4, true)), valor) << v;
            EXPECT_EQ(r.LeerNumero(r.FormatearNumero(valor, 4, false)), valor) << v;
            EXPECT_EQ(r.LeerNumero(valor.Texto()), valor) << "database text of " << v;
        }
    }
}

// ---- Reading dates ---------------------------------------------------------

struct CasoFecha {
    const char* nombre;
    bool estadounidense;
    const char* texto;
    const char* esperado;  // ISO text; nullptr: not a date
};
void PrintTo(const CasoFecha& c, std::ostream* os) { *os << c.nombre; }

class LecturaDeFechas : public ::testing::TestWithParam<CasoFecha> {};

TEST_P(LecturaDeFechas, LeeLaFormaCorta) {
    const CasoFecha& c = GetParam();
    const Regional r = c.estadounidense ? Estadounidense() : Argentino();
    const auto leida = r.LeerFecha(QString::fromUtf8(c.texto));
    if (!c.esperado) {
        // As above, *leida is only evaluated when the expectation fails, that is, when a date was
        // read.
        EXPECT_FALSE(leida.has_value()) << c.texto << " -> " << corvan::FechaIso(*leida).toStdString();
        return;
    }
    ASSERT_TRUE(leida.has_value()) << c.texto;
    // The expected texts carry a time only when the input had one.
    EXPECT_EQ(corvan::FechaIso(*leida), QString::fromLatin1(c.esperado));
}

// Two-digit years 00–49 become 20xx and 50–99 become 19xx. The time is optional, needs two-digit
// minutes and may add seconds; an hour alone fails. Separator and field order follow the short
// format: ISO, hyphens, and day-first text in the US locale are all rejected. Impossible days are
// rejected, not rolled over into the next month.
INSTANTIATE_TEST_SUITE_P(
    Casos, LecturaDeFechas,
    ::testing::Values(CasoFecha{"cuatro_cifras_de_anio", false, "25/03/2021", "2021-03-25"},
                      CasoFecha{"sin_ceros", false, "5/3/21", "2021-03-05"},
                      CasoFecha{"anio_49_es_2049", false, "01/01/49", "2049-01-01"},
                      CasoFecha{"anio_50_es_1950", false, "01/01/50", "1950-01-01"},
                      CasoFecha{"con_hora_y_minutos", false, "25/03/2021 14:05", "2021-03-25 14:05:00"},
                      CasoFecha{"con_segundos", false, "25/03/21 9:05:07", "2021-03-25 09:05:07"},
                      CasoFecha{"blancos_alrededor", false, "  25/03/2021   10:30 ", "2021-03-25 10:30:00"},
                      CasoFecha{"bisiesto", false, "29/02/2024", "2024-02-29"},
                      CasoFecha{"orden_mes_dia", true, "03/25/2021", "2021-03-25"},
                      CasoFecha{"dia_inexistente", false, "31/02/2021", nullptr},
                      CasoFecha{"no_bisiesto", false, "29/02/2023", nullptr},
                      CasoFecha{"mes_trece", false, "01/13/2021", nullptr},
                      CasoFecha{"iso", false, "2021-03-25", nullptr},
                      CasoFecha{"guiones", false, "25-03-2021", nullptr},
                      CasoFecha{"falta_el_anio", false, "25/03", nullptr},
                      CasoFecha{"anio_de_tres_cifras", false, "25/03/202", nullptr},
                      CasoFecha{"letras", false, "aa/bb/cccc", nullptr},
                      CasoFecha{"vacio", false, "", nullptr},
                      CasoFecha{"hora_invalida", false, "25/03/2021 25:00", nullptr},
                      CasoFecha{"hora_sin_minutos", false, "25/03/2021 10", nullptr},
                      CasoFecha{"minutos_de_una_cifra", false, "25/03/2021 10:5", nullptr},
                      CasoFecha{"basura_al_final", false, "25/03/2021x", nullptr},
                      CasoFecha{"orden_dia_mes_en_ingles", true, "25/03/2021", nullptr}),
    [](const auto& info) { return Nombre(info.param.nombre); });

// ---- Writing dates ---------------------------------------------------------

struct CasoPatron {
    const char* nombre;
    const char* patron;
    const char* esperado;
};
void PrintTo(const CasoPatron& c, std::ostream* os) { *os << c.nombre; }

class PatronesDeFecha : public ::testing::TestWithParam<CasoPatron> {};

// The patterns use "m" for month, except right after an hour or right before seconds, where it
// means minutes. Case is ignored. "mmmm" gives the Spanish month name. Quoted text is literal, and
// a backslash escapes one character: after the escaped h, "mm" is still the month, giving 05h03.
TEST_P(PatronesDeFecha, FormateaConElPatronAntiguo) {
    const CasoPatron& c = GetParam();
    const QDateTime momento = corvan::FechaHoraNaive(QDate(2021, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(Argentino().FormatearFecha(momento, QString::fromUtf8(c.patron)), QString::fromUtf8(c.esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PatronesDeFecha,
    ::testing::Values(CasoPatron{"fecha_y_hora_corta", "dd/mm/yy hh:mm", "05/03/21 07:08"},
                      CasoPatron{"fecha_larga", "dd/mm/yyyy", "05/03/2021"},
                      CasoPatron{"fecha_corta", "dd/mm/yy", "05/03/21"},
                      CasoPatron{"hora_con_segundos", "hh:mm:ss", "07:08:09"},
                      CasoPatron{"hora", "hh:mm", "07:08"},
                      CasoPatron{"mes_primero", "mm-dd-yyyy", "03-05-2021"},
                      CasoPatron{"fecha_y_hora_completas", "dd/mm/yyyy hh:mm:ss", "05/03/2021 07:08:09"},
                      CasoPatron{"sin_ceros", "d/m/yy h:mm", "5/3/21 7:08"},
                      CasoPatron{"minutos_antes_de_segundos", "mm:ss", "08:09"},
                      CasoPatron{"mayusculas", "DD/MM/YYYY HH:MM", "05/03/2021 07:08"},
                      CasoPatron{"nombre_del_mes", "d \"de\" mmmm \"de\" yyyy", "5 de marzo de 2021"},
                      CasoPatron{"literal_escapado", "dd\\hmm", "05h03"}),
    [](const auto& info) { return Nombre(info.param.nombre); });

TEST(Regional, LaBarraDelPatronEsElSeparadorDelLugar) {
    Regional r = Argentino();
    // The date separator is taken from the short format, here '-'. A '/' in any pattern is written
    // as that separator, and LeerFecha then accepts only '-'.
    r.FijarFechaCorta(QStringLiteral("dd-MM-yyyy"));
    EXPECT_EQ(r.SeparadorFecha(), QLatin1Char('-'));
    const QDateTime momento = corvan::FechaHoraNaive(QDate(2021, 3, 5), QTime(7, 8));
    EXPECT_EQ(r.FormatearFecha(momento, QStringLiteral("dd/mm/yyyy hh:mm")), QStringLiteral("05-03-2021 07:08"));
    EXPECT_EQ(r.FechaCorta(QDate(2021, 3, 5)), QStringLiteral("05-03-2021"));
    EXPECT_EQ(r.LeerFecha(QStringLiteral("5-3-2021"))->date(), QDate(2021, 3, 5));
    EXPECT_FALSE(r.LeerFecha(QStringLiteral("05/03/2021")).has_value());
}

TEST(Regional, FechaCortaSeLeeIgualYLaInvalidaQuedaVacia) {
    const Regional r = Argentino();
    for (const QDate d : {QDate(2021, 3, 5), QDate(1999, 12, 31), QDate(2049, 1, 1)}) {
        // FechaCorta writes four-digit years, so 1999 and 2049 read back without the two-digit
        // pivot. An invalid date or date-time gives an empty string.
        const QString texto = r.FechaCorta(d);
        ASSERT_TRUE(r.LeerFecha(texto).has_value()) << texto.toStdString();
        EXPECT_EQ(r.LeerFecha(texto)->date(), d);
    }
    EXPECT_EQ(r.FechaCorta(QDate(2021, 3, 5)), QStringLiteral("05/03/2021"));
    EXPECT_EQ(r.FechaCorta(QDate()), QString());
    EXPECT_EQ(r.FormatearFecha(QDateTime(), QStringLiteral("dd/mm/yyyy")), QString());
}

// ---- The setting -----------------------------------------------------------

class AjusteRegional : public ::testing::Test {
protected:
    // Records whether the variable existed at all, so TearDown can tell set-but-empty from unset
    // and restore exactly what was there.
    void SetUp() override {
        habia_ = qEnvironmentVariableIsSet("CORVAN_REGIONAL");
        anterior_ = qgetenv("CORVAN_REGIONAL");
    }
    void TearDown() override {
        if (habia_) qputenv("CORVAN_REGIONAL", anterior_);
        else qunsetenv("CORVAN_REGIONAL");
    }
    bool habia_ = false;
    QByteArray anterior_;
};

TEST_F(AjusteRegional, SinAjusteEsArgentino) {
    // A default-constructed Regional reads the variable when it is built. Unset, it gets the
    // Argentine values.
    qunsetenv("CORVAN_REGIONAL");
    const Regional r;
    EXPECT_EQ(r.SeparadorDecimal(), QLatin1Char(','));
    EXPECT_EQ(r.SeparadorMiles(), QLatin1Char('.'));
    EXPECT_EQ(r.SeparadorFecha(), QLatin1Char('/'));
    EXPECT_EQ(r.FormatoFechaCorta(), QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(r.DecimalesMoneda(), 2);
}

TEST_F(AjusteRegional, ElAjusteCambiaCadaValor) {
    // The setting is a list of key=value pairs separated by ';'. The date separator is derived
    // from the fecha pattern, here '-'.
    qputenv("CORVAN_REGIONAL", "decimal=.;grupo=,;fecha=MM-dd-yyyy;decimalesMoneda=3");
    const Regional r;
    EXPECT_EQ(r.SeparadorDecimal(), QLatin1Char('.'));
    EXPECT_EQ(r.SeparadorMiles(), QLatin1Char(','));
    EXPECT_EQ(r.SeparadorFecha(), QLatin1Char('-'));
    EXPECT_EQ(r.FormatoFechaCorta(), QStringLiteral("MM-dd-yyyy"));
    EXPECT_EQ(r.DecimalesMoneda(), 3);
    EXPECT_EQ(r.LeerNumero(QStringLiteral("1,234.5")), I("1234.5"));
    EXPECT_EQ(r.LeerFecha(QStringLiteral("03-25-2021"))->date(), QDate(2021, 3, 25));
}

TEST_F(AjusteRegional, ValoresInutilizablesDejanElPredeterminado) {
    // Each unusable entry is dropped on its own: a two-character separator, 9 currency decimals,
    // an unknown key, and a key with no '='. The other values keep their defaults.
    qputenv("CORVAN_REGIONAL", "decimal=ab;decimalesMoneda=9;desconocida=1;grupo");
    const Regional r;
    EXPECT_EQ(r.SeparadorDecimal(), QLatin1Char(','));
    EXPECT_EQ(r.SeparadorMiles(), QLatin1Char('.'));
    EXPECT_EQ(r.DecimalesMoneda(), 2);
}

}  // namespace
