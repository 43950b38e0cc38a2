#pragma once
// The private PostgreSQL server that scripts/test starts for the test run.
// Its address and administrator login come from the environment
// (CORVAN_TEST_PGHOST, CORVAN_TEST_PGPORT, CORVAN_TEST_PGUSER,
// CORVAN_TEST_PGPASSWORD). A missing server is a failure, never a skip.

#include <QString>
#include <optional>

namespace corvan::prueba {

struct ServidorPostgres {
    QString host;
    int puerto = 0;
    QString usuario;
    QString password;

    // libpq connection string for the given database (quoted as libpq wants).
    QString conninfo(const QString& base) const;
};

// The test server; records a GoogleTest failure and returns nullopt when the
// environment does not name one.
std::optional<ServidorPostgres> ServidorDePrueba();

// A database name no other test of this run uses: prefix + process id +
// counter, lower case.
QString NombreBaseUnico(const QString& prefijo);

// Creates (dropping first if present) an empty database on the test server.
// Returns false and fills *error when it cannot.
bool CrearBaseVacia(const ServidorPostgres& s, const QString& base, QString* error);

// Drops the database if it exists; failures are ignored.
void BorrarBase(const ServidorPostgres& s, const QString& base);

}  // namespace corvan::prueba
