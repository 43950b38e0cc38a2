#pragma once
// What the benchmarks share: the scale, the demo database, timing by median,
// and the floor of reading a statement's rows through the bare engine.

#include "DataAccess.h"
#include "GeneradorDemo.h"
#include "motores/MotorSqlite.h"
#include "Recordset.h"
#include "TextoSqlite.h"
#include "TiposAdo.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace corvan::bench {

// CORVAN_BENCH_ESCALA, 100 (100,000 vouchers) by default.
inline int Escala() {
    return qEnvironmentVariableIsSet("CORVAN_BENCH_ESCALA") ? qEnvironmentVariableIntValue("CORVAN_BENCH_ESCALA")
                                                            : 100;
}

// The demo database at the scale in a SQLite file; false (after saying why)
// when it could not be made.
inline bool CrearBaseDemo(const QString& archivo, int escala) {
    QString error;
    if (!demo::CrearBaseSqlite(archivo, demo::Esquema::Principal, &error) ||
        !demo::GenerarDatosSqlite(archivo, escala, &error)) {
        std::fprintf(stderr, "cannot build the database: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

// Median wall time of `veces` runs, in milliseconds.
inline double MedianaMs(int veces, const std::function<void()>& f) {
    std::vector<double> t;
    for (int i = 0; i < veces; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

// Steps every row of a prepared statement reading every column, finalizes
// it, and returns the rows.
inline long RecorrerFilas(sqlite3_stmt* st) {
    long filas = 0;
    volatile double suma = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++filas;
        for (int c = 0; c < n; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT) suma = suma + sqlite3_column_bytes(st, c);
            else suma = suma + sqlite3_column_double(st, c);
        }
    }
    sqlite3_finalize(st);
    return filas;
}

// A bare connection gets the page cache the program's connections have, so a
// floor and the press it measures read through caches of the same size.
inline void CacheDelPrograma(sqlite3* db) { sqlite3_exec(db, kPragmaCacheSqlite, nullptr, nullptr, nullptr); }

// The floor: the engine's own statement with text parameters, on a fresh
// read-only connection.
inline long PisoSqlite(const QString& archivo, const QByteArray& sql, const std::vector<QByteArray>& params) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    corvan::texto::RegistrarTextoSqlite(db);  // the schema's text collation, as the engine registers it
    CacheDelPrograma(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].constData(), int(params[i].size()), SQLITE_STATIC);
    const long filas = RecorrerFilas(st);
    sqlite3_close(db);
    return filas;
}

// The private PostgreSQL server the benchmarks may use: the one the tests
// use (CORVAN_TEST_PGHOST, _PGPORT, _PGUSER, _PGPASSWORD; see
// scripts/pg-local). Empty host when not set: the PostgreSQL figures are
// skipped.
struct ServidorPg {
    QString host, puerto, usuario, password, base;
    bool Hay() const { return !host.isEmpty(); }
    QByteArray Conninfo(const QString& otraBase = QString()) const {
        return QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
            .arg(host, puerto, usuario, password, otraBase.isEmpty() ? base : otraBase)
            .toUtf8();
    }
};

inline ServidorPg LeerServidorPg(const QString& base) {
    ServidorPg s;
    s.host = qEnvironmentVariable("CORVAN_TEST_PGHOST");
    s.puerto = qEnvironmentVariable("CORVAN_TEST_PGPORT");
    s.usuario = qEnvironmentVariable("CORVAN_TEST_PGUSER");
    s.password = qEnvironmentVariable("CORVAN_TEST_PGPASSWORD");
    s.base = base;
    // DataAccess takes the port from libpq's environment.
    if (s.Hay() && !s.puerto.isEmpty()) qputenv("PGPORT", s.puerto.toUtf8());
    return s;
}

// Runs a statement on a libpq connection; false (after saying why) when it fails.
inline bool ExecPg(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    const auto estado = PQresultStatus(r);
    const bool ok = estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "postgres: %s\n", PQerrorMessage(c));
    PQclear(r);
    return ok;
}

// The demo database at the scale in a fresh PostgreSQL database.
inline bool CrearBaseDemoPostgres(const ServidorPg& s, int escala) {
    PGconn* admin = PQconnectdb(s.Conninfo(QStringLiteral("postgres")).constData());
    if (PQstatus(admin) != CONNECTION_OK) {
        std::fprintf(stderr, "postgres: %s\n", PQerrorMessage(admin));
        PQfinish(admin);
        return false;
    }
    const QByteArray nombre = s.base.toUtf8();
    const bool creada = ExecPg(admin, "DROP DATABASE IF EXISTS " + nombre + " WITH (FORCE)") &&
                        ExecPg(admin, "CREATE DATABASE " + nombre + " TEMPLATE template0 ENCODING 'UTF8'");
    PQfinish(admin);
    if (!creada) return false;
    QString error;
    const QString conninfo = QString::fromUtf8(s.Conninfo());
    if (!demo::CrearBasePostgres(conninfo, demo::Esquema::Principal, &error) ||
        !demo::GenerarDatosPostgres(conninfo, escala, &error)) {
        std::fprintf(stderr, "cannot build the PostgreSQL database: %s\n", qPrintable(error));
        return false;
    }
    PGconn* c = PQconnectdb(s.Conninfo().constData());
    const bool ok = PQstatus(c) == CONNECTION_OK && ExecPg(c, "VACUUM ANALYZE");
    PQfinish(c);
    return ok;
}

inline void BorrarBasePostgres(const ServidorPg& s) {
    PGconn* admin = PQconnectdb(s.Conninfo(QStringLiteral("postgres")).constData());
    if (PQstatus(admin) == CONNECTION_OK) ExecPg(admin, "DROP DATABASE IF EXISTS " + s.base.toUtf8() + " WITH (FORCE)");
    PQfinish(admin);
}

// Runs a statement through libpq alone and reads every value; the rows.
inline long RecorrerPg(PGconn* c, const char* sql, const std::vector<QByteArray>& params) {
    std::vector<const char*> valores;
    for (const auto& p : params) valores.push_back(p.constData());
    PGresult* r = PQexecParams(c, sql, int(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "postgres: %s\n", PQerrorMessage(c));
        PQclear(r);
        return -1;
    }
    volatile long suma = 0;
    const int filas = PQntuples(r), columnas = PQnfields(r);
    for (int f = 0; f < filas; ++f)
        for (int k = 0; k < columnas; ++k) suma = suma + PQgetlength(r, f, k) + (PQgetvalue(r, f, k)[0] != 0);
    PQclear(r);
    return filas;
}

// Runs a statement through DataAccess and reads every value as a Valor;
// the rows, -1 when it cannot be opened.
inline long RecorrerDataAccess(DataAccess& da, const QString& sql, int ubicacionCursor = ado::adUseClient) {
    Recordset rs;
    rs.SetCursorLocation(ubicacionCursor);
    if (!da.AbrirConsulta(sql, rs)) {
        std::fprintf(stderr, "DataAccess: %s\n", qPrintable(da.UltimoError().Description));
        return -1;
    }
    volatile qint64 suma = 0;
    for (; !rs.Eof(); rs.MoveNext())
        for (int c = 0; c < rs.CantidadCampos(); ++c) suma = suma + static_cast<int>(rs.Fields(c)->Value().tipo());
    return rs.RecordCount();
}

// The commission of one phase, in SQL, with the same rounding as the
// program: each intermediate result to four decimals.
inline QByteArray ExpresionComision(const char* porc, const char* importe) {
    return QStringLiteral(
               "ROUND(CASE WHEN t.%1 > 0 AND l.VALORHORA_S_IVA > 0 "
               "THEN ROUND(ROUND(l.VALORHORA_S_IVA * t.%1, 4) / 100, 4) ELSE 0 END + "
               "CASE WHEN t.%2 > 0 THEN CASE WHEN t.PORUD = 1 THEN ROUND(t.%2 * COALESCE(l.CANTIDAD, 0), 4) "
               "ELSE t.%2 END ELSE 0 END, 4)")
        .arg(QLatin1String(porc), QLatin1String(importe))
        .toUtf8();
}

// The recalculation's floor: one UPDATE for both phases (the unit's own
// lines get COMORIG, the lines of other units' vouchers it delivered get
// COMDEST; a voucher settled in a phase's column keeps that phase's
// commission, as the program leaves it), valid on both engines. Dates in ISO
// form.
inline QByteArray RecalculoConjunto(const QByteArray& unidad, const QByteArray& desde, const QByteArray& hasta) {
    const QByteArray propio = "a.UNEGOCIO = '" + unidad + "' AND a.RETGAN_NRO = 0";
    const QByteArray entregado =
        "a.UNEGOCIO <> '" + unidad + "' AND a.UNEGOCIO_DESTINO = '" + unidad + "' AND a.RETGAN_NRO_DEST = 0";
    return "UPDATE V_MV_CPTETAREAS AS l SET "
           "COMORIG = CASE WHEN " + propio + " THEN " +
           ExpresionComision("COMISIONPORC", "COMISIONIMPORTE") + " ELSE l.COMORIG END, "
           "COMDEST = CASE WHEN " + entregado + " THEN " +
           ExpresionComision("COMISIONPORCDEST", "COMISIONIMPORTEDEST") + " ELSE l.COMDEST END "
           "FROM V_MV_CPTE a, V_TA_TAREAS t "
           "WHERE a.TC = l.TC AND a.IDCOMPROBANTE = l.IDCOMPROBANTE AND t.IDTAREA = l.IDTAREA "
           "AND a.FECHA >= '" + desde + "' AND a.FECHA <= '" + hasta + "' "
           "AND ((" + propio + ") OR (" + entregado + "))";
}

// One figure's ratio, one line.
inline void Razon(const char* que, double medido, double piso) {
    std::printf("ratio  %-58s %6.2f\n", que, medido / piso);
}

}  // namespace corvan::bench
