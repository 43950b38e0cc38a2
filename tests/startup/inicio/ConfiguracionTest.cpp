// The configuration store on both engines: reading a key from the main and
// the statistics databases, the failure dialog and its answers, writing a
// key to the statistics database, and the settings start-up loads.
#include "EscenaInicio.h"

#include "ModGlobal.h"
#include "OperadorGuionado.h"

#include <gtest/gtest.h>

using namespace corvan;
using namespace corvan::prueba;

namespace {

// Converts a UTF-8 literal to QString, so expectations compare with the program's QString values
// and not with raw bytes.
QString T(const char* s) { return QString::fromUtf8(s); }

// A program started on fresh databases, both connections open.
class Configuracion : public ::testing::TestWithParam<Backend> {
protected:
    // Every test starts from a program whose start-up returned Continuar with its statistics
    // connection open. The ASSERTs end SetUp early otherwise, so no test body runs against a
    // half-started program. The two connections opened here belong to the test and not to
    // ModGlobal, so rows written through them are what the code under test has to find on its own.
    void SetUp() override {
        escena_ = std::make_unique<EscenaInicio>(GetParam());
        ASSERT_TRUE(escena_->Lista()) << escena_->Error().toStdString();
        g_ = escena_->Crear(escena_->Linea());
        ASSERT_EQ(g_->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
        ASSERT_TRUE(g_->Estadisticas().Conectado());
        principal_ = escena_->ConectarPrincipal();
        estadisticas_ = escena_->ConectarEstadisticas();
        // Start-up stored the time-out; these tests look at their own keys.
        Ejecutar(*estadisticas_, T("DELETE FROM TA_CONFIGURACION"));
    }

    // Inesperados must be zero after every test, so any dialog the test did not script with
    // Responder fails it even when the test body passed.
    void TearDown() override {
        if (escena_) {
            EXPECT_EQ(escena_->operador.Inesperados(), 0);
        }
    }

    // Each row comes back as "CLAVE|VALOR|VALORAUX|GRUPO|POLITICANEGOCIO", sorted by key, with
    // null columns as "<null>" (see Filas), so one comparison covers the whole table.
    QStringList FilasConfiguracion(DataAccess& da) {
        return Filas(da, T("SELECT CLAVE, VALOR, VALORAUX, GRUPO, POLITICANEGOCIO FROM TA_CONFIGURACION ORDER BY CLAVE"));
    }

    std::unique_ptr<EscenaInicio> escena_;
    std::unique_ptr<ModGlobal> g_;
    std::unique_ptr<DataAccess> principal_;
    std::unique_ptr<DataAccess> estadisticas_;
};

// ---- Reading ---------------------------------------------------------------------------

TEST_P(Configuracion, CfgRecortaLaClaveYDevuelveValorYValorAux) {
    // The key is stored in upper case and looked up in mixed case with blanks around it. Cfg trims
    // and matches it, but the value keeps its own blanks: " v1 " comes back unchanged.
    Ejecutar(*principal_, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('CLAVEPRUEBA', ' v1 ', 'a1')"));
    QString aux;
    EXPECT_EQ(g_->Cfg(T("  ClavePrueba  "), &aux), T(" v1 "));
    EXPECT_EQ(aux, T("a1"));
    EXPECT_TRUE(escena_->operador.Dialogos().isEmpty());
}

// A null VALOR gives a null QString, not the single blank of an absent key, and it still clears
// valorAux.
TEST_P(Configuracion, CfgConValorNuloDevuelveTextoVacioNoUnBlanco) {
    Ejecutar(*principal_, T("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('NULA')"));
    QString aux = T("previo");
    EXPECT_EQ(g_->Cfg(T("NULA"), &aux), QString());
    EXPECT_EQ(aux, QString());
}

// An absent key gives " " (one blank), not an empty text, and clears valorAux. The call without
// the pointer gives the same result, so valorAux is optional.
TEST_P(Configuracion, CfgDeUnaClaveAusenteDevuelveUnBlancoYVaciaValorAux) {
    QString aux = T("previo");
    EXPECT_EQ(g_->Cfg(T("NO_ESTA"), &aux), T(" "));
    EXPECT_EQ(aux, QString());
    EXPECT_EQ(g_->Cfg(T("NO_ESTA")), T(" "));
    EXPECT_TRUE(escena_->operador.Dialogos().isEmpty());
}

// A closed main connection gives an empty text with no dialog and leaves valorAux as it was. An
// absent key, by contrast, clears it.
TEST_P(Configuracion, CfgConLaConexionCerradaDevuelveVacioSinTocarValorAux) {
    g_->Datos().Conexion()->Close();
    QString aux = T("previo");
    EXPECT_EQ(g_->Cfg(T("CANTIDADDECIMALES"), &aux), QString());
    EXPECT_EQ(aux, T("previo"));
    EXPECT_TRUE(escena_->operador.Dialogos().isEmpty());
}

// Each key is inserted into one database only. Reading it through the other routine gives the
// absent-key blank, so Cfg reads only the main database and CfgTQ only the statistics one.
TEST_P(Configuracion, CfgYCfgTQLeenCadaUnoSuBase) {
    Ejecutar(*principal_, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SOLOPRINCIPAL', 'p')"));
    Ejecutar(*estadisticas_, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('SOLOESTADISTICAS', 'e', 'x')"));
    QString aux;
    EXPECT_EQ(g_->CfgTQ(T(" SoloEstadisticas "), &aux), T("e"));
    EXPECT_EQ(aux, T("x"));
    EXPECT_EQ(g_->CfgTQ(T("SOLOPRINCIPAL")), T(" "));
    EXPECT_EQ(g_->Cfg(T("SOLOESTADISTICAS")), T(" "));
    EXPECT_EQ(g_->Cfg(T("SOLOPRINCIPAL")), T("p"));
}

// The quote in the key is handled as data: "o'brien" finds the row stored as O'BRIEN, and a key
// shaped like an SQL condition is looked up as plain text and finds no row. A key written with a
// quote through GrabaCfgTQ then reads back through CfgTQ in upper case.
TEST_P(Configuracion, UnaClaveConComillaSeLeeYSeGrabaComoTexto) {
    Ejecutar(*principal_, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('O''BRIEN', 'irlandes')"));
    EXPECT_EQ(g_->Cfg(T("o'brien")), T("irlandes"));
    EXPECT_EQ(g_->Cfg(T("x' OR '1'='1")), T(" "));

    g_->GrabaCfgTQ(T("d'artagnan"), Valor(T("mosquetero")), QString(), false, T("g"), true);
    EXPECT_EQ(g_->CfgTQ(T("D'ARTAGNAN")), T("mosquetero"));
    EXPECT_TRUE(escena_->operador.Dialogos().isEmpty());
}

// A failed read asks the operator; only "ignore" lets it go on (and find no
// row); retry and abort end it with "" and leave valorAux alone.
struct CasoFallo {
    // "Cfg" or "CfgTQ"; the loop compares it as text to choose the call.
    const char* rutina;
    // The scripted answer to the failure dialog, one of the Respuesta values.
    int respuesta;
    // " " when Ignorar lets the read go on and find no row; "" when the answer ends the read.
    const char* resultado;
    // "previo" means valorAux was left untouched; "" means it was cleared.
    const char* aux;
};

// Each case clears the operator, queues exactly one answer, and points TablaConfiguracion at a
// table that does not exist, so the query itself fails on both engines.
TEST_P(Configuracion, UnaLecturaFallidaPreguntaYSoloIgnorarSigue) {
    const CasoFallo casos[] = {
        {"Cfg", Respuesta::Ignorar, " ", ""},      {"Cfg", Respuesta::Abortar, "", "previo"},
        {"Cfg", Respuesta::Reintentar, "", "previo"}, {"CfgTQ", Respuesta::Ignorar, " ", ""},
        {"CfgTQ", Respuesta::Abortar, "", "previo"},  {"CfgTQ", Respuesta::Reintentar, "", "previo"},
    };
    for (const CasoFallo& c : casos) {
        // Names the routine and the answer's number, so a failure shows which of the six cases it
        // came from.
        SCOPED_TRACE(std::string(c.rutina) + " " + std::to_string(c.respuesta));
        escena_->operador.Limpiar();
        escena_->operador.Responder(c.respuesta);
        g_->TablaConfiguracion = T("TABLA_QUE_NO_EXISTE");
        QString aux = T("previo");
        // Chooses between the two routines by the case's text.
        const QString r = T(c.rutina) == T("Cfg") ? g_->Cfg(T("CLAVE"), &aux) : g_->CfgTQ(T("CLAVE"), &aux);
        EXPECT_EQ(r, T(c.resultado));
        EXPECT_EQ(aux, T(c.aux));
        // One dialog (retry does not read again), abort/retry/ignore, named
        // after the routine.
        ASSERT_EQ(escena_->operador.Dialogos().size(), 1);
        const auto& d = escena_->operador.Dialogos()[0];
        EXPECT_EQ(d.botones, BotonesMensaje::AbortarReintentarIgnorar);
        // The title must contain " - Cfg " or " - CfgTQ " with the blanks around it, so a CfgTQ
        // dialog does not also pass as a Cfg one.
        EXPECT_TRUE(d.titulo.contains(T(" - ") + T(c.rutina) + T(" "))) << d.titulo.toStdString();
        EXPECT_FALSE(d.texto.contains(escena_->Password()));
        // Zero pending answers shows that the one queued answer was used.
        EXPECT_EQ(escena_->operador.RespuestasPendientes(), 0);
    }
}

TEST_P(Configuracion, ElAvisoDeUnaLecturaFallidaNoMuestraLaClaveDeLaLinea) {
    // The engine names the missing table, which here holds the password the
    // command line gave.
    for (const char* rutina : {"Cfg", "CfgTQ"}) {
        SCOPED_TRACE(rutina);
        escena_->operador.Limpiar();
        escena_->operador.Responder(Respuesta::Abortar);
        // The table name is "X" followed by the password. An error text that quotes the table
        // would therefore carry the password.
        g_->TablaConfiguracion = T("X") + escena_->Password();
        const QString r = T(rutina) == T("Cfg") ? g_->Cfg(T("CLAVE")) : g_->CfgTQ(T("CLAVE"));
        EXPECT_EQ(r, QString());
        ASSERT_EQ(escena_->operador.Dialogos().size(), 1);
        EXPECT_FALSE(escena_->operador.Dialogos()[0].texto.contains(escena_->Password()))
            << escena_->operador.Dialogos()[0].texto.toStdString();
        EXPECT_FALSE(escena_->operador.Dialogos()[0].titulo.contains(escena_->Password()));
    }
}

// A table name made only of blanks is replaced before the query, and the replacement is written
// back to the member, so later reads also use TA_CONFIGURACION.
TEST_P(Configuracion, UnaTablaEnBlancoSeLlamaTA_CONFIGURACION) {
    Ejecutar(*principal_, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K', 'v')"));
    g_->TablaConfiguracion = T("   ");
    EXPECT_EQ(g_->Cfg(T("K")), T("v"));
    EXPECT_EQ(g_->TablaConfiguracion, T("TA_CONFIGURACION"));
}

// ---- Writing -----------------------------------------------------------------------------

TEST_P(Configuracion, GrabaCfgTQCreaLaClaveRecortadaYEnMayusculas) {
    // The first call trims and upper-cases the key and trims the value and aux (" valor " becomes
    // "valor"). Its fourth argument, true, is stored as "Verdadero". The second call passes false
    // as the last argument, and its " con blancos " keeps its blanks. A number is stored as its
    // text, "42". A null aux stays null.
    g_->GrabaCfgTQ(T("  nueva  "), Valor(T(" valor ")), T(" aux "), true, T("Grupo1"), true);
    g_->GrabaCfgTQ(T("cruda"), Valor(T(" con blancos ")), QString(), false, T("g"), false);
    g_->GrabaCfgTQ(T("numero"), Valor(42), QString(), false, T("g"), false);
    EXPECT_EQ(FilasConfiguracion(*estadisticas_), (QStringList{T("CRUDA| con blancos |<null>|g|Falso"),
                                                          T("NUEVA|valor|aux|Grupo1|Verdadero"),
                                                          T("NUMERO|42|<null>|g|Falso")}));
    EXPECT_TRUE(escena_->operador.Dialogos().isEmpty());
}

// The first write passes no aux, so "auxviejo" survives, while the group becomes g1 and the stored
// '1' becomes Falso. The second write, with aux " aux2 " and true, stores the trimmed aux and
// Verdadero. Each write leaves a single row.
TEST_P(Configuracion, GrabaCfgTQReemplazaLaFilaYConservaValorAuxSiNoSeLaDa) {
    Ejecutar(*estadisticas_, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX, GRUPO, POLITICANEGOCIO) "
                               "VALUES ('EXISTE', 'viejo', 'auxviejo', 'g0', '1')"));
    g_->GrabaCfgTQ(T("existe"), Valor(T("nuevo")), QString(), false, T("g1"), true);
    EXPECT_EQ(FilasConfiguracion(*estadisticas_), QStringList{T("EXISTE|nuevo|auxviejo|g1|Falso")});

    g_->GrabaCfgTQ(T("EXISTE"), Valor(T("otro")), T(" aux2 "), true, T("g2"), true);
    EXPECT_EQ(FilasConfiguracion(*estadisticas_), QStringList{T("EXISTE|otro|aux2|g2|Verdadero")});
}

TEST_P(Configuracion, GrabaCfgTQBuscaLaClaveSinRecortar) {
    // " existe" finds no row; the new row would repeat the key "EXISTE" and
    // the write fails silently.
    Ejecutar(*estadisticas_, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('EXISTE', 'viejo')"));
    g_->GrabaCfgTQ(T(" existe"), Valor(T("nuevo")), QString(), false, T("g"), true);
    // All five columns are exactly as inserted, with group and flag still null, so nothing reached
    // the existing row.
    EXPECT_EQ(FilasConfiguracion(*estadisticas_), QStringList{T("EXISTE|viejo|<null>|<null>|<null>")});
    EXPECT_TRUE(escena_->operador.Dialogos().isEmpty());
}

TEST_P(Configuracion, GrabaCfgTQSinConexionNoHaceNiDiceNada) {
    // Closes the statistics connection held by ModGlobal. The test's own connection still works
    // and finds the table empty afterwards.
    g_->Estadisticas().Conexion()->Close();
    g_->GrabaCfgTQ(T("NUEVA"), Valor(T("v")), QString(), false, T("g"), true);
    EXPECT_TRUE(FilasConfiguracion(*estadisticas_).isEmpty());
    EXPECT_TRUE(escena_->operador.Dialogos().isEmpty());
}

// Runs every TEST_P of this fixture once per engine; NombreBackend gives each instance its suffix.
INSTANTIATE_TEST_SUITE_P(Motores, Configuracion, ::testing::Values(Backend::SQLite, Backend::Postgres),
                         [](const auto& info) { return NombreBackend(info.param); });

// ---- Settings loaded at start-up --------------------------------------------------------

struct CasoCarga {
    // The suffix of the test's name.
    const char* nombre;
    const char* usuario;           // UsuarioLogeado
    const char* filaUsuario;       // VALUES of TA_USUARIOS (NOMBRE, UNEGOCIO), nullptr: none
    const char* cantidadDecimales;  // VALOR stored, nullptr: no row
    const char* utilizarFechaDia;  // VALOR stored, nullptr: no row
    // " " when there is no row (Cfg's absent-key blank); "" when the row holds NULL.
    const char* esperadoDecimales;
    // "   1" whenever the user has no row or a null or empty unit; otherwise the stored text with
    // its blanks, for example "  12".
    const char* esperadoUNegocio;
    // True only for "SI" in any letter case with no blanks around it.
    bool esperadoFechaDia;
};

// A cantidadDecimales of "" is not stored as empty: the guardar lambda writes NULL for it, which
// is why that case expects "" and not " ".
const CasoCarga kCasosCarga[] = {
    {"nada_guardado", "perez", nullptr, nullptr, nullptr, " ", "   1", false},
    {"todo_guardado", "perez", "('perez', '  12')", "3", "SI", "3", "  12", true},
    {"usuario_con_comilla", "o'hara", "('o''hara', '7')", nullptr, nullptr, " ", "7", false},
    {"usuario_sin_fila_tiene_unidad_1", "perez", "('gomez', '12')", nullptr, nullptr, " ", "   1", false},
    {"unidad_nula_es_1", "perez", "('perez', NULL)", nullptr, nullptr, " ", "   1", false},
    {"unidad_vacia_es_1", "perez", "('perez', '')", nullptr, nullptr, " ", "   1", false},
    {"si_en_minusculas_cuenta", "perez", nullptr, nullptr, "si", " ", "   1", true},
    {"si_con_blanco_delante_no_cuenta", "perez", nullptr, nullptr, " SI", " ", "   1", false},
    {"si_con_blanco_detras_no_cuenta", "perez", nullptr, nullptr, "SI ", " ", "   1", false},
    {"no_no_cuenta", "perez", nullptr, nullptr, "NO", " ", "   1", false},
    {"decimales_nulos_son_texto_vacio", "perez", nullptr, "", nullptr, "", "   1", false},
};

// Lets gtest print a failing parameter by its name instead of the struct's raw bytes.
void PrintTo(const CasoCarga& c, std::ostream* os) { *os << c.nombre; }

// The parameter pairs an engine with a case; every pair builds its own scene because the rows
// differ from case to case.
class CargaDeConfiguracion : public ::testing::TestWithParam<std::tuple<Backend, CasoCarga>> {};

TEST_P(CargaDeConfiguracion, LlenaLasVariablesCompartidas) {
    const auto& [backend, c] = GetParam();
    EscenaInicio escena(backend);
    ASSERT_TRUE(escena.Lista()) << escena.Error().toStdString();
    auto principal = escena.ConectarPrincipal();
    if (c.filaUsuario)
        Ejecutar(*principal, T("INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO) VALUES ") + T(c.filaUsuario));
    // nullptr leaves the key without a row. Non-empty values are quoted by DataAccess::ValorSQL
    // with a single-quote delimiter, as the data layer itself does.
    auto guardar = [&](const char* clave, const char* valor) {
        if (!valor) return;
        // An empty text stands for a null value.
        const QString literal = *valor ? DataAccess::ValorSQL(Valor(T(valor)), T("'")) : T("NULL");
        Ejecutar(*principal, T("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('") + T(clave) + T("', ") + literal +
                                 T(")"));
    };
    guardar("CANTIDADDECIMALES", c.cantidadDecimales);
    guardar("UTILIZARFECHADIA", c.utilizarFechaDia);

    // A full start-up has to succeed first; the reload below then runs on a started program.
    auto g = escena.Crear(escena.Linea());
    ASSERT_EQ(g->IniciarSesion(), ModGlobal::ResultadoInicio::Continuar);
    // Load again for this case's user, over values that show a step that
    // did not run.
    g->UsuarioLogeado = T(c.usuario);
    g->TablaConfiguracion = T("otra");
    g->CantidadDecimales = T("sin cargar");
    g->UNegocioUsuario.clear();
    // Holds the opposite of the expected flag, so a load that never assigns UtilizarFechaDia fails
    // the check.
    g->UtilizarFechaDia = !c.esperadoFechaDia;
    g->CargarConfiguracion();
    // The load writes back "ta_configuracion" in lower case over "otra", unlike the upper-case
    // name that a blank table name gets.
    EXPECT_EQ(g->TablaConfiguracion, T("ta_configuracion"));
    EXPECT_EQ(g->CantidadDecimales, T(c.esperadoDecimales));
    EXPECT_EQ(g->UNegocioUsuario, T(c.esperadoUNegocio));
    EXPECT_EQ(g->UtilizarFechaDia, c.esperadoFechaDia);
    EXPECT_TRUE(escena.operador.Dialogos().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Casos, CargaDeConfiguracion,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::ValuesIn(kCasosCarga)),
                         [](const auto& info) {
                             // Instance names read engine_case, for example the engine's name
                             // followed by "_todo_guardado".
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

}  // namespace
