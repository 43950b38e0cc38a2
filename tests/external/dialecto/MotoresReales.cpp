/*
 * Opens real database engines behind the BaseReal interface, so that tests can hand translated SQL
 * text straight to SQLite or PostgreSQL and read every value back as text. BaseSqlite owns one
 * in-memory SQLite connection with the extra functions registered. BasePostgres owns one libpq
 * connection. Both run a single statement per call and turn each row into a QStringList. The
 * PostgreSQL side shares one server and one database for the whole run, kept in a function-local
 * static. AbrirPostgres creates that database on its first call and empties its public schema on
 * every call, and the EntornoPostgres environment drops it after the last test.
 */
#include "MotoresReales.h"

#include "ServidorPrueba.h"
#include "TextoSqlite.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDateTime>

namespace corvan::dialecto::prueba {

namespace {

class BaseSqlite : public BaseReal {
public:
    BaseSqlite() {
        // ":memory:" gives each BaseSqlite its own private empty database, which vanishes when the
        // connection is closed in the destructor.
        sqlite3_open(":memory:", &db_);
        // Registered with zero arguments and UTF-8 text. SQLite matches function names without
        // regard to case, so translated text may call it as getDate().
        sqlite3_create_function(db_, "getdate", 0, SQLITE_UTF8, nullptr, &GetDate, nullptr, nullptr);
        // Runs before any statement is prepared, because preparing a statement that names an
        // unknown collation or function fails at prepare time.
        texto::RegistrarTextoSqlite(db_);
    }
    ~BaseSqlite() override { sqlite3_close(db_); }
    Motor motor() const override { return Motor::SQLite; }

    // Returns one Fila per row, and no rows for a statement that yields none. On failure it sets
    // *error and returns nullopt.
    std::optional<Filas> Ejecutar(const QString& sql, QString* error) override {
        const QByteArray texto = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const char* resto = nullptr;
        // resto receives the unparsed tail after the first statement, which the next check
        // inspects.
        if (sqlite3_prepare_v2(db_, texto.constData(), static_cast<int>(texto.size()), &st, &resto) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db_));
            return std::nullopt;
        }
        // A tail of blanks or a lone ";" is accepted. Anything else means a second statement that
        // would otherwise be silently skipped, for example the "SELECT 2" left over from "SELECT
        // 1; SELECT 2".
        if (!QByteArray(resto).trimmed().isEmpty() && QByteArray(resto).trimmed() != ";") {
            sqlite3_finalize(st);
            *error = QStringLiteral("more than one statement: ") + QString::fromUtf8(resto);
            return std::nullopt;
        }
        Filas filas;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Fila f;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // sqlite3_column_text renders integers and reals as text and gives a null pointer
                // for SQL NULL, which becomes a null QString.
                const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                f << (v ? QString::fromUtf8(v) : QString());
            }
            filas.push_back(f);
        }
        // The message is read before finalize so that it belongs to the failing step. Rows
        // gathered before the error are dropped.
        if (rc != SQLITE_DONE) *error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) return std::nullopt;
        return filas;
    }

private:
    // What the backend's getdate() gives: local time as ISO text.
    static void GetDate(sqlite3_context* ctx, int, sqlite3_value**) {
        const QByteArray ahora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since ahora is destroyed when this
        // function returns.
        sqlite3_result_text(ctx, ahora.constData(), static_cast<int>(ahora.size()), SQLITE_TRANSIENT);
    }
    sqlite3* db_ = nullptr;
};

// The database of this test run. It is dropped by a test environment after
// the last test, while libpq can still run (not from a static destructor,
// which runs after the TLS library has been torn down).
struct BaseCompartida {
    // Empty until the first successful AbrirPostgres. It is reset when database creation fails, so
    // the next call tries again.
    std::optional<corvan::prueba::ServidorPostgres> servidor;
    // Empty until the database exists, so TearDown drops nothing when no PostgreSQL test ran.
    QString nombre;
};

BaseCompartida& Compartida() {
    static BaseCompartida b;
    return b;
}

class EntornoPostgres : public ::testing::Environment {
public:
    void TearDown() override {
        BaseCompartida& b = Compartida();
        // Drops only a database this run actually created.
        if (b.servidor && !b.nombre.isEmpty()) corvan::prueba::BorrarBase(*b.servidor, b.nombre);
        b.nombre.clear();
    }
};

// Registered during static initialisation, before RUN_ALL_TESTS. GoogleTest takes ownership of the
// environment.
[[maybe_unused]] ::testing::Environment* const kEntorno = ::testing::AddGlobalTestEnvironment(new EntornoPostgres);

class BasePostgres : public BaseReal {
public:
    explicit BasePostgres(PGconn* c) : c_(c) {}
    ~BasePostgres() override { PQfinish(c_); }
    Motor motor() const override { return Motor::Postgres; }

    std::optional<Filas> Ejecutar(const QString& sql, QString* error) override {
        // PQexecParams runs exactly one statement.
        PGresult* r = PQexecParams(c_, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        const ExecStatusType estado = PQresultStatus(r);
        // PGRES_COMMAND_OK covers statements without a result set, which yield an empty Filas.
        if (estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK) {
            *error = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            return std::nullopt;
        }
        Filas filas;
        for (int i = 0; i < PQntuples(r); ++i) {
            Fila f;
            for (int c = 0; c < PQnfields(r); ++c)
                f << (PQgetisnull(r, i, c) ? QString() : QString::fromUtf8(PQgetvalue(r, i, c)));
            filas.push_back(f);
        }
        PQclear(r);
        return filas;
    }

private:
    PGconn* c_;
};

// Only PGRES_COMMAND_OK counts as success, so it suits statements that return no rows. A failure
// is recorded as non-fatal and reported as false.
bool Correr(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r);
    PQclear(r);
    return ok;
}

}  // namespace

std::unique_ptr<BaseReal> AbrirSqlite() { return std::make_unique<BaseSqlite>(); }

std::unique_ptr<BaseReal> AbrirPostgres() {
    BaseCompartida& b = Compartida();
    if (!b.servidor) {
        b.servidor = corvan::prueba::ServidorDePrueba();
        if (!b.servidor) return nullptr;
        const QString nombre = corvan::prueba::NombreBaseUnico(QStringLiteral("dialecto"));
        QString error;
        if (!corvan::prueba::CrearBaseVacia(*b.servidor, nombre, &error)) {
            ADD_FAILURE() << "cannot create the test database: " << error.toStdString();
            b.servidor.reset();
            return nullptr;
        }
        b.nombre = nombre;
    }
    // Each call opens a new connection to the shared database, so session settings start fresh.
    PGconn* c = PQconnectdb(b.servidor->conninfo(b.nombre).toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot connect to the test database: " << PQerrorMessage(c);
        PQfinish(c);
        return nullptr;
    }
    // Notices are lowered first so that DROP ... CASCADE stays quiet. Dropping and recreating
    // public removes the previous test's tables. With DateStyle DMY, '7/3/26' is read as day 7,
    // month 3. The chain stops at the first failure.
    if (!Correr(c, "SET client_min_messages = warning") || !Correr(c, "DROP SCHEMA IF EXISTS public CASCADE") ||
        !Correr(c, "CREATE SCHEMA public") || !Correr(c, "SET DateStyle = 'ISO, DMY'")) {
        PQfinish(c);
        return nullptr;
    }
    return std::make_unique<BasePostgres>(c);
}

std::unique_ptr<BaseReal> Abrir(Motor motor) {
    // Any value other than SQLite opens PostgreSQL.
    return motor == Motor::SQLite ? AbrirSqlite() : AbrirPostgres();
}

std::string NombreMotor(Motor motor) { return motor == Motor::SQLite ? "SQLite" : "Postgres"; }

}  // namespace corvan::dialecto::prueba
