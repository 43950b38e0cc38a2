#pragma once
// DestinoSqlite: rows into an open SQLite database through one prepared
// INSERT per table, values bound by type (amounts as REAL, the way SQLite
// keeps DECIMAL columns). A table started again reuses its statement. The
// caller owns the connection and the transaction.

#include "DestinoFilas.h"

#include <map>

struct sqlite3;
struct sqlite3_stmt;

namespace corvan::demo {

class DestinoSqlite : public DestinoFilas {
public:
    explicit DestinoSqlite(sqlite3* db) : db_(db) {}
    ~DestinoSqlite() override;
    DestinoSqlite(const DestinoSqlite&) = delete;
    DestinoSqlite& operator=(const DestinoSqlite&) = delete;

    bool Comenzar(const QString& tabla, const QStringList& columnas, QString* error) override;
    bool Agregar(const Fila& fila, QString* error) override;
    bool Terminar(QString* error) override;

private:
    sqlite3* db_;
    std::map<QString, sqlite3_stmt*> preparadas_;  // by statement text
    sqlite3_stmt* insert_ = nullptr;               // the current table's
    QString tabla_;
};

// Runs a script of several statements. Returns false and fills *error with
// the engine's message when a statement fails.
bool EjecutarScriptSqlite(sqlite3* db, const QString& script, QString* error);

}  // namespace corvan::demo
