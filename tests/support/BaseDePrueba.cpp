/*
 * Makes one throwaway database per test and hands out data-layer connections to it. For SQLite it
 * is PRUEBA.db in a folder of its own, for PostgreSQL a uniquely named database on the test
 * server. Any failure leaves text in error_, which is all Lista() checks. Nuevo and Conectar
 * configure DataAccess from the same settings, EjecutarNativo opens a separate native connection
 * for each call, and the destructor drops the PostgreSQL database.
 */
#include "BaseDePrueba.h"

#include "GeneradorDemo.h"
#include "TextoSqlite.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace corvan::prueba {

std::string NombreBackend(Backend b) { return b == Backend::SQLite ? "SQLite" : "Postgres"; }

BaseDePrueba::BaseDePrueba(Backend backend, bool conEsquema) : backend_(backend) {
    if (backend_ == Backend::SQLite) {
        // A fixed name is enough here because each instance has its own scratch folder.
        base_ = QStringLiteral("PRUEBA");
        if (!carpeta_.isValid()) {
            error_ = QStringLiteral("no scratch folder");
            return;
        }
        const QString archivo = Destino();
        if (conEsquema) {
            // When creation fails without a message a generic one is set, since an empty error_
            // would make Lista() report success.
            if (!demo::CrearBaseSqlite(archivo, demo::Esquema::Principal, &error_) && error_.isEmpty())
                error_ = QStringLiteral("CrearBaseSqlite failed");
        } else {
            sqlite3* db = nullptr;
            // Opening creates the empty file. sqlite3_close runs on both paths, as sqlite3_open
            // can return a handle even when it fails.
            if (sqlite3_open(archivo.toUtf8().constData(), &db) != SQLITE_OK) error_ = QStringLiteral("sqlite open");
            sqlite3_close(db);
        }
        return;
    }
    servidor_ = ServidorDePrueba();
    if (!servidor_) {
        error_ = QStringLiteral("no PostgreSQL test server");
        return;
    }
    // The data layer finds the port where libpq looks for it.
    qputenv("PGPORT", QByteArray::number(servidor_->puerto));
    // A unique name keeps tests running in parallel on the same server apart.
    base_ = NombreBaseUnico(QStringLiteral("corvan_prueba"));
    if (!CrearBaseVacia(*servidor_, base_, &error_)) return;
    // Anything left in error_ after a successful creation is dropped, since Lista() treats any
    // text as failure.
    error_.clear();
    if (conEsquema && !demo::CrearBasePostgres(servidor_->conninfo(base_), demo::Esquema::Principal, &error_) &&
        error_.isEmpty())
        error_ = QStringLiteral("CrearBasePostgres failed");
}

BaseDePrueba::~BaseDePrueba() {
    // Only a PostgreSQL database is dropped; base_ stays empty when no server was found.
    if (servidor_ && !base_.isEmpty()) BorrarBase(*servidor_, base_);
}

QString BaseDePrueba::Destino() const {
    if (backend_ == Backend::SQLite) return carpeta_.filePath(base_ + QStringLiteral(".db"));
    return servidor_ ? servidor_->conninfo(base_) : QString();
}

AjustesDatos BaseDePrueba::Ajustes() const {
    AjustesDatos a;
    a.proveedor = backend_ == Backend::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    a.carpetaDatos = carpeta_.path();
    // Lock waits give up after 5000 ms.
    a.esperaBloqueoMs = 5000;
    return a;
}

std::unique_ptr<DataAccess> BaseDePrueba::Nuevo(Operador* operador) const {
    auto da = std::make_unique<DataAccess>(operador, Ajustes());
    da->FijarBaseDeDatos(base_);
    // Server, user and password are set only for PostgreSQL; SQLite needs just the database name
    // and the data folder.
    if (servidor_) {
        da->FijarServidor(servidor_->host);
        da->FijarUsuario(servidor_->usuario);
        da->FijarPassword(servidor_->password);
    }
    return da;
}

std::unique_ptr<DataAccess> BaseDePrueba::Conectar(Operador* operador) const {
    auto da = Nuevo(operador);
    da->Conectar(false, 3, QString(), true, true);
    // EXPECT, not ASSERT: the DataAccess is returned even when it did not connect, so the caller
    // can still inspect it.
    EXPECT_TRUE(da->Conectado()) << da->UltimoError().Description.toStdString();
    return da;
}

bool BaseDePrueba::EjecutarNativo(const QString& sql, QString* error) const {
    if (backend_ == Backend::SQLite) {
        sqlite3* db = nullptr;
        // The native connection gets the text functions registered too; when that or the open
        // fails, false is returned and *error is left unset.
        if (sqlite3_open(Destino().toUtf8().constData(), &db) != SQLITE_OK || !texto::RegistrarTextoSqlite(db)) {
            sqlite3_close(db);
            return false;
        }
        char* msg = nullptr;
        // sqlite3_exec runs every statement in the string, in order, and stops at the first one
        // that fails.
        const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
        if (!ok && error) *error = QString::fromUtf8(msg);
        sqlite3_free(msg);
        sqlite3_close(db);
        return ok;
    }
    PGconn* c = PQconnectdb(Destino().toUtf8().constData());
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    // PQexec runs a multi-statement string and returns the last result; both commands and queries
    // count as success.
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok && error) *error = QString::fromUtf8(PQresultErrorMessage(r));
    PQclear(r);
    PQfinish(c);
    return ok;
}

}  // namespace corvan::prueba
