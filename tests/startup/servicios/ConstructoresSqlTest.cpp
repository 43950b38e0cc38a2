// The statement builders, the Oracle rewrite, the money format, the file
// test and the pause: routines that need no database.
#include "DialectoOracle.h"
#include "ProgramaDePrueba.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// ---- AgregarCampo / ArmarSentencia -------------------------------------------

struct CampoDePrueba {
    const char* columna;
    const char* valor;
    // The type marker: "'" writes the value as a quoted text literal, "N" writes it bare as a
    // number.
    const char* tipo;
    // true starts a new field list and drops any fields added before it; false appends to the
    // current list.
    bool primero;
};

struct CasoSentencia {
    const char* nombre;
    std::vector<CampoDePrueba> campos;
    const char* tabla;
    // true builds an UPDATE using condicion, false builds an INSERT.
    bool esUpdate;
    const char* condicion;
    const char* esperada;
};

class ArmadoDeSentencias : public ::testing::TestWithParam<CasoSentencia> {};

TEST_P(ArmadoDeSentencias, ArmaLaSentenciaYLaSigueUnaEntradaEnBlanco) {
    const CasoSentencia& c = GetParam();
    ProgramaDePrueba p;
    ModGlobal& g = p.g();
    // A seeded earlier entry shows that ArmarSentencia appends to ListaSentencias instead of
    // replacing it.
    g.ListaSentencias = {QStringLiteral("previa")};
    for (const auto& campo : c.campos)
        g.AgregarCampo(QString::fromUtf8(campo.columna), QString::fromUtf8(campo.valor), QString::fromUtf8(campo.tipo),
                       campo.primero);
    // The last argument false empties the field list after building. The conservar test below
    // shows what true does instead.
    g.ArmarSentencia(QString::fromUtf8(c.tabla), c.esUpdate, QString::fromUtf8(c.condicion), false);
    // Each built statement is followed by an empty string, so the list alternates statement and
    // blank.
    EXPECT_EQ(g.ListaSentencias,
              (QStringList{QStringLiteral("previa"), QString::fromUtf8(c.esperada), QString()}));
}

// In the first case the quote is stripped from the text value, a value "null" becomes the bare
// word Null, and the decimal comma of the number becomes a point, giving 1234.5. The word null is
// recognised in any letter case and even inside quotes. For an UPDATE whose condition lacks WHERE
// (checked ignoring case), " WHERE " is inserted, which leaves two blanks after the last field. A
// condition that already has it is appended after a single blank.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArmadoDeSentencias,
    ::testing::Values(
        CasoSentencia{"insert_quita_comillas_y_escribe_null",
                      {{"CLAVE", "O'Brien", "'", true},
                       {"NOMBRE", "null", "'", false},
                       {"IMPORTE", "1234,5", "N", false}},
                      "TA_MENU", false, "",
                      "INSERT INTO TA_MENU (CLAVE,NOMBRE,IMPORTE) VALUES ('OBrien',Null,1234.5)"},
        CasoSentencia{"null_en_cualquier_caja_y_entre_comillas",
                      {{"A", "NULL", "'", true}, {"B", "nUlL", "N", false}, {"C", "'null'", "'", false}},
                      "T", false, "", "INSERT INTO T (A,B,C) VALUES (Null,Null,Null)"},
        CasoSentencia{"un_texto_con_comillas_queda_como_un_solo_literal",
                      {{"NOMBRE", "x'; DROP TABLE T; --", "'", true}},
                      "T", false, "", "INSERT INTO T (NOMBRE) VALUES ('x; DROP TABLE T; --')"},
        CasoSentencia{"primero_empieza_una_lista_nueva",
                      {{"A", "1", "'", true}, {"B", "2", "'", true}, {"C", "3", "N", false}},
                      "T", false, "", "INSERT INTO T (B,C) VALUES ('2',3)"},
        CasoSentencia{"update_sin_where_lo_agrega",
                      {{"A", "x", "'", true}, {"B", "2", "N", false}},
                      "T", true, "ID = 3", "UPDATE T SET A = 'x',B = 2  WHERE ID = 3"},
        CasoSentencia{"update_con_where_en_minusculas_no_lo_repite",
                      {{"A", "x", "'", true}},
                      "T", true, "where id = 3", "UPDATE T SET A = 'x' where id = 3"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// T1 is built with true, so field A survives and T2 reuses it. T2 is built with false, so the list
// is emptied and B, added with primero false, stands alone in T3.
TEST(ArmadoDeSentenciasConservar, ConservarReusaLosCamposYSinConservarLosVacia) {
    ProgramaDePrueba p;
    ModGlobal& g = p.g();
    g.AgregarCampo(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("'"), true);
    g.ArmarSentencia(QStringLiteral("T1"), false, QString(), true);
    g.ArmarSentencia(QStringLiteral("T2"), true, QStringLiteral("ID = 1"), false);
    g.AgregarCampo(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("'"), false);
    g.ArmarSentencia(QStringLiteral("T3"), false, QString(), false);
    EXPECT_EQ(g.ListaSentencias, (QStringList{QStringLiteral("INSERT INTO T1 (A) VALUES ('1')"), QString(),
                                              QStringLiteral("UPDATE T2 SET A = '1'  WHERE ID = 1"), QString(),
                                              QStringLiteral("INSERT INTO T3 (B) VALUES ('2')"), QString()}));
}

// ---- FmtMoneda --------------------------------------------------------------

struct CasoMoneda {
    const char* nombre;
    const char* valor;
    // The requested decimals. A positive count is used as given and 0 takes the locale's currency
    // decimals. -1 takes the configuration's count, falling back to the currency's when that is
    // blank or 0. -2 gives no decimals and no separator, and -3 returns the text unchanged.
    int decimales;
    bool conMiles;
    // A single blank stands for an unset configuration in these cases.
    const char* cantidadDecimales;  // the configuration's value
    int decimalesMoneda;            // the locale's currency decimals
    bool separadoresIngleses;       // decimal "." and group ","
    const char* esperado;
};

class FormatoMoneda : public ::testing::TestWithParam<CasoMoneda> {};

TEST_P(FormatoMoneda, Formatea) {
    const CasoMoneda& c = GetParam();
    ProgramaDePrueba p;
    ModGlobal& g = p.g();
    // CantidadDecimales is set as text, the way the configuration holds it.
    g.CantidadDecimales = QString::fromUtf8(c.cantidadDecimales);
    // Fixes the locale's currency decimals so the 0 and -1 rules have a known fallback.
    g.RegionalUsuario().FijarDecimalesMoneda(c.decimalesMoneda);
    if (c.separadoresIngleses) g.RegionalUsuario().FijarSeparadores(QLatin1Char('.'), QLatin1Char(','));
    EXPECT_EQ(g.FmtMoneda(QString::fromUtf8(c.valor), c.decimales, c.conMiles), QString::fromUtf8(c.esperado));
}

// Rounding goes half to even. With 2 decimals, 0,125 gives 0,12 and 0,375 gives 0,38. With -2, 3,5
// gives 4, and with a currency of 0 decimals 2,5 gives 2. A point or a comma is read as the
// input's decimal mark, and text that is not a number counts as zero. The output uses the locale's
// separators, as the last case shows with point and comma swapped.
INSTANTIATE_TEST_SUITE_P(
    Casos, FormatoMoneda,
    ::testing::Values(
        CasoMoneda{"mitad_va_al_par_hacia_abajo", "0,125", 2, false, " ", 2, false, "0,12"},
        CasoMoneda{"mitad_va_al_par_hacia_arriba", "0,375", 2, false, " ", 2, false, "0,38"},
        CasoMoneda{"texto_de_la_base_con_punto_decimal", "1234.5", 2, false, " ", 2, false, "1234,50"},
        CasoMoneda{"con_miles", "1234567,891", 2, true, " ", 2, false, "1.234.567,89"},
        CasoMoneda{"sin_miles", "1234567,891", 2, false, " ", 2, false, "1234567,89"},
        CasoMoneda{"negativo_con_miles", "-1234,5", 2, true, " ", 2, false, "-1.234,50"},
        CasoMoneda{"texto_que_no_es_numero_vale_cero", "abc", 2, false, " ", 2, false, "0,00"},
        CasoMoneda{"mas_decimales_que_un_importe", "1,5", 6, false, " ", 2, false, "1,500000"},
        CasoMoneda{"cero_toma_los_decimales_de_moneda", "12,345", 0, false, " ", 2, false, "12,34"},
        CasoMoneda{"moneda_sin_decimales_no_deja_separador", "2,5", 0, true, " ", 0, false, "2"},
        CasoMoneda{"menos_uno_usa_la_configuracion", "1,2344", -1, false, "3", 2, false, "1,234"},
        CasoMoneda{"menos_uno_sin_configuracion_usa_la_moneda", "1,2344", -1, false, " ", 2, false, "1,23"},
        CasoMoneda{"menos_uno_con_cero_usa_la_moneda", "1,2344", -1, false, "0", 3, false, "1,234"},
        CasoMoneda{"menos_dos_sin_decimales_ni_separador", "1234,5", -2, true, " ", 2, false, "1.234"},
        CasoMoneda{"menos_dos_redondea_al_par", "3,5", -2, false, " ", 2, false, "4"},
        CasoMoneda{"menos_tres_no_toca_el_texto", "abc 1,2", -3, true, "3", 2, false, "abc 1,2"},
        CasoMoneda{"separadores_de_otra_region", "1234567.891", 2, true, " ", 2, true, "1,234,567.89"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- AdaptarDialecto ----------------------------------------------------------

struct CasoOracle {
    const char* nombre;
    const char* texto;
    const char* esperado;  // nullptr: the rewrite cannot be made
};

class ReescrituraOracle : public ::testing::TestWithParam<CasoOracle> {};

TEST_P(ReescrituraOracle, Reescribe) {
    const CasoOracle& c = GetParam();
    // AdaptarParaOracle takes only the text and gives back an empty optional when it cannot
    // rewrite it.
    const auto r = AdaptarParaOracle(QString::fromUtf8(c.texto));
    if (!c.esperado) {
        // Printing value_or shows the rewrite that came back when none was expected.
        EXPECT_FALSE(r.has_value()) << r.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QString::fromUtf8(c.esperado));
}

// A lone word "len", in any case and with blanks around it, becomes LENGTH, while other lone words
// pass through. "TOP n" followed by a blank and "*" is removed, and " WHERE ROWNUM <=  n " is
// appended at the end. "top(3)" is not matched, and a TOP before a column list cannot be rewritten
// at all.
INSTANTIATE_TEST_SUITE_P(
    Casos, ReescrituraOracle,
    ::testing::Values(
        CasoOracle{"len_se_vuelve_length", "len", "LENGTH"},
        CasoOracle{"len_con_blancos", "  Len ", "LENGTH"},
        CasoOracle{"otra_palabra_sola_no_cambia", "Descripcion", "Descripcion"},
        CasoOracle{"top_del_registro_de_acceso", "Select TOP 1 * from Control_Acceso  with(nolock) ",
                   "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 "},
        CasoOracle{"top_en_minusculas", "select top 25 * from V_MV_CPTE where RETGAN_NRO = 0",
                   "select  *  from V_MV_CPTE where RETGAN_NRO = 0 WHERE ROWNUM <=  25 "},
        CasoOracle{"sin_top_no_cambia", "select * from V_MV_CPTE", "select * from V_MV_CPTE"},
        CasoOracle{"top_pegado_al_parentesis_no_cuenta", "select top(3) * from T", "select top(3) * from T"},
        CasoOracle{"top_sin_asterisco_no_se_puede", "select TOP 5 Nombre from T", nullptr}),
    [](const auto& info) { return std::string(info.param.nombre); });

// For a default ProgramaDePrueba, AdaptarDialecto returns each text unchanged, even the one
// AdaptarParaOracle rejects.
TEST(AdaptarDialecto, SinOracleDevuelveElTextoComoEsta) {
    ProgramaDePrueba p;
    for (const QString& texto : {QStringLiteral("len"),
                                 QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) "),
                                 QStringLiteral("select TOP 5 Nombre from T")})
        EXPECT_EQ(p.g().AdaptarDialecto(texto), texto);
}

// ---- ExisteArchivo / Esperar ---------------------------------------------------

TEST(ExisteArchivo, SoloUnArchivoQueSePuedeAbrir) {
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("consultas.tqr"));
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(ModGlobal::ExisteArchivo(archivo));
    // Double quotes around the path are stripped before the check.
    EXPECT_TRUE(ModGlobal::ExisteArchivo(QLatin1Char('"') + archivo + QLatin1Char('"')));
    EXPECT_FALSE(ModGlobal::ExisteArchivo(carpeta.filePath(QStringLiteral("falta.tqr"))));
    // A folder exists on disk but cannot be opened as a file, so it does not count.
    EXPECT_FALSE(ModGlobal::ExisteArchivo(carpeta.path()));
    // An empty path gives false rather than an error.
    EXPECT_FALSE(ModGlobal::ExisteArchivo(QString()));
}

TEST(Esperar, DejaCorrerLosEventosHastaQuePasaElTiempo) {
    QTemporaryDir carpeta;
    OperadorGuionado operador;
    EntornoPrograma e;
    e.carpetaPrograma = carpeta.path();
    e.nombrePrograma = QStringLiteral("corvan");
    // Esperar processes events through this hook, which is what lets the zero-delay timer below
    // fire during the wait.
    e.procesarEventos = [] { QCoreApplication::processEvents(); };
    ModGlobal g(e, &operador);

    bool disparado = false;
    // A zero-delay timer runs only when events are processed, so the flag proves the wait did more
    // than sleep.
    QTimer::singleShot(0, [&] { disparado = true; });
    QElapsedTimer reloj;
    reloj.start();
    g.Esperar(30);
    // At least the requested 30 ms must pass; no upper bound is checked.
    EXPECT_GE(reloj.elapsed(), 30);
    EXPECT_TRUE(disparado);
}

}  // namespace
