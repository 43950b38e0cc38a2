/*
 * Gives the demo tests raw access to both engines and to throwaway databases. BaseSqlite and
 * BasePostgres each own one sqlite3 handle or PGconn, close it in their destructor, and read every
 * result into a Tabla of text; AbrirSqlite and AbrirPostgres are the only way to build them.
 * BaseTemporal chooses its destination in Crear (a file in its temporary folder, or a uniquely
 * named database on the test server), so Crear must succeed before CargarEsquema, GenerarDatos,
 * GenerarEstadisticas or Abrir, which all use destino_. Cleanups registered with LiberarAlFinal
 * run from a global gtest environment once every test has run.
 */
#include "BasesPrueba.h"
#include "TextoSqlite.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cmath>

namespace corvan::demo::prueba {

// Linear scan, so with duplicate column names the lowest index wins.
int Tabla::Columna(const QString& nombre) const {
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString Tabla::Valor(size_t fila, const QString& columna) const {
    const int c = Columna(columna);
    // A missing column or a row past the end yields placeholder text instead of throwing, so the
    // failure shows up in the assertion message.
    if (c < 0 || fila >= filas.size()) return QStringLiteral("<sin columna %1>").arg(columna);
    return filas[fila][c];
}

qint64 Diezmilesimos(const QString& texto) {
    if (texto.trimmed().isEmpty()) return 0;
    return std::llround(texto.toDouble() * 10000.0);
}

QStringList FilasComoTexto(const Tabla& t, const std::set<int>& importes) {
    QStringList filas;
    for (const QStringList& f : t.filas) {
        QStringList celdas;
        for (int i = 0; i < f.size(); ++i) {
            // Nulls are tested before `importes`, so a null amount prints as \N rather than 0.
            if (f[i].isNull())
                celdas << QStringLiteral("\\N");
            else if (importes.count(i))
                celdas << QString::number(Diezmilesimos(f[i]));
            else
                celdas << f[i];
        }
        filas << celdas.join(QLatin1Char('\t'));
    }
    // Sorting compares whole joined lines as text, so row order depends only on cell contents.
    filas.sort();
    return filas;
}

QString UnValor(Base& base, const QString& sql) {
    Tabla t;
    QString error;
    EXPECT_TRUE(base.Consultar(sql, &t, &error)) << sql.toStdString() << "\n" << error.toStdString();
    // A null first cell is returned as a null QString, which is distinct from the "<sin filas>"
    // placeholder.
    if (t.filas.empty() || t.filas[0].isEmpty()) return QStringLiteral("<sin filas>");
    return t.filas[0][0];
}

namespace {

class Liberador : public ::testing::Environment {
public:
    // Runs the cleanups in reverse order of registration, then empties the list so a second
    // TearDown does nothing.
    void TearDown() override {
        for (auto it = tareas.rbegin(); it != tareas.rend(); ++it) (*it)();
        tareas.clear();
    }
    std::vector<std::function<void()>> tareas;
};

// Built during static initialization; gtest owns registered environments and calls TearDown after
// the last test.
Liberador* const kLiberador = [] {
    auto* l = new Liberador;
    ::testing::AddGlobalTestEnvironment(l);
    return l;
}();

}  // namespace

void LiberarAlFinal(std::function<void()> liberar) { kLiberador->tareas.push_back(std::move(liberar)); }

// Any value other than SQLite is named PostgreSQL.
const char* NombreMotor(Motor m) { return m == Motor::SQLite ? "SQLite" : "PostgreSQL"; }

namespace {

class BaseSqlite : public Base {
public:
    explicit BaseSqlite(sqlite3* db) : db_(db) {}
    ~BaseSqlite() override { sqlite3_close(db_); }
    Motor Tipo() const override { return Motor::SQLite; }

    bool Ejecutar(const QString& sql, QString* error) override {
        char* mensaje = nullptr;
        // sqlite3_exec runs the statements in order and stops at the first failure; statements
        // before it stay applied unless the script opened its own transaction.
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &mensaje) == SQLITE_OK) return true;
        *error = QString::fromUtf8(mensaje);
        sqlite3_free(mensaje);
        return false;
    }

    // Correr prepares only the first statement of `sql`; any text after it is ignored.
    bool Consultar(const QString& sql, Tabla* t, QString* error) override { return Correr(sql, {}, t, error); }

    // The short-year flag is ignored here, and the dates are bound as ISO text: QDate(2026, 3, 1)
    // becomes "2026-03-01". The four values bind to ?1..?4 in the order desde, hasta, unidad,
    // liquidacion.
    bool Procedimiento(const QDate& desde, const QDate& hasta, bool, const QString& unidad,
                       const QString& liquidacion, Tabla* t, QString* error) override {
        QString cuerpo;
        if (!Cuerpo(&cuerpo, error)) return false;
        return Correr(cuerpo, {desde.toString(Qt::ISODate), hasta.toString(Qt::ISODate), unidad, liquidacion}, t,
                      error);
    }

    QStringList TiposProcedimiento() override {
        QString cuerpo, error;
        QStringList tipos;
        sqlite3_stmt* st = nullptr;
        // The body is prepared but never stepped, since declared types are known after
        // preparation; any failure yields an empty list.
        if (!Cuerpo(&cuerpo, &error) ||
            sqlite3_prepare_v2(db_, cuerpo.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return tipos;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const char* tipo = sqlite3_column_decltype(st, i);
            // Expression columns have no declared type and are reported as an empty string.
            tipos << QString::fromUtf8(tipo ? tipo : "");
        }
        sqlite3_finalize(st);
        return tipos;
    }

private:
    bool Cuerpo(QString* cuerpo, QString* error) {
        Tabla t;
        if (!Correr(QStringLiteral("SELECT CUERPO FROM TQ_PROCEDIMIENTOS WHERE NOMBRE = 'tq_tareas_encomiendas'"), {},
                    &t, error))
            return false;
        // Zero rows, or more than one, is reported as an error.
        if (t.filas.size() != 1) {
            *error = QStringLiteral("TQ_PROCEDIMIENTOS no tiene TQ_TAREAS_ENCOMIENDAS");
            return false;
        }
        *cuerpo = t.filas[0][0];
        return true;
    }

    bool Correr(const QString& sql, const QStringList& parametros, Tabla* t, QString* error) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db_));
            return false;
        }
        for (int i = 0; i < parametros.size(); ++i) {
            const QByteArray v = parametros[i].toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because `v` is destroyed at the end of
            // each iteration.
            sqlite3_bind_text(st, i + 1, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
        *t = Tabla();
        // Column names are read before the first step, so a query with no rows still reports its
        // columns.
        for (int i = 0; i < sqlite3_column_count(st); ++i) t->columnas << QString::fromUtf8(sqlite3_column_name(st, i));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList fila;
            for (int i = 0; i < t->columnas.size(); ++i) {
                if (sqlite3_column_type(st, i) == SQLITE_NULL)
                    fila << QString();
                else
                    fila << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
            }
            t->filas.push_back(fila);
        }
        // If a step fails, the rows read so far stay in *t even though false is returned.
        const bool ok = rc == SQLITE_DONE;
        if (!ok) *error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return ok;
    }

    sqlite3* db_;
};

class BasePostgres : public Base {
public:
    explicit BasePostgres(PGconn* c) : c_(c) {}
    ~BasePostgres() override { PQfinish(c_); }
    Motor Tipo() const override { return Motor::Postgres; }

    bool Ejecutar(const QString& sql, QString* error) override {
        // When the script holds several statements, libpq runs them in one implicit transaction
        // unless the script controls transactions itself.
        PGresult* r = PQexec(c_, sql.toUtf8().constData());
        return Leer(r, nullptr, error);
    }

    bool Consultar(const QString& sql, Tabla* t, QString* error) override {
        PGresult* r = PQexec(c_, sql.toUtf8().constData());
        return Leer(r, t, error);
    }

    bool Procedimiento(const QDate& desde, const QDate& hasta, bool anioCorto, const QString& unidad,
                       const QString& liquidacion, Tabla* t, QString* error) override {
        // With the short form, QDate(2026, 3, 1) becomes "01/03/26"; otherwise "01/03/2026".
        const QString formato = anioCorto ? QStringLiteral("dd/MM/yy") : QStringLiteral("dd/MM/yyyy");
        const QByteArray valores[] = {desde.toString(formato).toUtf8(), hasta.toString(formato).toUtf8(),
                                      unidad.toUtf8(), liquidacion.toUtf8()};
        const char* punteros[] = {valores[0].constData(), valores[1].constData(), valores[2].constData(),
                                  valores[3].constData()};
        // `valores` owns the bytes that `punteros` points into and lives until the call returns;
        // null types let the server infer each parameter's type.
        PGresult* r = PQexecParams(c_, "SELECT * FROM tq_tareas_encomiendas($1,$2,$3,$4)", 4, nullptr, punteros,
                                   nullptr, nullptr, 0);
        return Leer(r, t, error);
    }

    QStringList TiposProcedimiento() override {
        QStringList tipos;
        // The call uses fixed arguments only so the result carries each column's type OID;
        // format_type then turns each OID into a type name.
        PGresult* r = PQexec(c_, "SELECT * FROM tq_tareas_encomiendas('01/01/2000','01/01/2000','0000','0')");
        for (int i = 0; i < PQnfields(r); ++i) {
            const QString sql = QStringLiteral("SELECT format_type(%1, NULL)").arg(PQftype(r, i));
            PGresult* n = PQexec(c_, sql.toUtf8().constData());
            tipos << QString::fromUtf8(PQgetvalue(n, 0, 0));
            PQclear(n);
        }
        PQclear(r);
        return tipos;
    }

private:
    bool Leer(PGresult* r, Tabla* t, QString* error) {
        const ExecStatusType e = PQresultStatus(r);
        const bool ok = e == PGRES_COMMAND_OK || e == PGRES_TUPLES_OK;
        // The server's message ends in a newline, which is trimmed.
        if (!ok) *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        if (ok && t) {
            *t = Tabla();
            for (int i = 0; i < PQnfields(r); ++i) t->columnas << QString::fromUtf8(PQfname(r, i));
            for (int f = 0; f < PQntuples(r); ++f) {
                QStringList fila;
                for (int i = 0; i < PQnfields(r); ++i)
                    fila << (PQgetisnull(r, f, i) ? QString() : QString::fromUtf8(PQgetvalue(r, f, i)));
                t->filas.push_back(fila);
            }
        }
        // The result is freed on every path, including Ejecutar's, where `t` is null.
        PQclear(r);
        return ok;
    }

    PGconn* c_;
};

}  // namespace

std::unique_ptr<Base> AbrirSqlite(const QString& archivo, QString* error) {
    sqlite3* db = nullptr;
    // Opening without SQLITE_OPEN_CREATE makes a missing file an error instead of an empty new
    // database. A failure in RegistrarTextoSqlite also fails the open.
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !texto::RegistrarTextoSqlite(db)) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return nullptr;
    }
    return std::make_unique<BaseSqlite>(db);
}

std::unique_ptr<Base> AbrirPostgres(const QString& conninfo, QString* error) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    // PQconnectdb returns a connection object even when the connection fails, so it is finished on
    // that path too.
    if (PQstatus(c) != CONNECTION_OK) {
        *error = QString::fromUtf8(PQerrorMessage(c));
        PQfinish(c);
        return nullptr;
    }
    // UTF8 matches the QString::fromUtf8 calls used on every value and message.
    PQsetClientEncoding(c, "UTF8");
    // Server notices are discarded so they do not print to stderr during the tests.
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
    return std::make_unique<BasePostgres>(c);
}

BaseTemporal::BaseTemporal(Motor motor, const QString& prefijo) : motor_(motor), prefijo_(prefijo) {}

BaseTemporal::~BaseTemporal() {
    // nombrePg_ is set before the database is created, so a database whose creation failed still
    // gets a drop attempt. A SQLite file is removed along with QTemporaryDir.
    if (servidor_ && !nombrePg_.isEmpty()) corvan::prueba::BorrarBase(*servidor_, nombrePg_);
}

bool BaseTemporal::Crear(QString* error) {
    if (motor_ == Motor::SQLite) {
        if (!carpeta_.isValid()) {
            *error = QStringLiteral("no se pudo crear la carpeta temporal");
            return false;
        }
        // Only the path is chosen here; the file itself does not exist yet.
        destino_ = carpeta_.filePath(prefijo_ + QStringLiteral(".db"));
        return true;
    }
    servidor_ = corvan::prueba::ServidorDePrueba();
    if (!servidor_) {
        *error = QStringLiteral("no hay servidor PostgreSQL de prueba");
        return false;
    }
    nombrePg_ = corvan::prueba::NombreBaseUnico(prefijo_);
    destino_ = servidor_->conninfo(nombrePg_);
    return corvan::prueba::CrearBaseVacia(*servidor_, nombrePg_, error);
}

bool BaseTemporal::CargarEsquema(Esquema esquema, QString* error) {
    // destino_ is empty if Crear was not called or failed before choosing a destination.
    return motor_ == Motor::SQLite ? CrearBaseSqlite(destino_, esquema, error)
                                   : CrearBasePostgres(destino_, esquema, error);
}

bool BaseTemporal::GenerarDatos(int escala, QString* error) {
    return motor_ == Motor::SQLite ? GenerarDatosSqlite(destino_, escala, error)
                                   : GenerarDatosPostgres(destino_, escala, error);
}

bool BaseTemporal::GenerarEstadisticas(QString* error) {
    return motor_ == Motor::SQLite ? GenerarEstadisticasSqlite(destino_, error)
                                   : GenerarEstadisticasPostgres(destino_, error);
}

std::unique_ptr<Base> BaseTemporal::Abrir(QString* error) const {
    return motor_ == Motor::SQLite ? AbrirSqlite(destino_, error) : AbrirPostgres(destino_, error);
}

}  // namespace corvan::demo::prueba
