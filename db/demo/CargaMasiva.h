#pragma once
// What a bulk load sets aside and puts back. Keeping an index up to date row
// by row costs a B-tree search per row and, once the index outgrows the page
// cache, reads and writes all over the file; building it from the finished
// table sorts once. Likewise a foreign key checked row by row costs more than
// checking every row in one pass when it is added again. Each function drops
// what it sets aside and gives the statements that restore it, to be run in
// the same transaction once the rows are in (the caller's transaction makes a
// failure leave the schema as it was).

#include <QString>
#include <QStringList>

struct sqlite3;
typedef struct pg_conn PGconn;

namespace corvan::demo {

// Every index declared with CREATE INDEX (not those SQLite makes for a
// primary key or a UNIQUE constraint). *restaurar: their CREATE statements,
// in schema order.
bool ApartarIndicesSqlite(sqlite3* db, QStringList* restaurar, QString* error);

// Every foreign key of the public schema. *restaurar: the ALTER TABLE ... ADD
// CONSTRAINT statements.
bool ApartarClavesForaneasPostgres(PGconn* conexion, QStringList* restaurar, QString* error);

// Every index of the public schema that no primary key, UNIQUE or exclusion
// constraint owns. *restaurar: their CREATE INDEX statements.
bool ApartarIndicesPostgres(PGconn* conexion, QStringList* restaurar, QString* error);

}  // namespace corvan::demo
