/*
 * Finds the test PostgreSQL server from the environment and creates or drops throwaway databases
 * on it. Each administrative statement opens its own libpq connection to the postgres database,
 * runs one statement and closes it, so nothing is held between calls.
 */
#include "ServidorPrueba.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <atomic>
#include <unistd.h>

namespace corvan::prueba {

namespace {

// libpq conninfo values are single-quoted, with backslash and quote escaped by a backslash: it's
// becomes 'it\'s'.
QString Citar(const QString& valor) {
    QString r = valor;
    r.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    r.replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// Embedded double quotes are doubled, so a"b becomes "a""b"; quoting also keeps the name's case.
QString IdentificadorPg(const QString& nombre) {
    QString r = nombre;
    r.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

bool EjecutarAdmin(const ServidorPostgres& s, const QString& sql, QString* error) {
    PGconn* c = PQconnectdb(s.conninfo(QStringLiteral("postgres")).toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        if (error) *error = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        return false;
    }
    // Silences server notices, such as the one DROP DATABASE IF EXISTS gives for a missing
    // database.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok && error) *error = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(c);
    return ok;
}

}  // namespace

QString ServidorPostgres::conninfo(const QString& base) const {
    return QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5 connect_timeout=10")
        .arg(Citar(host))
        .arg(puerto)
        .arg(Citar(usuario), Citar(password), Citar(base));
}

std::optional<ServidorPostgres> ServidorDePrueba() {
    ServidorPostgres s;
    s.host = qEnvironmentVariable("CORVAN_TEST_PGHOST");
    s.puerto = qEnvironmentVariable("CORVAN_TEST_PGPORT").toInt();
    s.usuario = qEnvironmentVariable("CORVAN_TEST_PGUSER");
    s.password = qEnvironmentVariable("CORVAN_TEST_PGPASSWORD");
    // The password may be empty; a non-numeric port reads as 0 and counts as missing.
    if (s.host.isEmpty() || s.puerto == 0 || s.usuario.isEmpty()) {
        ADD_FAILURE() << "No PostgreSQL test server: run the tests through scripts/test "
                         "(CORVAN_TEST_PGHOST/PGPORT/PGUSER/PGPASSWORD are not set)";
        return std::nullopt;
    }
    return s;
}

QString NombreBaseUnico(const QString& prefijo) {
    static std::atomic<int> contador{0};
    // The process id separates concurrent test processes and the atomic counter separates calls
    // within one: prefix "Ventas" in process 4242 gives ventas_4242_1 on the first call.
    return QStringLiteral("%1_%2_%3").arg(prefijo.toLower()).arg(::getpid()).arg(++contador);
}

bool CrearBaseVacia(const ServidorPostgres& s, const QString& base, QString* error) {
    // Dropping first keeps a leftover database of the same name from an earlier run from making
    // CREATE fail.
    BorrarBase(s, base);
    return EjecutarAdmin(s, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                                .arg(IdentificadorPg(base)),
                         error);
}

void BorrarBase(const ServidorPostgres& s, const QString& base) {
    // FORCE ends other sessions still connected to the database, which would otherwise block the
    // drop.
    EjecutarAdmin(s, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(IdentificadorPg(base)),
                  nullptr);
}

}  // namespace corvan::prueba
