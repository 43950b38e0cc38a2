// The command line the suite's menu starts the program with: the eight keys,
// the server rules and the login-prompt decision, as plain functions.
#include "LineaComandos.h"

#include "ImpresionQt.h"

#include <gtest/gtest.h>

#include <random>

using namespace corvan;

namespace {

// Turns a UTF-8 literal into a QString so every table below can hold plain C strings, including
// the non-ASCII noise pieces used by the fuzz test.
QString T(const char* s) { return QString::fromUtf8(s); }

// ---- Reading the keys --------------------------------------------------------

struct CasoLinea {
    // Case name, used both as the generated test name and by PrintTo below.
    const char* nombre;
    // Raw command line handed to LeerLineaComandos; each field after it is the expected value of
    // one key.
    const char* linea;
    const char* parametroAdicional;
    const char* menu;
    const char* servidor;
    const char* base;
    const char* usuario;
    const char* password;
    const char* usuarioLogeado;
    // Expected @Caja value: "1" when the key is absent, and empty when the key is present but has
    // no value or no later ';'.
    const char* caja;
    // Keys the reader should report as having no ';' after them, listed in ClavesLineaComandos
    // order rather than the order they appear in the line.
    QStringList sinPuntoYComa;
};

// gtest prints a failing parameter through this overload; printing only the name avoids dumping
// every char pointer in the struct.
void PrintTo(const CasoLinea& c, std::ostream* os) { *os << c.nombre; }

class LecturaDeLinea : public ::testing::TestWithParam<CasoLinea> {};

// Each field is compared on its own, so a failure names the exact key that was misread.
TEST_P(LecturaDeLinea, DaCadaClaveSuValor) {
    const CasoLinea& c = GetParam();
    const ParametrosLinea p = LeerLineaComandos(T(c.linea));
    EXPECT_EQ(p.parametroAdicional, T(c.parametroAdicional));
    EXPECT_EQ(p.menu, T(c.menu));
    EXPECT_EQ(p.servidor, T(c.servidor));
    EXPECT_EQ(p.baseDeDatos, T(c.base));
    EXPECT_EQ(p.usuario, T(c.usuario));
    EXPECT_EQ(p.password, T(c.password));
    EXPECT_EQ(p.usuarioLogeado, T(c.usuarioLogeado));
    EXPECT_EQ(p.caja, T(c.caja));
    EXPECT_EQ(p.sinPuntoYComa, c.sinPuntoYComa);
}

// Some rules these rows pin down. "@Password==a=b=;" gives "ab" because every '=' is removed.
// "@UsuarioLogeado=pepe;@Usuario=sa;" gives usuario "Logeadopepe" because the case-insensitive
// search for "@Usuario" first matches inside "@UsuarioLogeado". "@Server=uno;@Server=dos;" keeps
// "uno". A key with no ';' later in the line gets an empty value, except @ParametroAdicional.
const CasoLinea kCasosLinea[] = {
    {"linea_vacia", "", "", "", "", "", "", "", "", "1", {}},
    {"todas_las_claves_en_orden",
     "@ParametroAdicional=X1;@Menu=M;@Server=srv;@DbName=db;@Usuario=sa;@Password=pw;@UsuarioLogeado=juan;@Caja=4;",
     "X1", "M", "srv", "db", "sa", "pw", "juan", "4", {}},
    {"claves_en_otro_orden", "@Caja=2;@Password=pw;@DbName=db;@Server=srv;@Usuario=sa;", "", "", "srv", "db", "sa",
     "pw", "", "2", {}},
    {"claves_sin_distinguir_mayusculas", "@SERVER=srv;@dbname=db;@uSuArIo=sa;@PASSWORD=Pw;@caja=7;", "", "", "srv",
     "db", "sa", "Pw", "", "7", {}},
    {"igual_y_blancos_alrededor_del_valor", "@Server =  srv ; @DbName= db;@Usuario = sa ;@Caja=  9  ;", "", "", "srv",
     "db", "sa", "", "", "9", {}},
    {"cada_igual_se_quita", "@Password==a=b=;", "", "", "", "", "", "ab", "", "1", {}},
    {"valor_sin_igual", "@Server srv;", "", "", "srv", "", "", "", "", "1", {}},
    {"blancos_dentro_del_valor_se_conservan", "@ParametroAdicional= dos  palabras ;", "dos  palabras", "", "", "",
     "", "", "", "1", {}},
    {"usuario_logeado_antes_que_usuario", "@UsuarioLogeado=pepe;@Usuario=sa;", "", "", "", "", "Logeadopepe", "",
     "pepe", "1", {}},
    {"usuario_antes_que_usuario_logeado", "@Usuario=sa;@UsuarioLogeado=pepe;", "", "", "", "", "sa", "", "pepe", "1",
     {}},
    {"la_primera_aparicion_gana", "@Server=uno;@Server=dos;", "", "", "uno", "", "", "", "", "1", {}},
    {"caja_al_final_sin_punto_y_coma_queda_vacia", "@Server=srv;@Caja=5", "", "", "srv", "", "", "", "", "",
     {T("@Caja")}},
    {"caja_vacia_con_punto_y_coma", "@Caja=;", "", "", "", "", "", "", "", "", {}},
    {"clave_sin_punto_y_coma_no_toma_valor", "@Server=srv;@DbName=db", "", "", "srv", "", "", "", "", "1",
     {T("@DbName")}},
    {"un_punto_y_coma_anterior_a_la_clave_no_cuenta", "@DbName=db;@Usuario=sa", "", "", "", "db", "", "", "", "1",
     {T("@Usuario")}},
    {"parametro_adicional_sin_punto_y_coma_toma_19_caracteres", "@ParametroAdicional=ABCDEFGHIJKLMNOPQRSTUVWXY",
     "ABCDEFGHIJKLMNOPQR", "", "", "", "", "", "", "1", {T("@ParametroAdicional")}},
    {"parametro_adicional_corto_sin_punto_y_coma", "@ParametroAdicional= abc", "abc", "", "", "", "", "", "", "1",
     {T("@ParametroAdicional")}},
    {"parametro_adicional_sin_punto_y_coma_alcanza_otra_clave", "@ParametroAdicional=12 @Caja=3", "12 @Caja3", "",
     "", "", "", "", "", "", {T("@ParametroAdicional"), T("@Caja")}},
    {"faltas_de_punto_y_coma_en_el_orden_de_lectura", "@Caja=1 @Server=x @ParametroAdicional=y", "y", "", "", "", "",
     "", "", "", {T("@ParametroAdicional"), T("@Server"), T("@Caja")}},
    {"servidor_oracle_conserva_el_numeral", "@Server=#ORCL;@DbName=VENTAS;", "", "", "#ORCL", "VENTAS", "", "", "",
     "1", {}},
    {"menu_se_lee", "@Menu=Liquidaciones;", "", "Liquidaciones", "", "", "", "", "", "1", {}},
    {"texto_ajeno_entre_claves", "corvan.exe /x @Server=srv; basura @DbName=db;", "", "", "srv", "db", "", "", "",
     "1", {}},
    {"servidor_con_prefijo_y_puerto_llega_entero", "@Server=tcp/host:1433;", "", "", "tcp/host:1433", "", "", "", "",
     "1", {}},
};

// The generator turns each nombre into the test name, so every nombre must be unique and made only
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, LecturaDeLinea, ::testing::ValuesIn(kCasosLinea),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---- Server name -------------------------------------------------------------

struct CasoServidor {
    const char* nombre;
    const char* servidor;
    const char* esperado;
};

void PrintTo(const CasoServidor& c, std::ostream* os) { *os << c.nombre; }

class NormalizacionDeServidor : public ::testing::TestWithParam<CasoServidor> {};

// Only NormalizarServidor is exercised here; the command-line reader plays no part.
TEST_P(NormalizacionDeServidor, QuitaPrefijoYPuerto) {
    EXPECT_EQ(NormalizarServidor(T(GetParam().servidor)), T(GetParam().esperado));
}

// The rows show the order of the two cuts. First, everything up to and including the first '/' is
// dropped. Then everything from the first ':' is dropped. So "a:1/b" loses "a:1/" and gives "b",
// and "host/" gives "". Backslashes and blanks pass through untouched, so "p/ host :1" gives "
// host ".
const CasoServidor kCasosServidor[] = {
    {"vacio", "", ""},
    {"solo_nombre", "srv", "srv"},
    {"prefijo_host_y_puerto", "tcp/host:1433", "host"},
    {"solo_prefijo", "tcp/host", "host"},
    {"solo_puerto", "host:1433", "host"},
    {"instancia_con_barra_invertida", "host\\SQLEXPRESS", "host\\SQLEXPRESS"},
    {"corta_en_la_primera_barra", "a/b/c", "b/c"},
    {"corta_en_los_primeros_dos_puntos", "host:1:2", "host"},
    {"dos_puntos_antes_de_la_barra", "a:1/b", "b"},
    {"barra_al_principio", "/host", "host"},
    {"barra_al_final", "host/", ""},
    {"solo_puerto_sin_nombre", ":1433", ""},
    {"blancos_no_se_quitan", "p/ host :1", " host "},
};

INSTANTIATE_TEST_SUITE_P(Casos, NormalizacionDeServidor, ::testing::ValuesIn(kCasosServidor),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---- Server rules and login prompt ---------------------------------------------

struct CasoPeticion {
    const char* nombre;
    const char* linea;
    const char* servidor;
    const char* cadena;
    // Whether the caller must still show the login prompt.
    bool pedirLogin;
};

void PrintTo(const CasoPeticion& c, std::ostream* os) { *os << c.nombre; }

class PeticionDeConexion : public ::testing::TestWithParam<CasoPeticion> {};

// Usuario, base and password are expected to pass unchanged from the parsed line into the request;
// only the server is rewritten.
TEST_P(PeticionDeConexion, AplicaLasReglasDelServidor) {
    const CasoPeticion& c = GetParam();
    const ParametrosLinea p = LeerLineaComandos(T(c.linea));
    const PeticionConexion r = PrepararConexion(p);
    EXPECT_EQ(r.servidor, T(c.servidor));
    EXPECT_EQ(r.cadena, T(c.cadena));
    EXPECT_EQ(r.pedirLogin, c.pedirLogin);
    EXPECT_EQ(r.usuario, p.usuario);
    EXPECT_EQ(r.baseDeDatos, p.baseDeDatos);
    EXPECT_EQ(r.password, p.password);
}

// A prompt is asked for when usuario is empty or the server is empty once a leading '#' is
// dropped. This check happens before the prefix and port are cut: "tcp/" still avoids the prompt,
// while "#" alone asks for it. A leading '#', counted after the reader's trimming, is the only
// thing that fills cadena from base, usuario and password; "a#b" leaves it empty.
const CasoPeticion kCasosPeticion[] = {
    {"linea_vacia_pide_login", "", "", "", true},
    {"servidor_y_usuario_no_piden_login", "@Server=srv;@Usuario=sa;", "srv", "", false},
    {"sin_usuario_pide_login", "@Server=srv;@DbName=db;", "srv", "", true},
    {"sin_servidor_pide_login", "@Usuario=sa;", "", "", true},
    {"usuario_sin_punto_y_coma_pide_login", "@Server=srv;@Usuario=sa", "srv", "", true},
    {"prefijo_y_puerto_se_quitan", "@Server=tcp/host:1433;@Usuario=sa;", "host", "", false},
    // The prompt is decided on the server before it is normalized.
    {"servidor_que_se_vacia_al_normalizar_no_pide_login", "@Server=tcp/;@Usuario=sa;", "", "", false},
    {"numeral_marca_oracle", "@Server=#ORCL;@DbName=VENTAS;@Usuario=sa;@Password=pw;", "ORCL",
     "Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=sa;Password=pw;", false},
    {"numeral_tras_blancos_marca_oracle", "@Server=  #ORCL ;@DbName=VENTAS;@Usuario=sa;", "ORCL",
     "Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=sa;Password=;", false},
    {"oracle_con_prefijo_y_puerto", "@Server=#pre/orahost:1521;@DbName=VENTAS;@Usuario=sa;@Password=pw;", "orahost",
     "Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=sa;Password=pw;", false},
    {"numeral_solo_pide_login", "@Server=#;@DbName=VENTAS;@Usuario=sa;", "",
     "Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=sa;Password=;", true},
    {"numeral_que_no_encabeza_no_es_oracle", "@Server=a#b;@Usuario=sa;", "a#b", "", false},
};

INSTANTIATE_TEST_SUITE_P(Casos, PeticionDeConexion, ::testing::ValuesIn(kCasosPeticion),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---- Fuzzing -----------------------------------------------------------------

// Random lines made of the keys (in random case), ";", "=", blanks and noise.
QString LineaAlAzar(std::mt19937& azar) {
    // The noise includes fragments such as "@Usu" and "Logeado" that can combine with other pieces
    // into whole or partial keys. It also includes non-ASCII letters, a tab and quotes, to test
    // case-insensitive matching and odd characters.
    static const QStringList ruido{T("a"), T("Z"), T("9"), T("#"), T("/"), T(":"), T("@"), T("ñ"), T("\t"),
                                   T("@Usu"), T("Logeado"), T("ſ"), T("'"), T("\"")};
    // The keys come from the same list the reader uses, so the fuzzer follows that list if it
    // changes.
    const QStringList& claves = ClavesLineaComandos();
    // From 0 to 24 pieces, so the empty line is generated too.
    std::uniform_int_distribution<int> largo(0, 24);
    // Ten classes weight the pieces: 0-2 insert a key (30%), 3-4 a ';' (20%), 5 a '=' (10%), 6
    // blanks (10%) and 7-9 noise (30%).
    std::uniform_int_distribution<int> clase(0, 9);
    QString linea;
    const int piezas = largo(azar);
    for (int i = 0; i < piezas; ++i) {
        switch (clase(azar)) {
            case 0:
            case 1:
            case 2: {
                QString clave = claves[std::uniform_int_distribution<int>(0, claves.size() - 1)(azar)];
                // Each character has its case flipped with probability one half, so lookups must
                // ignore case.
                for (QChar& ch : clave)
                    if (azar() % 2) ch = ch.isUpper() ? ch.toLower() : ch.toUpper();
                linea += clave;
                break;
            }
            case 3:
            case 4: linea += QLatin1Char(';'); break;
            case 5: linea += QLatin1Char('='); break;
            case 6: linea += QString(std::uniform_int_distribution<int>(1, 3)(azar), QLatin1Char(' ')); break;
            default: linea += ruido[std::uniform_int_distribution<int>(0, ruido.size() - 1)(azar)]; break;
        }
    }
    return linea;
}

TEST(LecturaDeLineaAlAzar, NuncaFallaYMantieneSusInvariantes) {
    // A fixed seed makes every run produce the same lines; SCOPED_TRACE prints the line that
    // failed.
    std::mt19937 azar(20240315);
    for (int n = 0; n < 20000; ++n) {
        const QString linea = LineaAlAzar(azar);
        SCOPED_TRACE(linea.toStdString());
        const ParametrosLinea p = LeerLineaComandos(linea);
        // Since the reader removes every '=', any value taken from the line must appear in this
        // copy with no '='.
        const QString sinIgual = QString(linea).remove(QLatin1Char('='));
        const QList<std::pair<QString, QString>> valores{
            {T("@ParametroAdicional"), p.parametroAdicional}, {T("@Menu"), p.menu},
            {T("@Server"), p.servidor},                       {T("@DbName"), p.baseDeDatos},
            {T("@Usuario"), p.usuario},                       {T("@Password"), p.password},
            {T("@UsuarioLogeado"), p.usuarioLogeado},         {T("@Caja"), p.caja}};
        for (const auto& [clave, valor] : valores) {
            SCOPED_TRACE(clave.toStdString());
            // The reader removes '=', stops at ';' and trims, so no value may keep any of these.
            EXPECT_FALSE(valor.contains(QLatin1Char('=')));
            EXPECT_FALSE(valor.contains(QLatin1Char(';')));
            EXPECT_FALSE(valor.startsWith(QLatin1Char(' ')) || valor.endsWith(QLatin1Char(' ')));
            // The first case-insensitive match decides, just as the first occurrence of a key wins
            // in the reader. A key counts as missing its ';' when no ';' follows that match.
            const int pos = linea.indexOf(clave, 0, Qt::CaseInsensitive);
            const bool presente = pos >= 0;
            const bool sinPyC = presente && linea.indexOf(QLatin1Char(';'), pos + clave.size()) < 0;
            EXPECT_EQ(p.sinPuntoYComa.contains(clave), sinPyC);
            // An absent key yields an empty value, except @Caja, which defaults to "1".
            if (!presente) {
                EXPECT_EQ(valor, clave == T("@Caja") ? T("1") : QString());
            } else if (!sinPyC || clave == T("@ParametroAdicional")) {
                EXPECT_TRUE(sinIgual.contains(valor));
            } else {
                EXPECT_EQ(valor, QString());
            }
        }
        // Without a ';' the reader takes at most the 19 characters after the key, then removes '='
        // and trims. For example, "=ABCDEFGHIJKLMNOPQR" gives 18 letters.
        if (p.sinPuntoYComa.contains(T("@ParametroAdicional"))) {
            EXPECT_LE(p.parametroAdicional.size(), 19);
        }
        // The keys are listed in the order they are read, each once.
        QStringList enOrden = ClavesLineaComandos();
        // Filtering the full key list down to the reported keys must reproduce the report exactly.
        // That means the report follows key order and lists no key twice.
        enOrden.removeIf([&](const QString& k) { return !p.sinPuntoYComa.contains(k); });
        EXPECT_EQ(p.sinPuntoYComa, enOrden);

        const PeticionConexion c = PrepararConexion(p);
        // The port is cut at the first ':', so no ':' can survive normalization.
        EXPECT_FALSE(c.servidor.contains(QLatin1Char(':')));
        // cadena is non-empty exactly when the parsed server starts with '#'.
        EXPECT_EQ(c.cadena.isEmpty(), !p.servidor.startsWith(QLatin1Char('#')));
        if (p.usuario.isEmpty()) {
            EXPECT_TRUE(c.pedirLogin);
        }
        // Stopping at the first failing line keeps one bad input from repeating its failures
        // across thousands of iterations.
        if (HasFailure()) return;
    }
}

}  // namespace

namespace {

// The line without its password, as it is stored and shown: the whole value
// goes, up to the next key, even when it holds ";" (the reader takes only
// its first part, but all of it is the operator's secret).
TEST(LineaSinPassword, QuitaElValorEnteroHastaLaClaveSiguiente) {
    // Each case pairs a stored line with the form expected after the password is removed.
    const struct {
        const char* linea;
        const char* esperada;
    } casos[] = {
        {"@Usuario=SA;@Password=Secreto99;@Caja=1;", "@Usuario=SA;@Password=;@Caja=1;"},
        {"@Usuario=SA;@Password=Pw;9=Zq'Ñ!7731;@Caja=1;", "@Usuario=SA;@Password=;@Caja=1;"},
        {"@Usuario=SA;@Password=Pw;9=Zq'Ñ!7731;", "@Usuario=SA;@Password=;"},
        {"@Password=Pw;9=Zq;@usuariologeado=X;", "@Password=;@usuariologeado=X;"},
        {"@Usuario=SA;@Password=SinFin", "@Usuario=SA;@Password="},
        {"@Usuario=SA;@Caja=1;", "@Usuario=SA;@Caja=1;"},
    };
    // The rows show that the ';' before the next key is kept and that the next key is found
    // regardless of case. A value with no following key is cut to the end of the line, and a line
    // with no @Password comes back unchanged.
    for (const auto& c : casos) EXPECT_EQ(LineaSinPassword(QString::fromUtf8(c.linea)), QString::fromUtf8(c.esperada)) << c.linea;
}

}  // namespace
