/*
 * Implements DestinoFilas over SQLite with one prepared INSERT per distinct table and column list,
 * cached in preparadas_ for the object's life. Comenzar selects or prepares the statement, Agregar
 * binds and steps it once per row, and Terminar resets it. Statements are finalized only by the
 * destructor, so a DestinoSqlite should be destroyed before its connection is closed.
 */
#include "DestinoSqlite.h"

#include <sqlite3.h>

namespace corvan::demo {

namespace {

void Fallo(sqlite3* db, const QString& contexto, QString* error) {
    if (error) *error = contexto + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db));
}

}  // namespace

DestinoSqlite::~DestinoSqlite() {
    for (const auto& [sql, st] : preparadas_) sqlite3_finalize(st);
}

bool DestinoSqlite::Comenzar(const QString& tabla, const QStringList& columnas, QString* error) {
    // insert_ is cleared first, so after a failed prepare no earlier table's statement stays
    // selected.
    insert_ = nullptr;
    tabla_ = tabla;
    QStringList marcas;
    // Placeholders are numbered ?1, ?2 and so on, so the n-th cell of a row binds to index n.
    for (int i = 1; i <= columnas.size(); ++i) marcas << QStringLiteral("?%1").arg(i);
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tabla, columnas.join(QLatin1Char(',')), marcas.join(QLatin1Char(',')));
    // The cache key is the full statement text, so restarting V_MV_CPTE each month finds the
    // statement prepared the first time.
    auto it = preparadas_.find(sql);
    if (it == preparadas_.end()) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
            SQLITE_OK) {
            Fallo(db_, tabla, error);
            return false;
        }
        it = preparadas_.emplace(sql, st).first;
    }
    insert_ = it->second;
    return true;
}

bool DestinoSqlite::Agregar(const Fila& fila, QString* error) {
    // The reset clears the previous step. Old bindings would remain, but every one is rebound
    // because a row carries a cell for each column.
    sqlite3_reset(insert_);
    for (size_t i = 0; i < fila.size(); ++i) {
        const int indice = static_cast<int>(i) + 1;
        const Celda& c = fila[i];
        int rc = SQLITE_OK;
        switch (c.tipo) {
            case Celda::Tipo::Nulo:
                rc = sqlite3_bind_null(insert_, indice);
                break;
            case Celda::Tipo::Entero:
                rc = sqlite3_bind_int64(insert_, indice, c.entero);
                break;
            case Celda::Tipo::Decimal: {
                if (c.decimales == 0) {
                    rc = sqlite3_bind_int64(insert_, indice, c.entero);
                    break;
                }
                double escala = 1;
                for (int k = 0; k < c.decimales; ++k) escala *= 10;
                // A scaled integer becomes a REAL: entero 12345 with 2 decimales binds 123.45.
                rc = sqlite3_bind_double(insert_, indice, static_cast<double>(c.entero) / escala);
                break;
            }
            case Celda::Tipo::Texto: {
                const QByteArray utf8 = c.texto.toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed at the end
                // of this case.
                rc = sqlite3_bind_text(insert_, indice, utf8.constData(), static_cast<int>(utf8.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
        }
        if (rc != SQLITE_OK) {
            Fallo(db_, tabla_, error);
            return false;
        }
    }
    if (sqlite3_step(insert_) != SQLITE_DONE) {
        Fallo(db_, tabla_, error);
        return false;
    }
    return true;
}

bool DestinoSqlite::Terminar(QString*) {
    // The reset ends the statement's current run but keeps it prepared for a later Comenzar. No
    // error is ever reported here.
    if (insert_) sqlite3_reset(insert_);
    insert_ = nullptr;
    return true;
}

bool EjecutarScriptSqlite(sqlite3* db, const QString& script, QString* error) {
    char* mensaje = nullptr;
    if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &mensaje) != SQLITE_OK) {
        // mensaje is allocated by sqlite3_exec; sqlite3_free releases it and also accepts null.
        if (error) *error = QString::fromUtf8(mensaje ? mensaje : sqlite3_errmsg(db));
        sqlite3_free(mensaje);
        return false;
    }
    return true;
}

}  // namespace corvan::demo
