/*
 * Creates, fills and upgrades the program's SQLite and PostgreSQL databases. Each function that
 * touches a database opens its own connection, held by a unique_ptr that closes it. It runs the
 * main work inside one transaction through EnTransaccionSqlite or EnTransaccionPostgres and
 * reports the first failure through *error. Schemas and upgrade scripts are read from Qt resources
 * by Recurso, and data flows through EscribirDatos or EscribirEstadisticas into a DestinoSqlite or
 * DestinoPostgres. Loading demo data requires a database with no vouchers yet; indexes, and on
 * PostgreSQL foreign keys, are set aside during the load and restored in the same transaction.
 */
#include "GeneradorDemo.h"

#include "CargaMasiva.h"
#include "DestinoFilas.h"
#include "DestinoPostgres.h"
#include "DestinoSqlite.h"
#include "TextoSqlite.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QFile>
#include <functional>
#include <memory>

namespace corvan::demo {

namespace {

// The message is written only when the caller passed a place for it.
void Fijar(QString* error, const QString& texto) {
    if (error) *error = texto;
}

using BaseSqlite = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using ConexionPg = std::unique_ptr<PGconn, decltype(&PQfinish)>;

BaseSqlite AbrirSqlite(const QString& archivo, int banderas, QString* error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(archivo.toUtf8().constData(), &db, banderas, nullptr);
    // sqlite3_open_v2 can return a handle even when it fails, so the handle is owned at once.
    // Returning a fresh null pointer on failure lets base close it on the way out.
    BaseSqlite base(db, &sqlite3_close);
    if (rc != SQLITE_OK) {
        Fijar(error, QStringLiteral("No se pudo abrir %1: %2")
                         .arg(archivo, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))));
        return BaseSqlite(nullptr, &sqlite3_close);
    }
    // Waits up to 30 seconds for locks held by other connections before a statement fails as busy.
    sqlite3_busy_timeout(db, 30000);
    // The schema's text columns name this collation: creating their indexes
    // and writing rows into them needs it.
    if (!texto::RegistrarTextoSqlite(db)) {
        Fijar(error, QStringLiteral("No se pudo preparar %1: %2").arg(archivo, QString::fromUtf8(sqlite3_errmsg(db))));
        return BaseSqlite(nullptr, &sqlite3_close);
    }
    return base;
}

// Runs `cargar` inside one transaction, committing only when it succeeds.
bool EnTransaccionSqlite(sqlite3* db, const std::function<bool(QString*)>& cargar, QString* error) {
    // IMMEDIATE takes the write lock at BEGIN, so a busy database is waited for, or refused,
    // before any work starts.
    if (!EjecutarScriptSqlite(db, QStringLiteral("BEGIN IMMEDIATE"), error)) return false;
    if (!cargar(error)) {
        // The rollback gets no error pointer, so the message left by cargar is the one the caller
        // sees.
        EjecutarScriptSqlite(db, QStringLiteral("ROLLBACK"), nullptr);
        return false;
    }
    return EjecutarScriptSqlite(db, QStringLiteral("COMMIT"), error);
}

bool EnTransaccionPostgres(PGconn* c, const std::function<bool(QString*)>& cargar, QString* error) {
    if (!EjecutarScriptPostgres(c, QStringLiteral("BEGIN"), error)) return false;
    if (!cargar(error)) {
        EjecutarScriptPostgres(c, QStringLiteral("ROLLBACK"), nullptr);
        return false;
    }
    return EjecutarScriptPostgres(c, QStringLiteral("COMMIT"), error);
}

bool ValidarEscala(int escala, QString* error) {
    // Both bounds are inclusive: 1 and 1000 are accepted, 0 and 1001 are rejected.
    if (escala >= 1 && escala <= 1000) return true;
    Fijar(error, QStringLiteral("La escala debe estar entre 1 y 1000 (se indicó %1).").arg(escala));
    return false;
}

// *vacia: V_MV_CPTE has no row yet.
bool SinComprobantesSqlite(sqlite3* db, bool* vacia, QString* error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM V_MV_CPTE LIMIT 1", -1, &st, nullptr) != SQLITE_OK) {
        Fijar(error, QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    // SQLITE_ROW means a row exists and SQLITE_DONE that the table is empty. *vacia is written
    // only on success.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Fijar(error, QString::fromUtf8(sqlite3_errmsg(db)));
        return false;
    }
    *vacia = rc == SQLITE_DONE;
    return true;
}

bool SinComprobantesPg(PGconn* c, bool* vacia, QString* error) {
    // PostgreSQL folds unquoted names to lower case, so this matches the table the COPY statements
    // name V_MV_CPTE.
    PGresult* r = PQexec(c, "SELECT 1 FROM v_mv_cpte LIMIT 1");
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
    if (ok)
        *vacia = PQntuples(r) == 0;
    else
        Fijar(error, QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
    PQclear(r);
    return ok;
}

const QString kYaTieneDatos =
    QStringLiteral("La base ya tiene comprobantes; los datos de demostración van en una base recién creada.");

}  // namespace

namespace {

QString Recurso(bool postgres, const QString& nombre) {
    // Resources are laid out by engine, as :/db/sqlite/<nombre>.sql or :/db/postgres/<nombre>.sql.
    // A resource that cannot be opened gives an empty string.
    QFile f(QStringLiteral(":/db/%1/%2.sql").arg(postgres ? QStringLiteral("postgres") : QStringLiteral("sqlite"), nombre));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

QString ScriptEsquema(bool postgres, Esquema esquema) {
    if (esquema == Esquema::Estadisticas) return Recurso(postgres, QStringLiteral("estadisticas"));
    const QString tablas = Recurso(postgres, QStringLiteral("principal"));
    const QString procedimientos = Recurso(postgres, QStringLiteral("procedimientos"));
    // The main schema is the tables followed by the procedures. If either resource is missing, the
    // whole result is empty.
    if (tablas.isEmpty() || procedimientos.isEmpty()) return {};
    return tablas + QLatin1Char('\n') + procedimientos;
}

bool CrearBaseSqlite(const QString& archivo, Esquema esquema, QString* error) {
    // The file is removed together with its WAL, shared-memory and rollback-journal companions, so
    // no leftover log is applied to the new file.
    for (const QString& sufijo : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        QFile viejo(archivo + sufijo);
        if (viejo.exists() && !viejo.remove()) {
            Fijar(error, QStringLiteral("No se pudo reemplazar %1: %2").arg(viejo.fileName(), viejo.errorString()));
            return false;
        }
    }
    const QString script = ScriptEsquema(false, esquema);
    bool ok = false;
    {
        BaseSqlite db = AbrirSqlite(archivo, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
        if (!db) return false;
        // The program opens its files in WAL mode; the file starts that way.
        ok = EjecutarScriptSqlite(db.get(), QStringLiteral("PRAGMA journal_mode=WAL"), error) &&
             EnTransaccionSqlite(
                 db.get(), [&](QString* e) { return EjecutarScriptSqlite(db.get(), script, e); }, error);
    }
    if (!ok) QFile::remove(archivo);
    return ok;
}

bool CrearBasePostgres(const QString& conninfo, Esquema esquema, QString* error) {
    ConexionPg c(ConectarPostgres(conninfo, error), &PQfinish);
    if (!c) return false;
    const QString script = ScriptEsquema(true, esquema);
    return EnTransaccionPostgres(
        c.get(), [&](QString* e) { return EjecutarScriptPostgres(c.get(), script, e); }, error);
}

bool GenerarDatosSqlite(const QString& archivo, int escala, QString* error) {
    if (!ValidarEscala(escala, error)) return false;
    BaseSqlite db = AbrirSqlite(archivo, SQLITE_OPEN_READWRITE, error);
    if (!db) return false;
    // foreign_keys applies per connection and has no effect inside a transaction, so it is set
    // before BEGIN.
    if (!EjecutarScriptSqlite(db.get(), QStringLiteral("PRAGMA foreign_keys=ON"), error)) return false;
    // The load goes through a rollback journal: pages added to the end of the
    // file need no journal, while in WAL mode every page would be written
    // twice (to the log, then to the file) and the log would grow as big as
    // the data. SQLite refuses the change while another connection has the
    // file open; the load then goes through the log. The file is put back in
    // WAL mode afterwards, whatever the outcome.
    EjecutarScriptSqlite(db.get(), QStringLiteral("PRAGMA journal_mode=DELETE"), nullptr);
    const bool ok = EnTransaccionSqlite(
        db.get(),
        [&](QString* e) {
            bool vacia = false;
            // The emptiness check runs inside the write transaction, so no other connection can
            // add vouchers between the check and the load.
            if (!SinComprobantesSqlite(db.get(), &vacia, e)) return false;
            if (!vacia) {
                Fijar(e, kYaTieneDatos);
                return false;
            }
            // The indexes are made again from the loaded tables.
            QStringList indices;
            // ApartarIndicesSqlite fills indices with the statements that are run once the rows
            // are in.
            if (!ApartarIndicesSqlite(db.get(), &indices, e)) return false;
            {
                // The block destroys destino, finalizing its prepared statements, before the index
                // script runs.
                DestinoSqlite destino(db.get());
                if (!EscribirDatos(escala, destino, e)) return false;
            }
            return EjecutarScriptSqlite(db.get(), indices.join(QLatin1Char('\n')), e);
        },
        error);
    // This runs after the commit or rollback. Its error is recorded only when the load succeeded,
    // so a failed load keeps its own message.
    const bool wal = EjecutarScriptSqlite(db.get(), QStringLiteral("PRAGMA journal_mode=WAL"), ok ? error : nullptr);
    return ok && wal;
}

bool GenerarDatosPostgres(const QString& conninfo, int escala, QString* error) {
    if (!ValidarEscala(escala, error)) return false;
    ConexionPg c(ConectarPostgres(conninfo, error), &PQfinish);
    if (!c) return false;
    const bool ok = EnTransaccionPostgres(
        c.get(),
        [&](QString* e) {
            bool vacia = false;
            if (!SinComprobantesPg(c.get(), &vacia, e)) return false;
            if (!vacia) {
                Fijar(e, kYaTieneDatos);
                return false;
            }
            // The foreign keys and the indexes are set aside for the load
            // and restored in the same transaction: the indexes built from
            // the loaded tables, then the keys, which check every row in one
            // pass.
            QStringList claves, indices;
            // Both lists are filled before any row is written. If either call fails, the lambda
            // returns false and the transaction is rolled back.
            if (!ApartarClavesForaneasPostgres(c.get(), &claves, e) || !ApartarIndicesPostgres(c.get(), &indices, e))
                return false;
            DestinoPostgres destino(c.get());
            // Empty lists are skipped rather than sent as empty scripts, and the indexes are
            // restored before the keys.
            return EscribirDatos(escala, destino, e) &&
                   (indices.isEmpty() || EjecutarScriptPostgres(c.get(), indices.join(QLatin1Char('\n')), e)) &&
                   (claves.isEmpty() || EjecutarScriptPostgres(c.get(), claves.join(QLatin1Char('\n')), e));
        },
        error);
    // Fresh statistics, so the planner uses the voucher indexes at once.
    return ok && EjecutarScriptPostgres(c.get(), QStringLiteral("ANALYZE"), error);
}

bool GenerarEstadisticasSqlite(const QString& archivo, QString* error) {
    // Opened without SQLITE_OPEN_CREATE, so the file must already exist. There is no scale or
    // emptiness check for the statistics row.
    BaseSqlite db = AbrirSqlite(archivo, SQLITE_OPEN_READWRITE, error);
    if (!db) return false;
    return EnTransaccionSqlite(
        db.get(),
        [&](QString* e) {
            DestinoSqlite destino(db.get());
            return EscribirEstadisticas(destino, e);
        },
        error);
}

bool GenerarEstadisticasPostgres(const QString& conninfo, QString* error) {
    ConexionPg c(ConectarPostgres(conninfo, error), &PQfinish);
    if (!c) return false;
    return EnTransaccionPostgres(
        c.get(),
        [&](QString* e) {
            DestinoPostgres destino(c.get());
            return EscribirEstadisticas(destino, e);
        },
        error);
}

namespace {

// The first column of the first row of `sql` as a number; -1 on failure.
qint64 NumeroSqlite(sqlite3* db, const char* sql, QString* error) {
    sqlite3_stmt* st = nullptr;
    // n stays -1 when preparing fails or the first step yields no row, and *error then holds
    // SQLite's message.
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    else
        Fijar(error, QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(st);
    return n;
}

// Text columns declared with the collation only earlier versions of the
// program knew (TQ_CI) or with RTRIM become NOCASE, and the indexes on them
// are rebuilt in its order. *cambiada: there were such columns. Runs inside
// the caller's transaction.
bool ColumnasDeTextoANocase(sqlite3* db, bool* cambiada, QString* error) {
    // The matching columns are found by searching the stored CREATE text of every table and index
    // for either COLLATE clause. With none found, nothing is changed.
    const qint64 viejas = NumeroSqlite(db,
                                       "SELECT COUNT(*) FROM sqlite_schema WHERE type IN ('table', 'index') AND "
                                       "(instr(sql, 'COLLATE TQ_CI') > 0 OR instr(sql, 'COLLATE RTRIM') > 0)",
                                       error);
    if (viejas < 0) return false;
    *cambiada = viejas > 0;
    if (viejas == 0) return true;
    // The current schema version is read so the closing statements can set it one higher.
    const qint64 version = NumeroSqlite(db, "PRAGMA schema_version", error);
    if (version < 0) return false;
    // The new schema version makes every other open connection read the
    // declarations again; RESET makes this one do so before REINDEX.
    const QString cierre = QStringLiteral(
                               "PRAGMA schema_version = %1; PRAGMA writable_schema = RESET; "
                               "PRAGMA writable_schema = OFF; REINDEX NOCASE;")
                               .arg(version + 1);
    // The resource script runs first, and the closing statements run only if it succeeded. REINDEX
    // NOCASE then rebuilds the indexes that use NOCASE.
    return EjecutarScriptSqlite(db, Recurso(false, QStringLiteral("actualizacion_texto")), error) &&
           EjecutarScriptSqlite(db, cierre, error);
}

}  // namespace

bool ActualizarBaseSqlite(const QString& archivo, bool* actualizada, QString* error) {
    // *actualizada becomes true when any upgrade script runs. Re-applying the procedures at the
    // end does not set it.
    if (actualizada) *actualizada = false;
    BaseSqlite db = AbrirSqlite(archivo, SQLITE_OPEN_READWRITE, error);
    if (!db) return false;
    return EnTransaccionSqlite(
        db.get(),
        [&](QString* e) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db.get(),
                                   "SELECT COUNT(*) FROM pragma_table_info('V_MV_CPTE') WHERE upper(name) = 'RETGAN_NRO_DEST'",
                                   -1, &st, nullptr) != SQLITE_OK) {
                Fijar(e, QString::fromUtf8(sqlite3_errmsg(db.get())));
                return false;
            }
            // The column name is compared in upper case. Without the column, the base upgrade
            // script runs.
            const bool tiene = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) > 0;
            sqlite3_finalize(st);
            if (!tiene) {
                if (!EjecutarScriptSqlite(db.get(), Recurso(false, QStringLiteral("actualizacion")), e)) return false;
                if (actualizada) *actualizada = true;
            }
            bool texto = false;
            if (!ColumnasDeTextoANocase(db.get(), &texto, e)) return false;
            if (texto && actualizada) *actualizada = true;
            // The tables of recorded figures and annulments.
            const qint64 documento = NumeroSqlite(db.get(),
                                                  "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND "
                                                  "upper(name) IN ('V_MV_CORVAN_CIFRAS', 'V_MV_CORVAN_ANULADAS')",
                                                  e);
            if (documento < 0) return false;
            // Both tables must be present: a count of 0 or 1 runs the script.
            if (documento < 2) {
                if (!EjecutarScriptSqlite(db.get(), Recurso(false, QStringLiteral("actualizacion_documento")), e))
                    return false;
                if (actualizada) *actualizada = true;
            }
            // The vendors' table and the accounts' additional data.
            const qint64 planilla = NumeroSqlite(db.get(),
                                                 "SELECT COUNT(*) FROM sqlite_schema WHERE type = 'table' AND "
                                                 "upper(name) IN ('V_TA_VENDEDORES', 'MA_CUENTASADIC')",
                                                 e);
            if (planilla < 0) return false;
            if (planilla < 2) {
                if (!EjecutarScriptSqlite(db.get(), Recurso(false, QStringLiteral("actualizacion_planilla")), e))
                    return false;
                if (actualizada) *actualizada = true;
            }
            // The procedures are re-applied on every call, whether or not anything else changed.
            return EjecutarScriptSqlite(db.get(), Recurso(false, QStringLiteral("procedimientos")), e);
        },
        error);
}

bool ActualizarBasePostgres(const QString& conninfo, bool* actualizada, QString* error) {
    if (actualizada) *actualizada = false;
    ConexionPg c(ConectarPostgres(conninfo, error), &PQfinish);
    if (!c) return false;
    return EnTransaccionPostgres(
        c.get(),
        [&](QString* e) {
            // information_schema holds the folded lower-case names, and the search is limited to
            // current_schema(). Unlike the SQLite path, there is no collation step here.
            PGresult* r = PQexec(c.get(),
                                 "SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema() "
                                 "AND table_name = 'v_mv_cpte' AND column_name = 'retgan_nro_dest'");
            if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                Fijar(e, QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
                PQclear(r);
                return false;
            }
            const bool tiene = PQntuples(r) > 0;
            PQclear(r);
            if (!tiene) {
                if (!EjecutarScriptPostgres(c.get(), Recurso(true, QStringLiteral("actualizacion")), e)) return false;
                if (actualizada) *actualizada = true;
            }
            // The tables of recorded figures and annulments.
            r = PQexec(c.get(),
                       "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                       "AND table_name IN ('v_mv_corvan_cifras', 'v_mv_corvan_anuladas')");
            if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                Fijar(e, QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
                PQclear(r);
                return false;
            }
            // COUNT(*) always returns one row; its text value is parsed as an integer.
            const int documento = QByteArray(PQgetvalue(r, 0, 0)).toInt();
            PQclear(r);
            if (documento < 2) {
                if (!EjecutarScriptPostgres(c.get(), Recurso(true, QStringLiteral("actualizacion_documento")), e))
                    return false;
                if (actualizada) *actualizada = true;
            }
            // The vendors' table and the accounts' additional data.
            r = PQexec(c.get(),
                       "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                       "AND table_name IN ('v_ta_vendedores', 'ma_cuentasadic')");
            if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                Fijar(e, QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
                PQclear(r);
                return false;
            }
            // Same rule as above: a count below 2 means at least one of the two tables is missing.
            const int planilla = QByteArray(PQgetvalue(r, 0, 0)).toInt();
            PQclear(r);
            if (planilla < 2) {
                if (!EjecutarScriptPostgres(c.get(), Recurso(true, QStringLiteral("actualizacion_planilla")), e))
                    return false;
                if (actualizada) *actualizada = true;
            }
            // As with SQLite, the procedures are re-applied on every call.
            return EjecutarScriptPostgres(c.get(), Recurso(true, QStringLiteral("procedimientos")), e);
        },
        error);
}

}  // namespace corvan::demo
