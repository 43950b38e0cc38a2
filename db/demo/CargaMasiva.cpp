/*
 * Sets aside what a bulk load would otherwise keep up to date row by row. Each function reads the
 * catalog for a pair of statements per object: one to drop it and one to recreate it. It appends
 * the recreate statements to *restaurar in the query's order and runs all the drops as one script.
 * The PostgreSQL queries build both statements in SQL; the SQLite one builds the drop in C++ from
 * the index name.
 */
#include "CargaMasiva.h"

#include "DestinoPostgres.h"
#include "DestinoSqlite.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace corvan::demo {

namespace {

// The error pointer is optional, so every failure path reports through here and a null pointer
// simply drops the text.
void Fijar(QString* error, const QString& texto) {
    if (error) *error = texto;
}

// The rows of a query of two text columns; false and *error on failure.
bool ParesPostgres(PGconn* c, const char* sql, QList<QPair<QString, QString>>* pares, QString* error) {
    PGresult* r = PQexec(c, sql);
    // On failure the loop below runs no rows, and PQclear still frees the result on both paths.
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) Fijar(error, QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
    for (int i = 0; ok && i < PQntuples(r); ++i)
        pares->append({QString::fromUtf8(PQgetvalue(r, i, 0)), QString::fromUtf8(PQgetvalue(r, i, 1))});
    PQclear(r);
    return ok;
}

}  // namespace

// Rows with a null sql column are the indexes SQLite creates itself for PRIMARY KEY and UNIQUE, so
// only indexes written with CREATE INDEX are dropped.
bool ApartarIndicesSqlite(sqlite3* db, QStringList* restaurar, QString* error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL "
                           "ORDER BY rowid",
                           -1, &st, nullptr) != SQLITE_OK) {
        Fijar(error, QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    QStringList quitar;
    // The last step code is kept so that leaving the loop on an error can be told apart from
    // reaching SQLITE_DONE.
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QString nombre = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // Doubling embedded quotes keeps the name a single quoted identifier: a"b becomes "a""b".
        nombre.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        quitar << QStringLiteral("DROP INDEX \"%1\";").arg(nombre);
        *restaurar << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) +
                          QLatin1Char(';');
    }
    // Finalized before rc is checked, so neither the error path nor the success path leaves the
    // statement open.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        Fijar(error, QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    return EjecutarScriptSqlite(db, quitar.join(QLatin1Char('\n')), error);
}

bool ApartarClavesForaneasPostgres(PGconn* c, QStringList* restaurar, QString* error) {
    QList<QPair<QString, QString>> claves;
    if (!ParesPostgres(c,
                       "SELECT format('ALTER TABLE %s DROP CONSTRAINT %I;', conrelid::regclass, conname), "
                       "format('ALTER TABLE %s ADD CONSTRAINT %I %s;', conrelid::regclass, conname, "
                       "pg_get_constraintdef(oid)) "
                       "FROM pg_constraint WHERE contype = 'f' AND connamespace = 'public'::regnamespace "
                       "ORDER BY conrelid::regclass::text, conname",
                       &claves, error))
        return false;
    QStringList quitar;
    for (const auto& [q, r] : claves) {
        quitar << q;
        *restaurar << r;
    }
    // With no foreign keys there is nothing to run, and the call succeeds without touching the
    // connection.
    return quitar.isEmpty() || EjecutarScriptPostgres(c, quitar.join(QLatin1Char('\n')), error);
}

bool ApartarIndicesPostgres(PGconn* c, QStringList* restaurar, QString* error) {
    QList<QPair<QString, QString>> indices;
    // Indexes that back a primary key, UNIQUE or exclusion constraint are left out: DROP INDEX
    // refuses them while the constraint exists.
    if (!ParesPostgres(c,
                       "SELECT format('DROP INDEX %s;', i.indexrelid::regclass), "
                       "pg_get_indexdef(i.indexrelid) || ';' "
                       "FROM pg_index i JOIN pg_class t ON t.oid = i.indrelid "
                       "WHERE t.relnamespace = 'public'::regnamespace AND NOT EXISTS (SELECT 1 FROM pg_constraint k "
                       "WHERE k.conindid = i.indexrelid AND k.contype IN ('p', 'u', 'x')) "
                       "ORDER BY t.relname, i.indexrelid::regclass::text",
                       &indices, error))
        return false;
    QStringList quitar;
    for (const auto& [q, r] : indices) {
        quitar << q;
        *restaurar << r;
    }
    return quitar.isEmpty() || EjecutarScriptPostgres(c, quitar.join(QLatin1Char('\n')), error);
}

}  // namespace corvan::demo
