#pragma once
// DestinoSqlite: rows into an open SQLite database through one prepared
// INSERT per table, values bound by type (amounts as REAL, the way SQLite
// keeps DECIMAL columns). The caller owns the connection and the transaction.

#include "DestinoFilas.h"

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
    sqlite3_stmt* insert_ = nullptr;
    QString tabla_;
};

// Runs a script of several statements. Returns false and fills *error with
// the engine's message when a statement fails.
bool EjecutarScriptSqlite(sqlite3* db, const QString& script, QString* error);

}  // namespace corvan::demo
