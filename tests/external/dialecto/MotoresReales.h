#pragma once
// The real engines, reached directly (sqlite3 C API, libpq) so that the text
// the bridge writes is prepared and run by the engine itself, with nothing of
// the program in between.

#include "DialectoSql.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace corvan::dialecto {

// How GoogleTest shows an engine in a failing parameterised test.
inline void PrintTo(Motor motor, std::ostream* os) { *os << (motor == Motor::SQLite ? "SQLite" : "Postgres"); }

}  // namespace corvan::dialecto

namespace corvan::dialecto::prueba {

using Fila = QStringList;  // values as text; NULL is a null QString
using Filas = std::vector<Fila>;

class BaseReal {
public:
    virtual ~BaseReal() = default;
    virtual Motor motor() const = 0;
    // Prepares and runs exactly one statement and returns its rows (none for
    // a statement without result). nullopt and *error on failure.
    virtual std::optional<Filas> Ejecutar(const QString& sql, QString* error) = 0;
};

// An empty in-memory SQLite database with a getdate() function, the TQ_CI
// collation and the LIKE that ignores case, as the SQLite backend registers
// them.
std::unique_ptr<BaseReal> AbrirSqlite();

// An empty database on the private test server (one per test run, emptied
// for every call), in a session with DateStyle ISO, DMY as the PostgreSQL
// backend sets it. Records a test failure and returns null when the server
// cannot be reached.
std::unique_ptr<BaseReal> AbrirPostgres();

std::unique_ptr<BaseReal> Abrir(Motor motor);

// "SQLite" / "Postgres", for test names.
std::string NombreMotor(Motor motor);

}  // namespace corvan::dialecto::prueba
