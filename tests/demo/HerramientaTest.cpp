// The corvan-demo command: its options, and what it leaves on each engine.

#include <gtest/gtest.h>

#include "BasesPrueba.h"
#include "HerramientaDemo.h"

#include <QFileInfo>
#include <QTextStream>
#include <libpq-fe.h>

namespace corvan::demo::prueba {
namespace {

// Checks the demo tool in two layers: LeerOpciones turning a command line into OpcionesDemo, and
// EjecutarDemo building the databases those options describe. The option checks run as one
// parameterised test over a table of argument lists. Each list is marked valid or not, and a valid
// one carries the values it should yield. The SQLite and PostgreSQL tests run the tool, reopen
// what it wrote with AbrirSqlite or AbrirPostgres, and read single values back through Contar.
// Each engine is then run again on the same target, expecting a refusal that names --reemplazar,
// and once more with reemplazar set, expecting fresh data.
struct CasoOpciones {
    const char* nombre;
    QStringList argumentos;
    bool valido;
    // For a valid line: what it gives.
    bool postgres = false;
    // Zero is only a placeholder for rejected lines; every valid case sets its own scale.
    int escala = 0;
    // These two defaults are what LeerOpciones must give when --carpeta or --base is absent, as
    // the first and third cases rely on.
    const char* carpeta = ".";
    const char* base = "CORVAN";
    bool reemplazar = false;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const CasoOpciones& c, std::ostream* os) { *os << c.nombre; }

// Options may come in any order and the engine name is matched regardless of case. Scales 1, 3 and
// 100 pass while 0, 1001 and non-numbers fail. A SQLite base name may not hold a folder, and the
// base may not equal the statistics name written in another case.
const std::vector<CasoOpciones> kCasosOpciones = {
    {"sqlite_con_valores_por_omision", {"--motor", "sqlite", "--escala", "1"}, true, false, 1},
    {"postgres_con_todo",
     {"--motor", "postgres", "--escala", "100", "--carpeta", "/tmp/x", "--base", "DEMO", "--reemplazar"},
     true, true, 100, "/tmp/x", "DEMO", true},
    {"motor_en_mayusculas", {"--escala", "3", "--motor", "SQLite"}, true, false, 3},
    {"falta_el_motor", {"--escala", "1"}, false},
    {"falta_la_escala", {"--motor", "sqlite"}, false},
    {"motor_desconocido", {"--motor", "oracle", "--escala", "1"}, false},
    {"escala_cero", {"--motor", "sqlite", "--escala", "0"}, false},
    {"escala_no_numerica", {"--motor", "sqlite", "--escala", "diez"}, false},
    {"escala_excesiva", {"--motor", "sqlite", "--escala", "1001"}, false},
    {"opcion_sin_valor", {"--motor", "sqlite", "--escala"}, false},
    {"opcion_desconocida", {"--motor", "sqlite", "--escala", "1", "--rapido"}, false},
    {"nombre_sqlite_con_carpeta", {"--motor", "sqlite", "--escala", "1", "--base", "../CORVAN"}, false},
    {"misma_base_para_ambas", {"--motor", "sqlite", "--escala", "1", "--base", "tq_estadisticas"}, false},
};

class OpcionesHerramienta : public ::testing::TestWithParam<CasoOpciones> {};

TEST_P(OpcionesHerramienta, SeLeenORechazan) {
    const CasoOpciones& c = GetParam();
    OpcionesDemo o;
    QString error;
    const bool ok = LeerOpciones(c.argumentos, &o, &error);
    // On a mismatch the parser's own message is printed, which shows why a line was accepted or
    // refused.
    ASSERT_EQ(ok, c.valido) << error.toStdString();
    if (!ok) {
        // Every refusal must explain itself; an empty message counts as a failure.
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    EXPECT_EQ(o.postgres, c.postgres);
    EXPECT_EQ(o.escala, c.escala);
    EXPECT_EQ(o.carpeta, QString::fromLatin1(c.carpeta));
    EXPECT_EQ(o.base, QString::fromLatin1(c.base));
    EXPECT_EQ(o.reemplazar, c.reemplazar);
    // No case sets the statistics name, so each valid line must leave it at this default.
    EXPECT_EQ(o.estadisticas, QStringLiteral("TQ_ESTADISTICAS"));
}

// Each instance is named after nombre, so names must stay unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Casos, OpcionesHerramienta, ::testing::ValuesIn(kCasosOpciones),
                         [](const ::testing::TestParamInfo<CasoOpciones>& i) { return std::string(i.param.nombre); });

// Returns the first cell of the first row, or an empty string when the query gives no rows. It
// uses EXPECT because gtest's ASSERT macros need a void function.
QString Contar(Base& base, const char* sql) {
    Tabla t;
    QString error;
    EXPECT_TRUE(base.Consultar(QString::fromLatin1(sql), &t, &error)) << error.toStdString();
    return t.filas.empty() ? QString() : t.filas[0][0];
}

// SQLite: both files in the folder; a second run keeps them unless told to
// replace them.
TEST(HerramientaSqlite, CreaLasDosBasesYNoPisaSinPermiso) {
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    OpcionesDemo o;
    o.escala = 1;
    // The "datos" subfolder is not created here, so a successful run shows the tool creates it.
    o.carpeta = carpeta.filePath(QStringLiteral("datos"));
    QString salida, error;
    QTextStream texto(&salida);
    ASSERT_TRUE(EjecutarDemo(o, texto, &error)) << error.toStdString();
    // The file name comes from the default base name CORVAN.
    const QString principal = o.carpeta + QStringLiteral("/CORVAN.db");
    EXPECT_TRUE(salida.contains(principal)) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("1000 comprobantes"))) << salida.toStdString();
    // Every count is read (the tables' indexes on text columns need the
    // schema's collation on the tool's connection too).
    EXPECT_FALSE(salida.contains(QStringLiteral("-1 "))) << salida.toStdString();

    {
        // The block closes both connections before the next run touches the files.
        auto base = AbrirSqlite(principal, &error);
        ASSERT_TRUE(base) << error.toStdString();
        // Marks every voucher with 999 so later runs show whether the table was rewritten.
        ASSERT_TRUE(base->Ejecutar(QStringLiteral("UPDATE V_MV_CPTE SET RETGAN_NRO = 999"), &error));
        auto est = AbrirSqlite(o.carpeta + QStringLiteral("/TQ_ESTADISTICAS.db"), &error);
        ASSERT_TRUE(est) << error.toStdString();
        EXPECT_EQ(Contar(*est, "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'"), QStringLiteral("360"));
    }

    // Without reemplazar the same target must be refused, and the message must point to the
    // option.
    EXPECT_FALSE(EjecutarDemo(o, texto, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("--reemplazar"))) << error.toStdString();
    {
        auto base = AbrirSqlite(principal, &error);
        ASSERT_TRUE(base);
        // A minimum of 999 shows that the refused run left every marked row as it was.
        EXPECT_EQ(Contar(*base, "SELECT MIN(RETGAN_NRO) FROM V_MV_CPTE"), QStringLiteral("999"));
    }

    o.reemplazar = true;
    ASSERT_TRUE(EjecutarDemo(o, texto, &error)) << error.toStdString();
    auto base = AbrirSqlite(principal, &error);
    ASSERT_TRUE(base);
    // Back to 0 shows the replacing run wrote the data afresh, discarding the mark.
    EXPECT_EQ(Contar(*base, "SELECT MIN(RETGAN_NRO) FROM V_MV_CPTE"), QStringLiteral("0"));
}

// PostgreSQL: the main and statistics databases and the statistics login,
// which can read and change its settings with its password.
class HerramientaPostgres : public ::testing::Test {
protected:
    // Without a test server the ASSERT ends the test before any run, and TearDown returns early.
    void SetUp() override {
        servidor_ = corvan::prueba::ServidorDePrueba();
        ASSERT_TRUE(servidor_);
        // Unique names keep parallel or repeated runs from meeting each other's databases.
        principal_ = corvan::prueba::NombreBaseUnico(QStringLiteral("demo_cli"));
        estadisticas_ = corvan::prueba::NombreBaseUnico(QStringLiteral("demo_cli_est"));
        o_.postgres = true;
        o_.escala = 1;
        o_.base = principal_;
        o_.estadisticas = estadisticas_;
        // The quote and space make the password pass both SQL string quoting and connection-string
        // quoting.
        o_.passwordEstadisticas = QStringLiteral("clave'de prueba");
        // The tool appends its own dbname, which overrides this one.
        o_.conexionAdmin = servidor_->conninfo(QStringLiteral("postgres"));
    }
    void TearDown() override {
        if (!servidor_) return;
        corvan::prueba::BorrarBase(*servidor_, principal_);
        corvan::prueba::BorrarBase(*servidor_, estadisticas_);
        QString error;
        auto admin = AbrirPostgres(servidor_->conninfo(QStringLiteral("postgres")), &error);
        // The role carries the statistics database's name. It is dropped after both databases, and
        // IF EXISTS keeps a run that never created it quiet.
        if (admin) admin->Ejecutar(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(estadisticas_), &error);
    }

    // Empty when no test server is available.
    std::optional<corvan::prueba::ServidorPostgres> servidor_;
    QString principal_, estadisticas_;
    OpcionesDemo o_;
};

TEST_F(HerramientaPostgres, CreaBasesYUsuarioDeEstadisticas) {
    QString salida, error;
    QTextStream texto(&salida);
    ASSERT_TRUE(EjecutarDemo(o_, texto, &error)) << error.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("1000 comprobantes"))) << salida.toStdString();

    // The main database is read with the admin login; only the statistics one is opened as the new
    // role.
    auto principal = AbrirPostgres(servidor_->conninfo(principal_), &error);
    ASSERT_TRUE(principal) << error.toStdString();
    EXPECT_EQ(Contar(*principal, "SELECT COUNT(*) FROM V_MV_CPTE"), QStringLiteral("1000"));

    // A copy of the server with user and password swapped, so the login the tool created is
    // exercised for real.
    corvan::prueba::ServidorPostgres comoEstadisticas = *servidor_;
    comoEstadisticas.usuario = estadisticas_;
    comoEstadisticas.password = o_.passwordEstadisticas;
    auto est = AbrirPostgres(comoEstadisticas.conninfo(estadisticas_), &error);
    ASSERT_TRUE(est) << error.toStdString();
    EXPECT_EQ(Contar(*est, "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'"), QStringLiteral("360"));
    // Both an UPDATE and an INSERT, to show the role may change and add settings, not only read
    // them.
    EXPECT_TRUE(est->Ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '400' WHERE CLAVE = 'TIMEOUT'; "
                                             "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NUEVA', 'X')"),
                              &error))
        << error.toStdString();

    // A second run keeps what is there; --reemplazar starts afresh.
    EXPECT_FALSE(EjecutarDemo(o_, texto, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("--reemplazar"))) << error.toStdString();
    // Closes the role's session so none of the test's connections stays on that database while the
    // tool replaces it.
    est.reset();
    o_.reemplazar = true;
    ASSERT_TRUE(EjecutarDemo(o_, texto, &error)) << error.toStdString();
    est = AbrirPostgres(comoEstadisticas.conninfo(estadisticas_), &error);
    ASSERT_TRUE(est) << error.toStdString();
    // 360 again shows the replacement discarded the role's changes and that the password still
    // logs in afterwards.
    EXPECT_EQ(Contar(*est, "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'"), QStringLiteral("360"));
}

// A database that exists but is empty (as a hosting service hands one over)
// is used as it is.
TEST_F(HerramientaPostgres, UsaUnaBaseVaciaExistente) {
    QString salida, error;
    // The main database exists beforehand but holds no tables.
    ASSERT_TRUE(corvan::prueba::CrearBaseVacia(*servidor_, principal_, &error)) << error.toStdString();
    QTextStream texto(&salida);
    // Success without reemplazar shows an empty existing database is not treated as one to
    // protect.
    ASSERT_TRUE(EjecutarDemo(o_, texto, &error)) << error.toStdString();
    auto principal = AbrirPostgres(servidor_->conninfo(principal_), &error);
    ASSERT_TRUE(principal) << error.toStdString();
    EXPECT_EQ(Contar(*principal, "SELECT COUNT(*) FROM V_MV_CPTE"), QStringLiteral("1000"));
}

}  // namespace
}  // namespace corvan::demo::prueba
