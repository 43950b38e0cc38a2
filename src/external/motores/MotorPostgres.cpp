/*
 * Connects to PostgreSQL through libpq and serves the engine's calls: statements, procedures,
 * transactions, catalog lookups and bulk updates by key. Each statement is sent asynchronously and
 * its result awaited by polling, so a long wait can be reported and another thread can cancel it
 * through the cancel object guarded by `mutexCancelar_`. Results become a `Resultado`, either
 * converted at once or left in libpq's buffer behind `FilasPg`, and server errors become a native
 * number plus a Spanish message. `Abrir` must succeed first; statement and transaction entry
 * points end any row-by-row read and reconnect a dropped link before talking to the server, and a
 * reconnect marks an open transaction as lost.
 */
#include "MotorPostgres.h"

#include "SoloLectura.h"

#include "CeldasPostgres.h"
#include "TiposAdo.h"

#include <libpq-fe.h>
#include <poll.h>

#include <QElapsedTimer>

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace corvan {

using namespace pg;

namespace {

// A result's rows as libpq holds them: a value is converted when read.
class FilasPg final : public FilasCrudas {
public:
    // Takes ownership of `res`; `oids` holds one type OID per column, indexed by column number.
    FilasPg(pg_result* res, std::vector<unsigned int> oids) : res_(res), oids_(std::move(oids)) {}
    // The result is freed only here, which is why copying is deleted: two copies would clear the
    // same result twice.
    ~FilasPg() override { PQclear(res_); }
    FilasPg(const FilasPg&) = delete;
    FilasPg& operator=(const FilasPg&) = delete;
    size_t Cantidad() const override { return static_cast<size_t>(PQntuples(res_)); }
    // `columna` must be below the number of OIDs given; the cell is converted from text on every
    // call, not cached.
    Valor Celda(size_t fila, int columna) const override {
        return LeerCelda(res_, static_cast<int>(fila), columna, oids_[static_cast<size_t>(columna)]);
    }

private:
    pg_result* res_;
    std::vector<unsigned int> oids_;
};

// The spelling the statement gives each word, keyed by its lower case.
QHash<QString, QString> PalabrasDelTexto(const QString& texto) {
    // Keys are lower case, values the first spelling met: in "select NomCli, NOMCLI" the key
    // "nomcli" maps to "NomCli".
    QHash<QString, QString> r;
    // Identifier-like words only; `$` and `#` are allowed after the first character.
    static const QRegularExpression palabra(QStringLiteral("[A-Za-z_][A-Za-z0-9_$#]*"));
    auto it = palabra.globalMatch(texto);
    while (it.hasNext()) {
        const QString w = it.next().captured();
        const QString k = w.toLower();
        if (!r.contains(k)) r.insert(k, w);
    }
    return r;
}

}  // namespace

MotorPostgres::MotorPostgres() = default;

MotorPostgres::~MotorPostgres() { Cerrar(); }

int MotorPostgres::NativoDeEstado(const QString& estado) {
    if (estado == QLatin1String("42703")) return 207;
    if (estado == QLatin1String("42P01")) return 208;
    if (estado == QLatin1String("42702")) return 209;
    if (estado == QLatin1String("42883")) return 195;
    if (estado == QLatin1String("42601")) return 102;
    if (estado == QLatin1String("23505")) return 2627;
    if (estado == QLatin1String("23502")) return 515;
    if (estado == QLatin1String("23503") || estado == QLatin1String("23514")) return 547;
    if (estado == QLatin1String("40001") || estado == QLatin1String("40P01")) return 1205;
    if (estado == QLatin1String("55P03")) return 1222;
    if (estado == QLatin1String("57014")) return 3617;
    if (estado == QLatin1String("22P02") || estado == QLatin1String("22003")) return 245;
    if (estado == QLatin1String("22007") || estado == QLatin1String("22008")) return 241;
    if (estado == QLatin1String("22001")) return 8152;
    if (estado == QLatin1String("22012")) return 8134;
    if (estado == QLatin1String("25P02")) return 3930;
    if (estado == QLatin1String("28P01") || estado == QLatin1String("28000")) return 18456;
    if (estado == QLatin1String("3D000")) return 4060;
    if (estado.startsWith(QLatin1String("08"))) return 10054;
    return 50000;
}

bool MotorPostgres::Abrir(const ParametrosConexion& p, ErrorMotor* e) {
    // Any previous connection and its caches go before a new one is made.
    Cerrar();
    password_ = p.password;
    const QByteArray host = p.servidor.trimmed().toUtf8();
    const QByteArray base = p.baseDeDatos.trimmed().toUtf8();
    const QByteArray usuario = p.usuario.trimmed().toUtf8();
    const QByteArray clave = p.password.toUtf8();
    // A non-positive wait becomes 15 seconds.
    const QByteArray espera = QByteArray::number(p.esperaConexionSeg > 0 ? p.esperaConexionSeg : 15);
    // Keyword/value pairs: nothing the operator typed is parsed as part of a
    // connection string. Port, TLS and the rest come from libpq's
    // environment.
    std::vector<const char*> claves;
    std::vector<const char*> valores;
    parametros_.clear();
    // An empty value is left out so libpq falls back to its default or environment. Each pair is
    // also kept in `parametros_` because the observer connection is opened later, after these
    // locals are gone.
    auto agregar = [&](const char* k, const QByteArray& v) {
        if (!v.isEmpty()) {
            claves.push_back(k);
            valores.push_back(v.constData());
            parametros_.emplace_back(QByteArray(k), v);
        }
    };
    agregar("host", host);
    agregar("dbname", base);
    agregar("user", usuario);
    agregar("password", clave);
    agregar("connect_timeout", espera);
    static const QByteArray aplicacion("corvan");
    static const QByteArray opciones("-c datestyle=ISO,DMY -c client_encoding=UTF8");
    agregar("application_name", aplicacion);
    agregar("options", opciones);
    // libpq reads the keyword and value arrays up to a null entry.
    claves.push_back(nullptr);
    valores.push_back(nullptr);
    // The last argument 0 keeps `dbname` from being expanded as a connection string. The arrays
    // point into the local byte arrays, which must outlive this call.
    conn_ = PQconnectdbParams(claves.data(), valores.data(), 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        const QString msg = QString::fromUtf8(conn_ ? PQerrorMessage(conn_) : "sin memoria").simplified();
        // libpq says why only in its own (English) words: a Spanish
        // sentence goes first.
        QString motivo;
        // The role check must come before "does not exist": a missing role's message also contains
        // that phrase and would otherwise be reported as a missing database.
        if (msg.contains(QLatin1String("password")) || msg.contains(QLatin1String("authentication")) ||
            msg.contains(QLatin1String("role \""))) {
            e->nativo = 18456;
            motivo = QStringLiteral("El usuario o la contraseña no son válidos");
        } else if (msg.contains(QLatin1String("does not exist"))) {
            e->nativo = 4060;
            motivo = QStringLiteral("La base de datos '%1' no existe en el servidor '%2'").arg(p.baseDeDatos, p.servidor);
        } else if (msg.contains(QLatin1String("translate host name"))) {
            e->nativo = 10061;
            motivo = QStringLiteral("No se encuentra el servidor '%1'").arg(p.servidor);
        } else {
            e->nativo = 10061;
            motivo = QStringLiteral("El servidor '%1' no responde").arg(p.servidor);
        }
        e->descripcion = QStringLiteral("%1 (%2).").arg(motivo, msg);
        // A failed connection object still has to be finished; `Cerrar` does it and leaves `conn_`
        // null.
        Cerrar();
        return false;
    }
    PQsetClientEncoding(conn_, "UTF8");
    {
        std::lock_guard<std::mutex> l(mutexCancelar_);
        // Taken under the mutex because `Interrumpir` may read it from another thread at the same
        // time.
        cancelar_ = PQgetCancel(conn_);
    }
    // `destino_` is set only on success.
    destino_ = QStringLiteral("%1/%2").arg(p.servidor, p.baseDeDatos);
    return true;
}

void MotorPostgres::Cerrar() {
    // A pending row-by-row read is ended while the connection still exists.
    if (conn_) TerminarFlujo();
    transaccion_ = transaccionPerdida_ = false;
    {
        std::lock_guard<std::mutex> l(mutexCancelar_);
        // Freed under the lock so a concurrent `Interrumpir` never uses a freed cancel object.
        if (cancelar_) PQfreeCancel(cancelar_);
        cancelar_ = nullptr;
    }
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    if (observador_) PQfinish(observador_);
    observador_ = nullptr;
    // Both caches belong to the closed server and would be wrong for the next one.
    origenes_.clear();
    tiposColumna_.clear();
}

void MotorPostgres::Interrumpir() {
    // The flag is set before the cancel request, so it is already visible once the server answers
    // the cancel.
    interrumpido_ = true;
    std::lock_guard<std::mutex> l(mutexCancelar_);
    if (cancelar_) {
        char buf[256];
        // The error text PQcancel writes into `buf` is not used; a failed cancel is silent.
        PQcancel(cancelar_, buf, sizeof buf);
    }
}

void MotorPostgres::LlenarError(pg_result* res, ErrorMotor* e) const {
    // `res` is null when the statement could not even be sent; then there is no SQLSTATE and the
    // connection's message is used.
    const char* estado = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    e->estadoSql = QString::fromLatin1(estado ? estado : "");
    const char* primario = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString msg = QString::fromUtf8(primario ? primario : PQerrorMessage(conn_)).trimmed();
    // Without a SQLSTATE the error is taken as a broken connection (10054).
    e->nativo = estado ? NativoDeEstado(e->estadoSql) : 10054;
    // A dropped connection overrides every other classification.
    if (PQstatus(conn_) == CONNECTION_BAD) {
        // Whatever the server said last ("terminating connection due to
        // administrator command", "server closed the connection
        // unexpectedly"), the operator is told once what happened and what
        // the next action does.
        e->nativo = 10054;
        e->descripcion = QStringLiteral("Se perdió la conexión con el servidor de base de datos; la próxima "
                                        "operación vuelve a conectar (%1).")
                             .arg(QString::fromUtf8(PQerrorMessage(conn_)).simplified());
        return;
    }
    if (e->nativo == 207) {
        // The regex pulls the name out of the server's English text; if it does not match, the
        // server's text is kept as it is.
        static const QRegularExpression col(QStringLiteral("column \"?([^\" ]+)\"? does not exist"));
        const auto m = col.match(msg);
        if (m.hasMatch()) msg = QStringLiteral("El nombre de columna '%1' no es válido.").arg(m.captured(1));
    } else if (e->nativo == 208) {
        static const QRegularExpression rel(QStringLiteral("relation \"([^\"]+)\" does not exist"));
        const auto m = rel.match(msg);
        if (m.hasMatch()) msg = QStringLiteral("El nombre de objeto '%1' no es válido.").arg(m.captured(1));
    } else if (e->nativo == 3617) {
        msg = QStringLiteral("La consulta fue cancelada o superó el tiempo de espera del comando.");
    } else if (e->nativo == 1222) {
        msg = QStringLiteral("Los datos están bloqueados por otra estación de trabajo (%1).").arg(msg);
    } else if (e->estadoSql == QLatin1String("53100")) {
        e->nativo = 1105;
        msg = QStringLiteral("No se pueden guardar cambios: el disco del servidor está lleno (%1).").arg(msg);
    } else if (e->estadoSql == QLatin1String("25006")) {
        e->nativo = 3906;
        msg = QStringLiteral("No se pueden guardar cambios: la base de datos es de solo lectura (%1).").arg(msg);
    } else if (e->nativo == 2627) {
        // The server's text names the constraint broken: the caller can
        // tell the number's key from the row id's.
        msg = QStringLiteral("Infracción de la restricción de clave única (%1).").arg(msg);
    } else if (e->nativo == 515) {
        msg = QStringLiteral("No se puede insertar el valor NULL en la columna (%1).").arg(msg);
    } else if (e->nativo == 547) {
        msg = QStringLiteral("La instrucción está en conflicto con una restricción (%1).").arg(msg);
    } else if (e->nativo == 102) {
        msg = QStringLiteral("Sintaxis incorrecta (%1).").arg(msg);
    } else if (e->nativo == 195) {
        msg = QStringLiteral("No se reconoce la función o sus argumentos (%1).").arg(msg);
    } else if (e->nativo == 245 || e->nativo == 241) {
        msg = QStringLiteral("Error al convertir un valor (%1).").arg(msg);
    } else if (e->nativo == 8152) {
        msg = QStringLiteral("Los datos de texto o binarios se truncarían (%1).").arg(msg);
    } else if (e->nativo == 8134) {
        msg = QStringLiteral("Error de división entre cero (%1).").arg(msg);
    } else if (e->nativo == 1205) {
        msg = QStringLiteral("La transacción chocó con la de otra estación de trabajo y se deshizo (%1).").arg(msg);
    } else if (e->nativo == 3930) {
        msg = QStringLiteral("La transacción ya no es válida: un error anterior la anuló (%1).").arg(msg);
    } else if (e->nativo == 50000 && !e->estadoSql.startsWith(QLatin1String("P0"))) {
        // Anything else the server refuses, but what the database's own
        // functions and triggers raise: those speak the program's language.
        msg = QStringLiteral("El servidor de base de datos rechazó la sentencia (%1).").arg(msg);
    } else if (msg.isEmpty()) {
        msg = QStringLiteral("El servidor de base de datos no dio el motivo del error.");
    }
    e->descripcion = msg;
}

QString MotorPostgres::CitarIdentificador(const QString& nombre) const {
    // Embedded double quotes are doubled, e.g. a"b becomes "a""b". Case is preserved, so callers
    // lower-case names that were created unquoted.
    QString n = nombre;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString MotorPostgres::NombreTabla(unsigned int oid, int columna, QString* nombreColumna) {
    // Packs the table OID above the low 16 bits of the column number: OID 16384, column 3 gives
    // (16384 << 16) | 3.
    const quint64 k = (static_cast<quint64>(oid) << 16) | static_cast<quint64>(columna & 0xffff);
    auto it = origenes_.constFind(k);
    if (it == origenes_.constEnd()) {
        const QByteArray o = QByteArray::number(oid);
        const QByteArray c = QByteArray::number(columna);
        const char* vals[2] = {o.constData(), c.constData()};
        // A synchronous query on the main connection; it runs only after the previous result has
        // been fully drained.
        pg_result* res = PQexecParams(conn_,
                                      "SELECT c.relname, a.attname FROM pg_class c JOIN pg_attribute a "
                                      "ON a.attrelid = c.oid WHERE c.oid = $1::oid AND a.attnum = $2::int2",
                                      2, nullptr, vals, nullptr, nullptr, 0);
        QPair<QString, QString> par;
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1)
            par = {QString::fromUtf8(PQgetvalue(res, 0, 0)), QString::fromUtf8(PQgetvalue(res, 0, 1))};
        PQclear(res);
        // A failed or empty lookup is cached as an empty pair too, so the catalog is not asked
        // again; `Reconectar` and `Cerrar` clear the cache.
        it = origenes_.insert(k, par);
    }
    *nombreColumna = it->second;
    return it->first;
}

void MotorPostgres::LeerColumnas(pg_result* res, const QString& textoOriginal, QList<ColumnaResultado>* columnas,
                                 std::vector<unsigned int>* oids) {
    const int ncol = PQnfields(res);
    const QHash<QString, QString> palabras = PalabrasDelTexto(textoOriginal);
    oids->assign(static_cast<size_t>(ncol), 0);
    for (int i = 0; i < ncol; ++i) {
        ColumnaResultado c;
        const QString nombre = QString::fromUtf8(PQfname(res, i));
        // The server folds unquoted names to lower case; such a name gets back the spelling the
        // statement used. One not written in the text, like "?column?", is upper-cased.
        if (nombre == nombre.toLower()) {
            const auto it = palabras.constFind(nombre);
            c.nombre = it != palabras.constEnd() ? *it : nombre.toUpper();
        } else {
            c.nombre = nombre;  // quoted in the engine: keep as it is
        }
        (*oids)[static_cast<size_t>(i)] = PQftype(res, i);
        TipoDeOid(PQftype(res, i), PQfmod(res, i), &c.tipoAdo, &c.tamanoDefinido);
        const unsigned int tabla = PQftable(res, i);
        const int col = PQftablecol(res, i);
        // Only columns that come straight from a table have a table OID and a positive column
        // number; expressions get no origin.
        if (tabla != 0 && col > 0) c.tablaOrigen = NombreTabla(tabla, col, &c.columnaOrigen);
        columnas->append(c);
    }
}

// `res` is passed by reference because ownership can move into `FilasPg`; the caller then clears a
// null pointer, which PQclear ignores.
bool MotorPostgres::LeerResultado(pg_result*& res, Resultado* r, ErrorMotor* e, const QString& textoOriginal) {
    const auto estado = PQresultStatus(res);
    if (estado == PGRES_COMMAND_OK) {
        const char* n = PQcmdTuples(res);
        // An empty count, as for a command that reports none, becomes -1.
        r->filasAfectadas = (n && *n) ? QByteArray(n).toLongLong() : -1;
        return true;
    }
    if (estado == PGRES_EMPTY_QUERY) {
        // Nothing left to run once the text was translated (a bare "dbo.").
        e->nativo = 102;
        e->estadoSql = QStringLiteral("42000");
        e->descripcion = QStringLiteral("Sintaxis incorrecta: la sentencia no contiene nada que ejecutar.");
        return false;
    }
    if (estado != PGRES_TUPLES_OK) {
        LlenarError(res, e);
        return false;
    }
    const char* n = PQcmdTuples(res);
    if (n && *n) r->filasAfectadas = QByteArray(n).toLongLong();
    // A `Resultado` that already holds rows keeps them; a later result only updates the count.
    if (r->devuelveFilas) return true;
    r->devuelveFilas = true;
    const int ncol = PQnfields(res);
    const int nfil = PQntuples(res);
    std::vector<unsigned int> oids;
    LeerColumnas(res, textoOriginal, &r->columnas, &oids);
    // Unconverted: the rows stay in libpq's buffer and each cell is converted only when read.
    if (r->sinConvertir) {
        // Character columns without a declared length report the longest
        // value, as the size of an expression's text.
        for (int i = 0; i < ncol; ++i) {
            ColumnaResultado& c = r->columnas[i];
            if (TamanoSegunValores(oids[static_cast<size_t>(i)], c.tamanoDefinido)) {
                int largo = 0;
                for (int f = 0; f < nfil; ++f)
                    if (!PQgetisnull(res, f, i))
                        largo = std::max(largo, static_cast<int>(QString::fromUtf8(PQgetvalue(res, f, i),
                                                                                   PQgetlength(res, f, i))
                                                                     .size()));
                c.tamanoDefinido = largo;
            }
        }
        r->crudas = std::make_shared<FilasPg>(res, std::move(oids));
        res = nullptr;  // the rows own it now
        return true;
    }
    r->filas.reserve(static_cast<size_t>(nfil));
    for (int f = 0; f < nfil; ++f) {
        FilaResultado fila;
        fila.reserve(static_cast<size_t>(ncol));
        for (int i = 0; i < ncol; ++i) fila.push_back(LeerCelda(res, f, i, oids[static_cast<size_t>(i)]));
        r->filas.push_back(std::move(fila));
    }
    // Character columns without a declared length report the longest value,
    // as the size of an expression's text.
    for (int i = 0; i < ncol; ++i) {
        ColumnaResultado& c = r->columnas[i];
        if (TamanoSegunValores(oids[static_cast<size_t>(i)], c.tamanoDefinido)) {
            int largo = 0;
            // Here the length is taken from the converted value's text, since the rows have
            // already been read.
            for (const auto& fila : r->filas) largo = std::max(largo, static_cast<int>(fila[static_cast<size_t>(i)].ComoTexto().size()));
            c.tamanoDefinido = largo;
        }
    }
    return true;
}

bool MotorPostgres::Reconectar(ErrorMotor* e) {
    // An open connection is left alone; only a broken one is reset.
    if (PQstatus(conn_) == CONNECTION_OK) return true;
    // PQreset reconnects with the same parameters, giving a new server session.
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK) {
        e->nativo = 10054;
        e->estadoSql = QStringLiteral("08006");
        e->descripcion = QStringLiteral("No hay conexión con el servidor de base de datos y no se pudo volver a "
                                        "conectar (%1).")
                             .arg(QString::fromUtf8(PQerrorMessage(conn_)).simplified());
        return false;
    }
    PQsetClientEncoding(conn_, "UTF8");
    {
        std::lock_guard<std::mutex> l(mutexCancelar_);
        if (cancelar_) PQfreeCancel(cancelar_);
        // The old cancel object targets the old backend and would cancel nothing.
        cancelar_ = PQgetCancel(conn_);
    }
    origenes_.clear();
    // Session settings are lost with the old session and are sent again; a zero timeout is not
    // re-sent.
    if (tiempoComandoSeg_ > 0) FijarTiempoComando(tiempoComandoSeg_);
    // A new session starts read-write: the datasheet mode sets it again.
    if (SesionSoloLectura()) PQclear(PQexec(conn_, "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    // The server rolled back the open transaction with the lost session; the flag makes the next
    // statement and the next COMMIT fail instead of running outside it.
    if (transaccion_) transaccionPerdida_ = true;
    return true;
}

bool MotorPostgres::Ejecutar(const QString& sql, const QList<Valor>& parametros, Resultado* r, ErrorMotor* e,
                             const QString& textoOriginal) {
    if (!conn_) {
        e->nativo = 50000;
        e->descripcion = QStringLiteral("La conexión está cerrada.");
        return false;
    }
    // libpq takes the statement as a C string and would run only the text
    // before a NUL character: such a text is refused instead.
    if (sql.contains(QChar(u'\0'))) {
        e->nativo = 102;
        e->estadoSql = QStringLiteral("42000");
        e->descripcion = QStringLiteral("Sintaxis incorrecta: la sentencia contiene un carácter nulo.");
        return false;
    }
    // Order matters: the row-by-row read must end before anything is sent, the interrupt flag
    // resets before the new statement, and a reconnect may set `transaccionPerdida_`, which is
    // checked only after it.
    TerminarFlujo();
    interrumpido_ = false;
    if (!Reconectar(e)) return false;
    if (transaccionPerdida_) {
        e->nativo = 3930;
        e->estadoSql = QStringLiteral("25P02");
        e->descripcion = QStringLiteral("La transacción en curso se perdió con la conexión y no se aplicó; "
                                        "hay que deshacerla y repetir la operación.");
        return false;
    }
    if (r->enFlujo && !r->devuelveFilas) {
        bool ok = false;
        // AbrirFlujo returns true when it handled the statement, with the outcome in `ok`; false
        // falls through to an ordinary execution.
        if (AbrirFlujo(sql, parametros, r, e, textoOriginal.isEmpty() ? sql : textoOriginal, &ok)) return ok;
    }
    // The parameter buffers must live until the send returns, which they do as a local here.
    const ParametrosPg valores(parametros);
    const QByteArray texto = sql.toUtf8();
    // Null types let the server infer each parameter's type; the final 0 asks for text results,
    // which `LeerCelda` expects. A failed send gives a null result, and PQresultStatus(NULL)
    // reports a fatal error, so `LeerResultado` takes the error path.
    pg_result* res = PQsendQueryParams(conn_, texto.constData(), valores.Cantidad(), nullptr, valores.Valores(),
                                       valores.Largos(), valores.Formatos(), 0)
                         ? EsperarResultado()
                         : nullptr;
    const bool ok = LeerResultado(res, r, e, textoOriginal.isEmpty() ? sql : textoOriginal);
    PQclear(res);
    return ok;
}

pg_result* MotorPostgres::EsperarResultado() {
    QElapsedTimer reloj;
    reloj.start();
    qint64 ultimaRevision = 0;
    // Polling in 100 ms steps lets the loop check how long the wait has lasted instead of blocking
    // inside libpq.
    while (PQisBusy(conn_)) {
        pollfd f{PQsocket(conn_), POLLIN, 0};
        if (f.fd < 0) break;
        ::poll(&f, 1, 100);
        // If the input cannot be read, the connection is broken; the loop stops and the results
        // left are collected below.
        if (!PQconsumeInput(conn_)) break;
        const qint64 esperado = reloj.elapsed();
        // The warning fires only after `kAvisoEsperaMs`, at most once per such interval, and only
        // when the server confirms that another session's lock is holding this one.
        if (avisoEspera_ && esperado >= kAvisoEsperaMs && esperado - ultimaRevision >= kAvisoEsperaMs &&
            PQisBusy(conn_)) {
            ultimaRevision = esperado;
            if (BloqueadaPorOtra()) avisoEspera_(static_cast<int>(esperado));
        }
    }
    // As PQexecParams: the last result, or the first failure.
    pg_result* resultado = nullptr;
    // Every result must be drained before the connection accepts another statement.
    while (pg_result* r = PQgetResult(conn_)) {
        // With no result held yet the status is taken as `PGRES_EMPTY_QUERY`, which does not count
        // as a failure. With "UPDATE ...; SELECT ..." the SELECT's result is returned; once a
        // failure is held, later results are dropped.
        const auto estado = resultado ? PQresultStatus(resultado) : PGRES_EMPTY_QUERY;
        if (estado == PGRES_FATAL_ERROR || estado == PGRES_BAD_RESPONSE) {
            PQclear(r);
            continue;
        }
        PQclear(resultado);
        resultado = r;
    }
    return resultado;
}

bool MotorPostgres::BloqueadaPorOtra() {
    // The main connection is busy with the statement, so the question goes through a second
    // connection opened once from the saved parameters. If it cannot connect, the answer is false
    // and the next check tries again.
    if (!observador_) {
        std::vector<const char*> claves;
        std::vector<const char*> valores;
        for (const auto& [k, v] : parametros_) {
            claves.push_back(k.constData());
            valores.push_back(v.constData());
        }
        claves.push_back(nullptr);
        valores.push_back(nullptr);
        observador_ = PQconnectdbParams(claves.data(), valores.data(), 0);
        if (PQstatus(observador_) != CONNECTION_OK) {
            PQfinish(observador_);
            observador_ = nullptr;
            return false;
        }
    }
    const QByteArray pid = QByteArray::number(PQbackendPID(conn_));
    const char* vals[1] = {pid.constData()};
    // pg_blocking_pids lists the sessions blocking the given backend; a non-empty list comes back
    // in text form as "t".
    pg_result* res = PQexecParams(observador_, "SELECT cardinality(pg_blocking_pids($1::int)) > 0", 1, nullptr,
                                  vals, nullptr, nullptr, 0);
    const bool bloqueada = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1 &&
                           qstrcmp(PQgetvalue(res, 0, 0), "t") == 0;
    PQclear(res);
    return bloqueada;
}

bool MotorPostgres::EjecutarProcedimiento(const QString& nombre, const QStringList& argumentos, Resultado* r,
                                          ErrorMotor* e) {
    QStringList marcas;
    QList<Valor> valores;
    for (int i = 0; i < argumentos.size(); ++i) {
        marcas << Marcador(i + 1);
        // A null string becomes a SQL NULL; any other argument is sent as text for the server to
        // cast.
        valores << (argumentos[i].isNull() ? Valor() : Valor(argumentos[i]));
    }
    const QString sql = QStringLiteral("SELECT * FROM %1(%2)")
                            .arg(CitarIdentificador(nombre.toLower()), marcas.join(QLatin1Char(',')));
    const bool ok = Ejecutar(sql, valores, r, e);
    if (!ok && e->nativo == 195) {
        // No function takes these arguments: either there is none of that
        // name, or it takes another number of them (asked outside a
        // transaction only: inside one the failure has already ended it).
        int esperados = -1;
        if (!EnTransaccion()) {
            const QByteArray n = nombre.toLower().toUtf8();
            const char* vals[1] = {n.constData()};
            // MIN(pronargs) gives the argument count of the name's smallest overload, or NULL when
            // there is none.
            pg_result* res = PQexecParams(conn_, "SELECT MIN(pronargs) FROM pg_proc WHERE proname = $1", 1, nullptr, vals,
                                          nullptr, nullptr, 0);
            if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1 && !PQgetisnull(res, 0, 0))
                esperados = QByteArray(PQgetvalue(res, 0, 0)).toInt();
            PQclear(res);
        }
        if (esperados >= 0 && esperados != argumentos.size()) {
            // A function taking 3 arguments called with 2 gives 201; called with 4 it gives 8144.
            // An unknown count, or one equal to the count given, is reported as a missing
            // procedure (2812).
            e->nativo = esperados > argumentos.size() ? 201 : 8144;
            e->descripcion = QStringLiteral("El procedimiento '%1' espera %2 parámetros y recibió %3.")
                                 .arg(nombre)
                                 .arg(esperados)
                                 .arg(argumentos.size());
        } else {
            e->nativo = 2812;
            e->descripcion = QStringLiteral("No se encontró el procedimiento almacenado '%1'.").arg(nombre);
        }
    }
    return ok;
}

bool MotorPostgres::Comando(const char* sql, ErrorMotor* e) {
    // Runs synchronously on the current connection, with no reconnect and no wait reporting.
    pg_result* res = PQexec(conn_, sql);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    if (!ok) LlenarError(res, e);
    // A COMMIT of a transaction that an error already aborted is answered
    // with ROLLBACK: that is a failure, not a success.
    if (ok && qstrcmp(sql, "COMMIT") == 0 && qstrcmp(PQcmdStatus(res), "ROLLBACK") == 0) {
        PQclear(res);
        e->nativo = 3930;
        e->estadoSql = QStringLiteral("25P02");
        e->descripcion = QStringLiteral("La transacción no se confirmó: un error anterior la anuló y se deshizo.");
        return false;
    }
    PQclear(res);
    return ok;
}

QString MotorPostgres::TipoColumna(const QString& tabla, const QString& columna) {
    // Table and column are matched in lower case; an empty type is cached too, so an unknown
    // column is looked up only once.
    const QString k = tabla.toLower() + QLatin1Char('.') + columna.toLower();
    auto it = tiposColumna_.constFind(k);
    if (it != tiposColumna_.constEnd()) return *it;
    Resultado r;
    ErrorMotor e;
    QString tipo;
    // to_regclass yields NULL for an unknown table, so no row comes back and the type stays empty.
    if (Ejecutar(QStringLiteral("SELECT format_type(a.atttypid, a.atttypmod) FROM pg_attribute a "
                                "WHERE a.attrelid = to_regclass($1) AND a.attname = $2 AND NOT a.attisdropped"),
                 {Valor(CitarIdentificador(tabla.toLower())), Valor(columna.toLower())}, &r, &e) &&
        !r.filas.empty())
        tipo = r.filas.front().front().ComoTexto();
    tiposColumna_.insert(k, tipo);
    return tipo;
}

bool MotorPostgres::ActualizarPorClave(const QString& tabla, const QString& columna, const QString& columnaClave,
                                       const std::vector<ValorPorClave>& filas, qint64* escritas, ErrorMotor* e) {
    *escritas = 0;
    TerminarFlujo();
    if (filas.empty()) return true;
    const QString t = CitarIdentificador(tabla.toLower());
    const QString c = CitarIdentificador(columna.toLower());
    const QString k = CitarIdentificador(columnaClave.toLower());
    // The values travel typed as their columns, so that a VALUES list needs
    // no guessing; an unknown column is left to the statement to report.
    const QString tipoValor = TipoColumna(tabla, columna);
    const QString tipoClave = TipoColumna(tabla, columnaClave);
    // Gives `$n` or `$n::type`; without a known type the server has to infer it.
    const auto marca = [](int i, const QString& tipo) {
        return tipo.isEmpty() ? QStringLiteral("$%1").arg(i) : QStringLiteral("$%1::%2").arg(i).arg(tipo);
    };
    // Numbers travel as two arrays, one statement for the whole stretch:
    // UPDATE ... FROM unnest($1, $2), parsed once and bound as two values.
    // Other values go many rows per statement: UPDATE ... FROM (VALUES ...).
    // A key repeated within one statement would be written once, not twice
    // in order: such a row starts the next statement.
    const auto numerico = [](const Valor& v) {
        switch (v.tipo()) {
            case Valor::Tipo::Nulo:
            case Valor::Tipo::Entero:
            case Valor::Tipo::Decimal: return true;
            default: return false;
        }
    };
    // Arrays are used only when both types are known and every value is a number or null, since
    // the values are spliced into array literals as text.
    const bool enArreglos = !tipoValor.isEmpty() && !tipoClave.isEmpty() &&
                            std::all_of(filas.begin(), filas.end(), [&](const ValorPorClave& f) { return numerico(f.valor); });
    const QString conArreglos = QStringLiteral("UPDATE %1 SET %2 = v.valor FROM unnest($1::%3[], $2::%4[]) AS v(valor, clave) "
                                               "WHERE %1.%5 = v.clave")
                                    .arg(t, c, tipoValor, tipoClave, k);
    const auto escribirArreglos = [&](size_t desde, size_t hasta, ErrorMotor* err) -> bool {
        while (desde < hasta) {
            QSet<qint64> claves;
            // Builds array literals such as {1.5,NULL,3} and {10,11,12}, each sent as a single
            // parameter.
            QByteArray valores("{"), llaves("{");
            size_t i = desde;
            for (; i < hasta; ++i) {
                // With keys 10, 11, 10 the first statement takes {10,11} and the repeated key
                // starts a second with {10}.
                if (claves.contains(filas[i].clave)) break;
                claves.insert(filas[i].clave);
                if (i > desde) {
                    valores += ',';
                    llaves += ',';
                }
                valores += filas[i].valor.EsNulo() ? QByteArray("NULL") : filas[i].valor.ComoTexto().toLatin1();
                llaves += QByteArray::number(filas[i].clave);
            }
            valores += '}';
            llaves += '}';
            Resultado r;
            if (!Ejecutar(conArreglos, {Valor(QString::fromLatin1(valores)), Valor(QString::fromLatin1(llaves))}, &r, err))
                return false;
            desde = i;
        }
        return true;
    };
    const auto escribirTramo = [&](size_t desde, size_t hasta, ErrorMotor* err) -> bool {
        if (enArreglos) return escribirArreglos(desde, hasta, err);
        while (desde < hasta) {
            QSet<qint64> claves;
            QStringList tuplas;
            QList<Valor> valores;
            size_t i = desde;
            // Two parameters per row: the third row's tuple uses $5 and $6, and each statement
            // takes at most `kFilasPorSentencia` rows.
            for (; i < hasta && tuplas.size() < kFilasPorSentencia; ++i) {
                if (claves.contains(filas[i].clave)) break;
                claves.insert(filas[i].clave);
                valores << filas[i].valor << Valor(filas[i].clave);
                tuplas << QLatin1Char('(') + marca(valores.size() - 1, tipoValor) + QLatin1Char(',') +
                              marca(valores.size(), tipoClave) + QLatin1Char(')');
            }
            const QString sql = QStringLiteral("UPDATE %1 SET %2 = v.valor FROM (VALUES %3) AS v(valor, clave) "
                                               "WHERE %1.%4 = v.clave")
                                    .arg(t, c, tuplas.join(QLatin1Char(',')), k);
            Resultado r;
            if (!Ejecutar(sql, valores, &r, err)) return false;
            desde = i;
        }
        return true;
    };

    // Without a caller's transaction, the call opens and ends its own.
    const bool propia = !EnTransaccion();
    if (propia && !IniciarTransaccion(e)) return false;
    const auto terminar = [&](bool ok) {
        if (propia) {
            ErrorMotor otro;
            // On failure the commit error goes to a scratch record so `e` keeps the original
            // refusal; if the commit fails, the rollback discards everything and no rows count as
            // written.
            if (!ConfirmarTransaccion(ok ? e : &otro)) {
                DeshacerTransaccion(&otro);
                *escritas = 0;
                return false;
            }
        }
        return ok;
    };
    // A refused statement spoils the whole transaction: the savepoint keeps
    // what came before this call.
    if (!Comando("SAVEPOINT corvan_por_clave", e)) return terminar(false);
    ErrorMotor rechazo;
    if (escribirTramo(0, filas.size(), &rechazo)) {
        *escritas = static_cast<qint64>(filas.size());
        return terminar(Comando("RELEASE SAVEPOINT corvan_por_clave", e));
    }
    // Refused: find the row, one statement per row in order as the rows
    // would have been written one by one; then keep the rows before it.
    if (!Comando("ROLLBACK TO SAVEPOINT corvan_por_clave", e)) return terminar(false);
    const QString una = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                            .arg(t, c, marca(1, tipoValor), k, marca(2, tipoClave));
    size_t refusada = filas.size();
    // One row at a time, stopping at the first refusal; rows before it stay written for now.
    for (size_t i = 0; i < filas.size(); ++i) {
        Resultado r;
        if (!Ejecutar(una, {filas[i].valor, Valor(filas[i].clave)}, &r, &rechazo)) {
            refusada = i;
            break;
        }
    }
    if (refusada == filas.size()) {
        // Every row passes alone: written one by one, as the rule says.
        *escritas = static_cast<qint64>(filas.size());
        return terminar(Comando("RELEASE SAVEPOINT corvan_por_clave", e));
    }
    ErrorMotor otro;
    // The per-row writes are undone and the rows before the refused one are written again in
    // batches, so only those remain.
    if (!Comando("ROLLBACK TO SAVEPOINT corvan_por_clave", &otro) || !escribirTramo(0, refusada, &otro) ||
        !Comando("RELEASE SAVEPOINT corvan_por_clave", &otro)) {
        *e = otro;
        return terminar(false);
    }
    *escritas = static_cast<qint64>(refusada);
    *e = rechazo;
    // The call reports failure with the refused row's error, while a transaction of its own still
    // commits the rows before that row.
    return terminar(false);
}

bool MotorPostgres::IniciarTransaccion(ErrorMotor* e) {
    if (!conn_) return false;
    TerminarFlujo();
    if (!Reconectar(e)) return false;
    // A new BEGIN starts clean, so a transaction lost earlier no longer blocks work.
    transaccionPerdida_ = false;
    // `transaccion_` follows whether BEGIN itself succeeded.
    transaccion_ = Comando("BEGIN", e);
    return transaccion_;
}

bool MotorPostgres::ConfirmarTransaccion(ErrorMotor* e) {
    if (!conn_) return false;
    TerminarFlujo();
    if (!Reconectar(e)) return false;
    // Nothing of the lost transaction reached the server, so the commit is refused and both flags
    // are cleared.
    if (transaccionPerdida_) {
        transaccion_ = transaccionPerdida_ = false;
        e->nativo = 3930;
        e->estadoSql = QStringLiteral("25P02");
        e->descripcion = QStringLiteral("La transacción no se confirmó: se perdió con la conexión con el servidor "
                                        "y no se aplicó nada de ella.");
        return false;
    }
    const bool ok = Comando("COMMIT", e);
    // The flag stays set only when the COMMIT failed and the server is still inside the
    // transaction; a COMMIT answered with ROLLBACK leaves it idle.
    transaccion_ = !ok && EnTransaccion();
    return ok;
}

bool MotorPostgres::DeshacerTransaccion(ErrorMotor* e) {
    if (!conn_) return false;
    TerminarFlujo();
    transaccion_ = false;
    // Nothing is sent on a broken link; the next statement reconnects, and the server has already
    // rolled back.
    if (transaccionPerdida_ || PQstatus(conn_) != CONNECTION_OK) {
        // The server already dropped it with the connection.
        transaccionPerdida_ = false;
        return true;
    }
    return Comando("ROLLBACK", e);
}

bool MotorPostgres::EnTransaccion() const {
    // A row-by-row read's own transaction is not the caller's.
    if (!conn_ || flujo_) return false;
    // A lost transaction still counts as open so callers go on to undo it.
    if (transaccionPerdida_ || (transaccion_ && PQstatus(conn_) != CONNECTION_OK)) return true;
    const auto s = PQtransactionStatus(conn_);
    // `PQTRANS_ACTIVE` means a command is still running, which also happens only inside a session
    // that has work open.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

QStringList MotorPostgres::ClavePrimaria(const QString& tabla) {
    Resultado r;
    ErrorMotor e;
    QStringList clave;
    // The table is matched by `relname` exactly as given and must be visible on the search path;
    // columns come out in key order.
    const QString sql = QStringLiteral(
        "SELECT a.attname FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid "
        "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = ANY(i.indkey) "
        "WHERE i.indisprimary AND c.relname = $1 AND pg_table_is_visible(c.oid) ORDER BY array_position(i.indkey, a.attnum)");
    // Any failure gives an empty list, the same as a table without a primary key.
    if (!Ejecutar(sql, {Valor(tabla)}, &r, &e)) return clave;
    for (const auto& f : r.filas) clave << f[0].ComoTexto();
    return clave;
}

void MotorPostgres::FijarTiempoComando(int segundos) {
    // Stored even without a connection, so `Reconectar` can apply it to a new session.
    tiempoComandoSeg_ = segundos;
    if (!conn_) return;
    TerminarFlujo();
    // Seconds become milliseconds in 64 bits: 30 gives 30000. PostgreSQL treats 0 as no limit.
    const QByteArray sql = "SET statement_timeout = " + QByteArray::number(static_cast<qint64>(segundos) * 1000);
    PQclear(PQexec(conn_, sql.constData()));
}

}  // namespace corvan
