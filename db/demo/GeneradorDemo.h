#pragma once
// The suite's databases for development, tests and demonstrations: the schema
// scripts of db/sqlite and db/postgres (compiled into the library), and a
// deterministic demo data set whose size grows with a scale factor.
//
// Every function returns false and fills *error (when given) on failure; a
// failure while loading data leaves the database as it was (one transaction).

#include <QString>

namespace corvan::demo {

enum class Esquema { Principal, Estadisticas };

// The schema script of an engine, as compiled in ("" if unknown).
QString ScriptEsquema(bool postgres, Esquema esquema);

// Creates the SQLite file `archivo` (replacing an existing one, with its WAL
// files) and loads the schema into it.
bool CrearBaseSqlite(const QString& archivo, Esquema esquema, QString* error);

// Loads the schema into an existing empty database reachable with the libpq
// conninfo `conninfo`.
bool CrearBasePostgres(const QString& conninfo, Esquema esquema, QString* error);

// Fills a main database that has the schema and no vouchers yet with the demo
// data of `escala` (1 or more; 1,000 vouchers per unit of scale). The same
// scale gives the same rows on both engines.
bool GenerarDatosSqlite(const QString& archivo, int escala, QString* error);
bool GenerarDatosPostgres(const QString& conninfo, int escala, QString* error);

// Fills a statistics database that has the schema with its settings (the
// command time-out, key TIMEOUT, 360 seconds).
bool GenerarEstadisticasSqlite(const QString& archivo, QString* error);
bool GenerarEstadisticasPostgres(const QString& conninfo, QString* error);

// Brings a main database made by an earlier version up to the current schema
// in one transaction: adds what is missing (the delivering unit's settlement
// column, moving the settlements that delivering units recorded into it; on
// SQLite, text columns declared TQ_CI, a collation only earlier versions of
// the program knew, or RTRIM become NOCASE and their indexes are rebuilt, so
// that every SQLite tool opens the file) and replaces the stored procedures. Safe to run on a current database (then it
// only replaces the procedures). *actualizada: the schema was upgraded.
bool ActualizarBaseSqlite(const QString& archivo, bool* actualizada, QString* error);
bool ActualizarBasePostgres(const QString& conninfo, bool* actualizada, QString* error);

}  // namespace corvan::demo
