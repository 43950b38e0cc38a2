#pragma once
// What the benchmarks share: the scale, the demo database, timing by median,
// and the floor of reading a statement's rows through the bare engine.

#include "GeneradorDemo.h"
#include "TextoSqlite.h"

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

// The floor: the engine's own statement with text parameters, on a fresh
// read-only connection.
inline long PisoSqlite(const QString& archivo, const QByteArray& sql, const std::vector<QByteArray>& params) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    corvan::texto::RegistrarTextoSqlite(db);  // the schema's text collation, as the engine registers it
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    for (size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(st, static_cast<int>(i + 1), params[i].constData(), int(params[i].size()), SQLITE_STATIC);
    const long filas = RecorrerFilas(st);
    sqlite3_close(db);
    return filas;
}

}  // namespace corvan::bench
