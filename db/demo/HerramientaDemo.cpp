/*
 * Runs the demo database tool. LeerOpciones turns the command line into OpcionesDemo, and
 * EjecutarDemo either upgrades an existing main database or creates the main and statistics
 * databases on SQLite or PostgreSQL. Each path calls the GeneradorDemo functions in a fixed order
 * and stops at the first one that fails, which has already filled the shared error text. It then
 * prints row counts read back over a fresh connection. On PostgreSQL an administrator connection
 * first prepares the databases and the statistics login; schema and data are then loaded over
 * per-database conninfos built by ConninfoBase.
 */
#include "HerramientaDemo.h"

#include "DestinoPostgres.h"
#include "GeneradorDemo.h"
#include "TextoSqlite.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <memory>

namespace corvan::demo {

namespace {

// Used only when neither the option nor CORVAN_ESTADISTICAS_PASSWORD gives a password.
const QString kPasswordEstadisticasPorDefecto = QStringLiteral("QB_INDICADORESX");

// Every failure path reports through this helper, so callers may pass a null error pointer.
void Fijar(QString* error, const QString& texto) {
    if (error) *error = texto;
}

// Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are not
// doubled again. For example, ab'c becomes 'ab\'c'.
QString CitarConninfo(const QString& valor) {
    QString r = valor;
    r.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    r.replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// Rows of a table: the tool prints them as a check of what was loaded.
qint64 ContarSqlite(const QString& archivo, const char* tabla) {
    // The file is opened without SQLITE_OPEN_CREATE, so a missing file gives -1 rather than an
    // empty new database. sqlite3_close runs on every path because sqlite3_open_v2 may return a
    // handle even when it fails.
    sqlite3* db = nullptr;
    qint64 n = -1;
    // The count may be read from an index on a text column, in the program's order.
    if (sqlite3_open_v2(archivo.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        texto::RegistrarTextoSqlite(db)) {
        sqlite3_stmt* st = nullptr;
        // The table name is pasted in unquoted; every caller passes a fixed literal.
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + tabla;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return n;
}

using ConexionPg = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// Runs a statement with text parameters; on success *filas (when given)
// receives the first column of every row.
bool ConsultarPg(PGconn* c, const QString& sql, const QStringList& parametros, QStringList* filas, QString* error) {
    // All UTF-8 buffers are built before any pointer is taken, so growth of valores cannot move
    // the data that punteros points into.
    std::vector<QByteArray> valores;
    std::vector<const char*> punteros;
    for (const QString& p : parametros) valores.push_back(p.toUtf8());
    for (const QByteArray& v : valores) punteros.push_back(v.constData());
    // Null types let the server infer each parameter's type; parameters and results are both in
    // text format.
    PGresult* r = PQexecParams(c, sql.toUtf8().constData(), static_cast<int>(punteros.size()), nullptr,
                               punteros.data(), nullptr, nullptr, 0);
    const ExecStatusType estado = PQresultStatus(r);
    // DDL yields PGRES_COMMAND_OK and SELECT yields PGRES_TUPLES_OK; any other status is treated
    // as failure and its message is stored.
    const bool ok = estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK;
    if (!ok) Fijar(error, QString::fromUtf8(PQresultErrorMessage(r)).trimmed());
    if (ok && filas) {
        // Cleared first, so a list reused across queries (as in PrepararBasePg) holds only this
        // query's rows.
        filas->clear();
        for (int i = 0; i < PQntuples(r); ++i) filas->append(QString::fromUtf8(PQgetvalue(r, i, 0)));
    }
    PQclear(r);
    return ok;
}

// DDL such as CREATE DATABASE cannot take bound parameters, so names are spliced in as quoted
// identifiers. Quoting keeps their case, so TQ_ESTADISTICAS stays upper case.
QString IdentificadorPg(PGconn* c, const QString& nombre) {
    const QByteArray utf8 = nombre.toUtf8();
    char* escapado = PQescapeIdentifier(c, utf8.constData(), static_cast<size_t>(utf8.size()));
    const QString r = QString::fromUtf8(escapado);
    PQfreemem(escapado);
    return r;
}

// Passwords in CREATE/ALTER ROLE cannot be bound either, so they are spliced in as escaped
// literals.
QString LiteralPg(PGconn* c, const QString& valor) {
    const QByteArray utf8 = valor.toUtf8();
    char* escapado = PQescapeLiteral(c, utf8.constData(), static_cast<size_t>(utf8.size()));
    const QString r = QString::fromUtf8(escapado);
    PQfreemem(escapado);
    return r;
}

// Opens its own connection for each count and returns -1 when the connection or query fails or no
// row comes back.
qint64 ContarPg(const QString& conninfo, const char* tabla) {
    QString error;
    ConexionPg c(ConectarPostgres(conninfo, &error), &PQfinish);
    QStringList filas;
    if (!c || !ConsultarPg(c.get(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla)), {}, &filas,
                           &error) ||
        filas.isEmpty())
        return -1;
    return filas.first().toLongLong();
}

// Example: 12345 ms gives "12,3", with one decimal and the Argentine decimal comma.
QString Segundos(qint64 ms) { return QLocale(QLocale::Spanish, QLocale::Argentina).toString(ms / 1000.0, 'f', 1); }

bool EjecutarSqlite(const OpcionesDemo& o, QTextStream& salida, QString* error) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(o.carpeta)) {
        Fijar(error, QStringLiteral("No se pudo crear la carpeta %1.").arg(o.carpeta));
        return false;
    }
    const QDir carpeta(o.carpeta);
    const QString principal = carpeta.absoluteFilePath(o.base + QStringLiteral(".db"));
    const QString estadisticas = carpeta.absoluteFilePath(o.estadisticas + QStringLiteral(".db"));
    // Both files are checked before either is created, so a refusal leaves nothing half made.
    if (!o.reemplazar) {
        for (const QString& archivo : {principal, estadisticas}) {
            if (QFileInfo::exists(archivo)) {
                Fijar(error, QStringLiteral("%1 ya existe; use --reemplazar para crearla de nuevo.").arg(archivo));
                return false;
            }
        }
    }
    QElapsedTimer reloj;
    reloj.start();
    // Short-circuit order: main schema, main data, statistics schema, statistics settings.
    // Databases already created by earlier steps stay on disk if a later step fails.
    if (!CrearBaseSqlite(principal, Esquema::Principal, error) || !GenerarDatosSqlite(principal, o.escala, error) ||
        !CrearBaseSqlite(estadisticas, Esquema::Estadisticas, error) ||
        !GenerarEstadisticasSqlite(estadisticas, error))
        return false;
    const qint64 ms = reloj.elapsed();
    // Size is shown in whole kilobytes by integer division; a count prints -1 if it could not be
    // read.
    salida << "Base principal: " << principal << " (" << QFileInfo(principal).size() / 1024 << " KB)\n"
           << "  " << ContarSqlite(principal, "V_MV_CPTE") << " comprobantes, "
           << ContarSqlite(principal, "V_MV_CPTETAREAS") << " líneas de tareas, "
           << ContarSqlite(principal, "V_MV_CORVAN") << " liquidaciones, "
           << ContarSqlite(principal, "V_TA_UNIDADNEGOCIO") << " unidades de negocio\n"
           << "Base de estadísticas: " << estadisticas << "\n"
           << "Escala " << o.escala << ", " << Segundos(ms) << " s\n";
    return true;
}

// Creates the database when missing (or drops and creates it with
// --reemplazar); an existing one must not hold tables yet.
bool PrepararBasePg(PGconn* admin, const OpcionesDemo& o, const QString& nombre, const QString& duenio,
                    QString* error) {
    QStringList filas;
    // The existence check binds the name as $1, while DROP and CREATE below need the escaped
    // identifier.
    if (!ConsultarPg(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), {nombre}, &filas, error))
        return false;
    const QString id = IdentificadorPg(admin, nombre);
    bool crear = filas.isEmpty();
    if (!crear && o.reemplazar) {
        // FORCE ends other sessions on the database so that the drop does not fail because of
        // them.
        if (!ConsultarPg(admin, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(id), {}, nullptr, error))
            return false;
        crear = true;
    }
    if (crear) {
        // template0 is used so that the UTF8 encoding can be chosen regardless of the encoding of
        // the default template.
        QString sql = QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(id);
        if (!duenio.isEmpty()) sql += QStringLiteral(" OWNER ") + IdentificadorPg(admin, duenio);
        // A database created here is empty, so the table check below is skipped.
        return ConsultarPg(admin, sql, {}, nullptr, error);
    }
    // An existing database is kept; the code connects to it to see whether it holds user tables.
    ConexionPg c(ConectarPostgres(ConninfoBase(o.conexionAdmin, nombre), error), &PQfinish);
    if (!c) return false;
    if (!ConsultarPg(c.get(),
                     QStringLiteral("SELECT 1 FROM pg_tables WHERE schemaname NOT IN ('pg_catalog', 'information_schema')"),
                     {}, &filas, error))
        return false;
    // Any table outside pg_catalog and information_schema counts, in any schema.
    if (!filas.isEmpty()) {
        Fijar(error, QStringLiteral("La base %1 ya existe y tiene tablas; use --reemplazar para crearla de nuevo.")
                         .arg(nombre));
        return false;
    }
    // An existing empty database gets the same owner that a newly created one would.
    if (!duenio.isEmpty())
        return ConsultarPg(admin,
                           QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(id, IdentificadorPg(admin, duenio)), {},
                           nullptr, error);
    return true;
}

// The statistics login: created, or given its password again.
bool PrepararRolPg(PGconn* admin, const QString& rol, const QString& password, QString* error) {
    QStringList filas;
    // Whether the role already exists picks CREATE or ALTER, so running the tool again resets the
    // password instead of failing.
    if (!ConsultarPg(admin, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = $1"), {rol}, &filas, error))
        return false;
    const QString sql = QStringLiteral("%1 ROLE %2 LOGIN PASSWORD %3")
                            .arg(filas.isEmpty() ? QStringLiteral("CREATE") : QStringLiteral("ALTER"),
                                 IdentificadorPg(admin, rol), LiteralPg(admin, password));
    return ConsultarPg(admin, sql, {}, nullptr, error);
}

bool EjecutarPostgres(const OpcionesDemo& o, QTextStream& salida, QString* error) {
    // Precedence: the option, then the environment variable, then the built-in default.
    QString password = o.passwordEstadisticas;
    if (password.isEmpty()) password = qEnvironmentVariable("CORVAN_ESTADISTICAS_PASSWORD");
    if (password.isEmpty()) password = kPasswordEstadisticasPorDefecto;

    QElapsedTimer reloj;
    reloj.start();
    // The administrator works from the postgres database because the target databases may not
    // exist yet.
    ConexionPg admin(ConectarPostgres(ConninfoBase(o.conexionAdmin, QStringLiteral("postgres")), error), &PQfinish);
    if (!admin) return false;
    // Host and port are kept only for the report.
    const QString servidor = QStringLiteral("%1:%2").arg(QString::fromUtf8(PQhost(admin.get())),
                                                         QString::fromUtf8(PQport(admin.get())));
    // The role must exist before the statistics database is created or altered with it as owner.
    if (!PrepararBasePg(admin.get(), o, o.base, QString(), error) ||
        !PrepararRolPg(admin.get(), o.estadisticas, password, error) ||
        !PrepararBasePg(admin.get(), o, o.estadisticas, o.estadisticas, error))
        return false;

    const QString principal = ConninfoBase(o.conexionAdmin, o.base);
    const QString estadisticas = ConninfoBase(o.conexionAdmin, o.estadisticas);
    // Each database is reached by a conninfo built from the administrator keywords with its own
    // dbname.
    if (!CrearBasePostgres(principal, Esquema::Principal, error) ||
        !GenerarDatosPostgres(principal, o.escala, error) ||
        !CrearBasePostgres(estadisticas, Esquema::Estadisticas, error) ||
        !GenerarEstadisticasPostgres(estadisticas, error))
        return false;
    {
        // The statistics login reads and writes its settings.
        ConexionPg c(ConectarPostgres(estadisticas, error), &PQfinish);
        // The schema was loaded over the administrator connection, so the table starts out owned
        // by the administrator. The enclosing block closes this connection before the counts open
        // their own.
        if (!c || !ConsultarPg(c.get(),
                               QStringLiteral("ALTER TABLE ta_configuracion OWNER TO %1")
                                   .arg(IdentificadorPg(c.get(), o.estadisticas)),
                               {}, nullptr, error))
            return false;
    }
    const qint64 ms = reloj.elapsed();
    // Table names are lower case here because PostgreSQL folds unquoted names.
    salida << "Base principal: " << o.base << " en " << servidor << "\n"
           << "  " << ContarPg(principal, "v_mv_cpte") << " comprobantes, " << ContarPg(principal, "v_mv_cptetareas")
           << " líneas de tareas, " << ContarPg(principal, "v_mv_corvan") << " liquidaciones, "
           << ContarPg(principal, "v_ta_unidadnegocio") << " unidades de negocio\n"
           << "Base de estadísticas: " << o.estadisticas << " en " << servidor << ", usuario " << o.estadisticas
           << "\n"
           << "Escala " << o.escala << ", " << Segundos(ms) << " s\n";
    return true;
}

}  // namespace

// Example: "host=h port=5433" and base CORVAN give "host=h port=5433 dbname='CORVAN'". With an
// empty admin string the result is "dbname='CORVAN'". Because libpq takes the last value of a
// repeated keyword, the appended dbname wins over any dbname in conexionAdmin.
QString ConninfoBase(const QString& conexionAdmin, const QString& base) {
    QString r = conexionAdmin.trimmed();
    if (!r.isEmpty()) r += QLatin1Char(' ');
    return r + QStringLiteral("dbname=") + CitarConninfo(base);
}

QString AyudaDemo() {
    return QStringLiteral(
        "Uso: corvan-demo --motor sqlite|postgres --escala N [--carpeta DIR] [--base NOMBRE]\n"
        "                 [--estadisticas NOMBRE] [--reemplazar]\n"
        "       corvan-demo --motor sqlite|postgres --actualizar [--carpeta DIR] [--base NOMBRE]\n"
        "Crea la base principal con datos de demostración (1.000 comprobantes por unidad de\n"
        "escala) y la base de estadísticas.\n"
        "  sqlite:   DIR/NOMBRE.db (CORVAN.db) y DIR/TQ_ESTADISTICAS.db; DIR por omisión la\n"
        "            carpeta actual.\n"
        "  postgres: se conecta como administrador con PGHOST, PGPORT, PGUSER, PGPASSWORD;\n"
        "            crea las bases NOMBRE y TQ_ESTADISTICAS y el usuario TQ_ESTADISTICAS\n"
        "            (clave: CORVAN_ESTADISTICAS_PASSWORD, por omisión QB_INDICADORESX).\n"
        "  --estadisticas  otro nombre para la base de estadísticas (y su usuario).\n"
        "  --reemplazar    borra y vuelve a crear las bases que ya existen.\n"
        "  --actualizar    lleva una base principal hecha por una versión anterior al esquema\n"
        "                  actual (columnas, tablas y procedimientos que falten); sus datos quedan.\n");
}

// Fields start from OpcionesDemo's defaults and are changed in place. Flags take no value; the
// five value options each consume the next argument.
bool LeerOpciones(const QStringList& argumentos, OpcionesDemo* o, QString* error) {
    bool hayMotor = false;
    for (int i = 0; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        if (a == QLatin1String("--reemplazar")) {
            o->reemplazar = true;
            continue;
        }
        if (a == QLatin1String("--actualizar")) {
            o->actualizar = true;
            continue;
        }
        const bool conValor = a == QLatin1String("--motor") || a == QLatin1String("--escala") ||
                              a == QLatin1String("--carpeta") || a == QLatin1String("--base") ||
                              a == QLatin1String("--estadisticas");
        if (!conValor) {
            Fijar(error, QStringLiteral("Opción desconocida: %1").arg(a));
            return false;
        }
        // A value that is blank after trimming counts as missing.
        if (i + 1 >= argumentos.size() || argumentos[i + 1].trimmed().isEmpty()) {
            Fijar(error, QStringLiteral("Falta el valor de %1").arg(a));
            return false;
        }
        const QString valor = argumentos[++i].trimmed();
        if (a == QLatin1String("--motor")) {
            if (valor.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
                o->postgres = false;
            else if (valor.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0)
                o->postgres = true;
            else {
                Fijar(error, QStringLiteral("Motor desconocido: %1 (sqlite o postgres)").arg(valor));
                return false;
            }
            hayMotor = true;
        } else if (a == QLatin1String("--escala")) {
            bool ok = false;
            // escala stays 0 when --escala is absent; 0 is how the checks below tell whether it
            // was given.
            o->escala = valor.toInt(&ok);
            if (!ok || o->escala < 1 || o->escala > 1000) {
                Fijar(error, QStringLiteral("La escala debe ser un número entre 1 y 1000: %1").arg(valor));
                return false;
            }
        } else if (a == QLatin1String("--carpeta")) {
            o->carpeta = valor;
        } else if (a == QLatin1String("--base")) {
            o->base = valor;
        } else {
            o->estadisticas = valor;
        }
    }
    // Because a valid escala is at least 1, a nonzero value means --escala was given.
    if (o->actualizar && (o->reemplazar || o->escala != 0)) {
        Fijar(error, QStringLiteral("--actualizar no lleva --escala ni --reemplazar."));
        return false;
    }
    if (!hayMotor || (o->escala == 0 && !o->actualizar)) {
        Fijar(error, QStringLiteral("Se necesitan --motor y --escala (o --motor y --actualizar)."));
        return false;
    }
    // On SQLite the names become file names.
    for (const QString& nombre : {o->base, o->estadisticas}) {
        // Only SQLite rejects path separators, because there the names become file names under
        // --carpeta.
        if (!o->postgres && (nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')))) {
            Fijar(error, QStringLiteral("El nombre de la base no puede llevar carpetas: %1 (use --carpeta)").arg(nombre));
            return false;
        }
    }
    // The comparison ignores case, so CORVAN and corvan are rejected as the same name on both
    // engines.
    if (o->base.compare(o->estadisticas, Qt::CaseInsensitive) == 0) {
        Fijar(error, QStringLiteral("La base principal y la de estadísticas deben tener nombres distintos."));
        return false;
    }
    return true;
}

// PostgreSQL connects straight to the main database with no administrator preparation. SQLite
// checks first that the file exists, so the error names the full path.
static bool Actualizar(const OpcionesDemo& o, QTextStream& salida, QString* error) {
    bool actualizada = false;
    QString nombre;
    if (o.postgres) {
        nombre = o.base;
        if (!ActualizarBasePostgres(ConninfoBase(o.conexionAdmin, o.base), &actualizada, error)) return false;
    } else {
        nombre = QDir(o.carpeta).absoluteFilePath(o.base + QStringLiteral(".db"));
        if (!QFileInfo::exists(nombre)) {
            Fijar(error, QStringLiteral("%1 no existe.").arg(nombre));
            return false;
        }
        if (!ActualizarBaseSqlite(nombre, &actualizada, error)) return false;
    }
    salida << "Base principal: " << nombre
           << (actualizada ? QStringLiteral(" actualizada al esquema actual.\n")
                           : QStringLiteral(" ya tenía el esquema actual (procedimientos renovados).\n"));
    return true;
}

bool EjecutarDemo(const OpcionesDemo& o, QTextStream& salida, QString* error) {
    // Upgrading takes precedence; LeerOpciones has already rejected --escala and --reemplazar
    // alongside it.
    if (o.actualizar) return Actualizar(o, salida, error);
    return o.postgres ? EjecutarPostgres(o, salida, error) : EjecutarSqlite(o, salida, error);
}

}  // namespace corvan::demo
