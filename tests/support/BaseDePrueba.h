#pragma once
// A fresh database for one test: a SQLite file in a scratch folder or a new
// database on the private PostgreSQL server, with the program's main schema
// loaded. Connect() hands out DataAccess instances connected to it.

#include "DataAccess.h"
#include "ServidorPrueba.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace corvan::prueba {

enum class Backend { SQLite, Postgres };

// Readable names for parameterised tests: "SQLite", "Postgres".
std::string NombreBackend(Backend b);

class BaseDePrueba {
public:
    // conEsquema: load the main schema (otherwise the database is empty).
    explicit BaseDePrueba(Backend backend, bool conEsquema = true);
    ~BaseDePrueba();
    BaseDePrueba(const BaseDePrueba&) = delete;
    BaseDePrueba& operator=(const BaseDePrueba&) = delete;

    // False (and Error() says why) when the database could not be made.
    bool Lista() const { return error_.isEmpty(); }
    QString Error() const { return error_; }
    Backend backend() const { return backend_; }
    QString NombreBase() const { return base_; }
    // SQLite: the file; PostgreSQL: the libpq conninfo of the database.
    QString Destino() const;

    // Settings that reach this database (provider, data folder).
    AjustesDatos Ajustes() const;
    // A DataAccess with this database's properties set, not yet connected.
    std::unique_ptr<DataAccess> Nuevo(Operador* operador = nullptr) const;
    // A DataAccess connected to this database (test failure when it cannot).
    std::unique_ptr<DataAccess> Conectar(Operador* operador = nullptr) const;

    // Runs the engine's own SQL directly (for DDL that differs per engine).
    bool EjecutarNativo(const QString& sql, QString* error = nullptr) const;

private:
    Backend backend_;
    QTemporaryDir carpeta_;
    std::optional<ServidorPostgres> servidor_;
    QString base_;
    QString error_;
};

}  // namespace corvan::prueba
