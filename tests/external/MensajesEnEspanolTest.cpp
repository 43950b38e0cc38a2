// The failures an operator can meet on a shared database are told in a
// Spanish sentence first, with the engine's own (English) text after it; a
// PostgreSQL connection the server drops is said once and the next statement
// works on a new one.

#include "BaseDePrueba.h"
#include "DataAccess.h"

#include <gtest/gtest.h>

#include <functional>

using namespace corvan;
using namespace corvan::prueba;

namespace {

const QString kInsertar = QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0009','%1')");

struct CasoSqlite {
    const char* nombre;
    // Puts the database in the state of the case; `otra` is a second
    // workstation's connection to the same file.
    std::function<void(DataAccess& propia, DataAccess& otra)> preparar;
    int nativo;
    const char* frase;   // the Spanish sentence the description starts with
    const char* motor;   // SQLite's own text, kept after it
};

const CasoSqlite kCasosSqlite[] = {
    {"bloqueada_por_otra_estacion",
     [](DataAccess&, DataAccess& otra) {
         ASSERT_TRUE(otra.Conexion()->BeginTrans());
         ASSERT_TRUE(otra.Ejecutar(kInsertar.arg(QStringLiteral("otra"))));
     },
     1222, "La base de datos está bloqueada por otra estación de trabajo", "database is locked"},
    {"solo_lectura",
     [](DataAccess& propia, DataAccess&) { ASSERT_TRUE(propia.Ejecutar(QStringLiteral("PRAGMA query_only = 1"))); },
     3906, "No se pueden guardar cambios: la base de datos o su carpeta son de solo lectura",
     "attempt to write a readonly database"},
    {"disco_lleno",
     [](DataAccess& propia, DataAccess&) {
         // The file may not grow past the pages it has.
         ASSERT_TRUE(propia.Ejecutar(QStringLiteral("PRAGMA max_page_count = 1")));
     },
     1105, "No se pueden guardar cambios: el disco o la base de datos están llenos", "database or disk is full"},
};

class MensajeSqlite : public ::testing::TestWithParam<CasoSqlite> {};

TEST_P(MensajeSqlite, FraseEnEspanolYDespuesElTextoDelMotor) {
    const CasoSqlite& c = GetParam();
    BaseDePrueba base(Backend::SQLite);
    ASSERT_TRUE(base.Lista()) << base.Error().toStdString();
    AjustesDatos impaciente = base.Ajustes();
    impaciente.esperaBloqueoMs = 100;
    DataAccess propia(nullptr, impaciente);
    propia.FijarBaseDeDatos(base.NombreBase());
    ASSERT_TRUE(propia.Conectar(false));
    auto otra = base.Conectar();
    ASSERT_NO_FATAL_FAILURE(c.preparar(propia, *otra));

    // A row big enough to need a new page.
    EXPECT_FALSE(propia.Ejecutar(kInsertar.arg(QString(8000, QLatin1Char('x')))));
    ASSERT_EQ(propia.Conexion()->Errors().Count(), 1);
    const ErrorAdo e = propia.Conexion()->Errors().Item(0);
    EXPECT_EQ(e.NativeError, c.nativo);
    EXPECT_TRUE(e.Description.startsWith(QString::fromUtf8(c.frase))) << e.Description.toStdString();
    EXPECT_GT(e.Description.indexOf(QString::fromUtf8(c.motor)), e.Description.indexOf(QLatin1Char(':')))
        << e.Description.toStdString();
    EXPECT_EQ(propia.UltimoError().Description, e.Description) << "the error dialog gets the same text";
}

INSTANTIATE_TEST_SUITE_P(Mensajes, MensajeSqlite, ::testing::ValuesIn(kCasosSqlite),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The backend process of a connection, ended from another one as an
// administrator (or a server restart) would.
class ConexionPerdida : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = std::make_unique<BaseDePrueba>(Backend::Postgres);
        ASSERT_TRUE(base_->Lista()) << base_->Error().toStdString();
        propia_ = base_->Conectar();
        otra_ = base_->Conectar();
        ASSERT_TRUE(propia_ && otra_);
    }

    void Cortar() {
        Recordset rs;
        ASSERT_TRUE(propia_->AbrirConsulta(QStringLiteral("SELECT pg_backend_pid()"), rs));
        const QString pid = rs[0].ComoTexto();
        rs.Close();
        ASSERT_TRUE(otra_->AbrirConsulta(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid), rs))
            << otra_->UltimoError().Description.toStdString();
        EXPECT_TRUE(rs[0].ComoBooleano()) << rs[0].ComoTexto().toStdString();
        rs.Close();
    }

    long Contar(const QString& descripcion) {
        Recordset rs;
        EXPECT_TRUE(otra_->AbrirConsulta(
            QStringLiteral("SELECT COUNT(*) FROM V_TA_UNIDADNEGOCIO WHERE DESCRIPCION = '%1'").arg(descripcion), rs));
        return rs.Eof() ? -1 : static_cast<long>(rs[0].ComoEntero());
    }

    std::unique_ptr<BaseDePrueba> base_;
    std::unique_ptr<DataAccess> propia_;
    std::unique_ptr<DataAccess> otra_;
};

TEST_F(ConexionPerdida, SeDiceUnaVezEnEspanolYLaSiguienteSentenciaVuelveAConectar) {
    ASSERT_NO_FATAL_FAILURE(Cortar());
    EXPECT_FALSE(propia_->Ejecutar(kInsertar.arg(QStringLiteral("perdida"))));
    ASSERT_EQ(propia_->Conexion()->Errors().Count(), 1);
    const ErrorAdo e = propia_->Conexion()->Errors().Item(0);
    EXPECT_EQ(e.NativeError, 10054);
    EXPECT_TRUE(e.Description.startsWith(QStringLiteral("Se perdió la conexión con el servidor de base de datos")))
        << e.Description.toStdString();
    EXPECT_TRUE(e.Description.contains(QStringLiteral("terminating connection"))) << e.Description.toStdString();

    EXPECT_TRUE(propia_->Ejecutar(kInsertar.arg(QStringLiteral("despues"))))
        << propia_->UltimoError().Description.toStdString();
    EXPECT_EQ(Contar(QStringLiteral("despues")), 1);
    EXPECT_EQ(Contar(QStringLiteral("perdida")), 0);
}

TEST_F(ConexionPerdida, UnaTransaccionCortadaNoSeConfirmaNiSeAplicaAMedias) {
    ASSERT_TRUE(propia_->Conexion()->BeginTrans());
    ASSERT_TRUE(propia_->Ejecutar(kInsertar.arg(QStringLiteral("primera"))));
    ASSERT_NO_FATAL_FAILURE(Cortar());
    EXPECT_FALSE(propia_->Ejecutar(kInsertar.arg(QStringLiteral("segunda"))));
    // Statements of the lost transaction are refused until it is undone,
    // and its commit fails: nothing of it may run on the new connection.
    EXPECT_FALSE(propia_->Ejecutar(kInsertar.arg(QStringLiteral("tercera"))));
    EXPECT_FALSE(propia_->Conexion()->CommitTrans());
    const Errores& errores = propia_->Conexion()->Errors();
    const QString rechazo = errores.Item(errores.Count() - 1).Description;
    EXPECT_TRUE(rechazo.startsWith(QStringLiteral("La transacción no se confirmó"))) << rechazo.toStdString();
    propia_->Conexion()->RollbackTrans();
    for (const char* d : {"primera", "segunda", "tercera"}) EXPECT_EQ(Contar(QString::fromLatin1(d)), 0) << d;

    EXPECT_TRUE(propia_->Ejecutar(kInsertar.arg(QStringLiteral("nueva"))))
        << propia_->UltimoError().Description.toStdString();
    EXPECT_EQ(Contar(QStringLiteral("nueva")), 1);
}

}  // namespace

namespace {

// A statement the engine refuses is told in a Spanish sentence first, on
// either engine, with the engine's own text after it where it has one; a
// wrong number of arguments to a procedure is not "procedure not found".
struct CasoRechazo {
    const char* nombre;
    const char* sql;
    int nativoSqlite, nativoPostgres;
    const char* frase;  // the start of the description on both engines ("" : the per-engine ones below)
    const char* fraseSqlite;
    const char* frasePostgres;
};

const CasoRechazo kCasosRechazo[] = {
    {"sintaxis", "SELEC 1", 102, 102, "Sintaxis incorrecta (", "", ""},
    {"select_sin_tablas", "SELECT *", 50000, 102, "", "La sentencia no se pudo ejecutar (no tables specified",
     "Sintaxis incorrecta ("},
    {"clave_repetida", "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0001','otra')", 2627, 2627,
     "Infracción de la restricción de clave única (", "", ""},
    {"procedimiento_con_menos_argumentos", "EXEC TQ_TAREAS_ENCOMIENDAS '01/01/2026'", 201, 201,
     "El procedimiento 'TQ_TAREAS_ENCOMIENDAS' espera 4 parámetros y recibió 1.", "", ""},
    {"procedimiento_con_mas_argumentos", "EXEC TQ_TAREAS_ENCOMIENDAS '01/01/2026','31/01/2026','0001','0','x'", 8144,
     8144, "El procedimiento 'TQ_TAREAS_ENCOMIENDAS' espera 4 parámetros y recibió 5.", "", ""},
    {"procedimiento_inexistente", "EXEC TQ_NO_EXISTE 1", 2812, 2812,
     "No se encontró el procedimiento almacenado 'TQ_NO_EXISTE'.", "", ""},
    // Nothing left once the schema prefix is dropped: SQLite runs nothing,
    // PostgreSQL says so (it used to read as a lost connection, with no text).
    {"solo_el_esquema", "dbo.", 0, 102, "", "", "Sintaxis incorrecta: la sentencia no contiene nada que ejecutar."},
};

class MensajeRechazo : public ::testing::TestWithParam<std::tuple<Backend, CasoRechazo>> {};

TEST_P(MensajeRechazo, EmpiezaConUnaFraseEnEspanol) {
    const auto& [motor, c] = GetParam();
    BaseDePrueba base(motor);
    ASSERT_TRUE(base.Lista()) << base.Error().toStdString();
    auto da = base.Conectar();
    ASSERT_TRUE(da);
    ASSERT_TRUE(da->Ejecutar(QStringLiteral("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO,DESCRIPCION) VALUES ('0001','una')")));
    Recordset rs;
    const bool sqlite = motor == Backend::SQLite;
    if ((sqlite ? c.nativoSqlite : c.nativoPostgres) == 0) {
        EXPECT_TRUE(da->Ejecutar(QString::fromUtf8(c.sql))) << da->UltimoError().Description.toStdString();
        return;
    }
    EXPECT_FALSE(da->AbrirConsulta(QString::fromUtf8(c.sql), rs));
    const ErrorAdo e = da->UltimoError();
    EXPECT_EQ(e.NativeError, sqlite ? c.nativoSqlite : c.nativoPostgres);
    const QString frase = QString::fromUtf8(*c.frase ? c.frase : sqlite ? c.fraseSqlite : c.frasePostgres);
    EXPECT_TRUE(e.Description.startsWith(frase)) << e.Description.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Mensajes, MensajeRechazo,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::Postgres),
                                            ::testing::ValuesIn(kCasosRechazo)),
                         [](const auto& info) {
                             return NombreBackend(std::get<0>(info.param)) + "_" + std::get<1>(info.param).nombre;
                         });

}  // namespace
