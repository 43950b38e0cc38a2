#include "MotorSqlite.h"

#include "TextoSqlite.h"
#include "TiposAdo.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace corvan {

namespace {

// What a declared column type tells about its values.
enum class Clase { Entero, Decimal, Real, Texto, Fecha, Booleano, Binario, Desconocida };

// The kind of value a declared type implies, the type number reported for the column, and its
// size. The defaults (Desconocida, 0, 0) stand for a missing or unrecognised declaration.
struct TipoDeclarado {
    Clase clase = Clase::Desconocida;
    int tipoAdo = 0;
    int tamano = 0;
};

// Reads the first number inside the parentheses: "(12,4)" gives 12 and "(max)" gives
// ado::kTamanoLargo. With no parentheses, or no number inside them, it returns porDefecto.
int TamanoEntreParentesis(const QString& decl, int porDefecto) {
    const int a = decl.indexOf(QLatin1Char('('));
    if (a < 0) return porDefecto;
    const int b = decl.indexOf(QLatin1Char(')'), a);
    const QString dentro = decl.mid(a + 1, b - a - 1).section(QLatin1Char(','), 0, 0).trimmed();
    if (dentro.compare(QLatin1String("max"), Qt::CaseInsensitive) == 0) return ado::kTamanoLargo;
    bool ok = false;
    const int n = dentro.toInt(&ok);
    return ok ? n : porDefecto;
}

TipoDeclarado LeerDeclarado(const char* decl) {
    TipoDeclarado t;
    // A null or empty declared type (an expression, or a column declared without a type) stays
    // Desconocida, which later sends the column to InferirClase.
    if (!decl || !*decl) return t;
    const QString d = QString::fromUtf8(decl).toUpper();
    // Only the part before '(' is matched, so sizes and precision never change the kind. The whole
    // upper-cased text d is kept for TamanoEntreParentesis.
    const QString base = d.section(QLatin1Char('('), 0, 0).trimmed();
    // The substring tests run in this order on purpose. BIGINT, SMALLINT and TINYINT come before
    // INT because each contains "INT"; a plain INTEGER ends at adInteger with size 4.
    if (base.contains(QLatin1String("BIGINT"))) return {Clase::Entero, ado::adBigInt, 8};
    if (base.contains(QLatin1String("SMALLINT")) || base.contains(QLatin1String("TINYINT")))
        return {Clase::Entero, ado::adSmallInt, 2};
    if (base.contains(QLatin1String("INT"))) return {Clase::Entero, ado::adInteger, 4};
    if (base.contains(QLatin1String("BOOL")) || base == QLatin1String("BIT")) return {Clase::Booleano, ado::adBoolean, 2};
    if (base.contains(QLatin1String("MONEY"))) return {Clase::Decimal, ado::adCurrency, 8};
    // DECIMAL and NUMERIC always report size 19, whatever precision they declare: "DECIMAL(12,4)"
    // reports 19, not 12.
    if (base.contains(QLatin1String("DEC")) || base.contains(QLatin1String("NUMERIC")))
        return {Clase::Decimal, ado::adNumeric, 19};
    // DATETIME also matches here through "DATE". Only the exact base TIME reaches the next test,
    // and it keeps the Texto class.
    if (base.contains(QLatin1String("DATE")) || base.contains(QLatin1String("TIMESTAMP")))
        return {Clase::Fecha, ado::adDBTimeStamp, 16};
    if (base == QLatin1String("TIME")) return {Clase::Texto, ado::adDBTime, 8};
    // NVARCHAR is tested before VARCHAR because it contains it. An unsized NVARCHAR gets
    // ado::kTamanoLargo; "NVARCHAR(50)" gets 50.
    if (base.contains(QLatin1String("NVARCHAR")) || base.contains(QLatin1String("NCHAR VARYING")))
        return {Clase::Texto, ado::adVarWChar, TamanoEntreParentesis(d, ado::kTamanoLargo)};
    if (base.contains(QLatin1String("VARCHAR")) || base.contains(QLatin1String("CHARACTER VARYING")))
        return {Clase::Texto, ado::adVarChar, TamanoEntreParentesis(d, ado::kTamanoLargo)};
    // The fixed-length character types default to size 1 when they have no parentheses. They are
    // tested only after the varying forms, so "NCHAR VARYING" never lands here.
    if (base.contains(QLatin1String("NCHAR"))) return {Clase::Texto, ado::adWChar, TamanoEntreParentesis(d, 1)};
    if (base.contains(QLatin1String("CHAR"))) return {Clase::Texto, ado::adChar, TamanoEntreParentesis(d, 1)};
    if (base.contains(QLatin1String("TEXT")) || base.contains(QLatin1String("CLOB")))
        return {Clase::Texto, ado::adLongVarWChar, ado::kTamanoLargo};
    if (base.contains(QLatin1String("BLOB")) || base.contains(QLatin1String("BINARY")) ||
        base.contains(QLatin1String("IMAGE")))
        return {Clase::Binario, ado::adLongVarBinary, ado::kTamanoLargo};
    if (base.contains(QLatin1String("REAL")) || base.contains(QLatin1String("FLOA")) ||
        base.contains(QLatin1String("DOUB")))
        return {Clase::Real, ado::adDouble, 8};
    return t;
}

// A cell of the current row as SQLite holds it: its storage class and its
// number, or where its bytes lie (valid until the statement moves).
struct CeldaSqlite {
    int tipo = SQLITE_NULL;
    qint64 i = 0;
    double d = 0;
    const char* p = nullptr;
    int largo = 0;
};

// Copies out of the current row its storage class and either its number or a pointer and byte
// count. Text and blob pointers point into SQLite's memory, so callers copy them
// (FilasSqlite::Guardar) or convert them at once.
CeldaSqlite LeerCelda(sqlite3_stmt* st, int columna) {
    // One call to the statement, then the value's own accessors (the
    // connection is used by one thread).
    sqlite3_value* v = sqlite3_column_value(st, columna);
    CeldaSqlite c;
    c.tipo = sqlite3_value_type(v);
    switch (c.tipo) {
        case SQLITE_INTEGER: c.i = sqlite3_value_int64(v); break;
        case SQLITE_FLOAT: c.d = sqlite3_value_double(v); break;
        case SQLITE_TEXT:
            c.p = reinterpret_cast<const char*>(sqlite3_value_text(v));
            // The byte count is read after sqlite3_value_text, so it measures the UTF-8 form that
            // the pointer refers to.
            c.largo = sqlite3_value_bytes(v);
            break;
        case SQLITE_BLOB:
            c.p = static_cast<const char*>(sqlite3_value_blob(v));
            c.largo = sqlite3_value_bytes(v);
            break;
        default: break;
    }
    return c;
}

// Brings a stored value to the kind its column declares.
Valor AClase(const Valor& v, Clase c) {
    // A null passes through unchanged for every class, so a NULL cell never becomes 0, false or
    // empty text.
    if (v.EsNulo()) return v;
    switch (c) {
        case Clase::Entero:
            return v.tipo() == Valor::Tipo::Entero ? v : Valor(v.ComoEntero());
        case Clase::Decimal:
            return Valor(v.ComoImporte());
        case Clase::Real:
            return Valor(v.ComoDouble());
        case Clase::Booleano:
            return Valor(v.ComoBooleano());
        // Only text is parsed as a date. A text that does not parse stays the original text
        // instead of becoming an invalid date.
        case Clase::Fecha: {
            if (v.tipo() != Valor::Tipo::Texto) return v;
            const QDateTime d = v.ComoFechaHora();
            return d.isValid() ? Valor(d) : v;
        }
        case Clase::Texto:
            return v.tipo() == Valor::Tipo::Texto ? v : Valor(v.ComoTexto());
        // Binario and Desconocida keep the stored value exactly as it is.
        default:
            return v;
    }
}

// A cell as its column's kind, from its storage class and its number or
// bytes: the common cases go straight to the final value, the rest the
// general way (AClase over the stored value).
Valor ValorDeClase(const CeldaSqlite& k, Clase c) {
    // The fast paths skip building an intermediate Valor: an integer in an integer or undeclared
    // column, an integer or float into an Importe, and a float into a double. Every other pairing
    // goes through AClase. Example: integer 7 in a NUMERIC column becomes Importe::DesdeEntero(7).
    const qint64 i = k.i;
    const double d = k.d;
    const char* p = k.p;
    const int largo = k.largo;
    switch (k.tipo) {
        case SQLITE_NULL: return {};
        case SQLITE_INTEGER:
            if (c == Clase::Entero || c == Clase::Desconocida) return Valor(i);
            if (c == Clase::Decimal) return Valor(Importe::DesdeEntero(i));
            return AClase(Valor(i), c);
        case SQLITE_FLOAT:
            if (c == Clase::Decimal) return Valor(Importe::DesdeDouble(d));
            if (c == Clase::Real || c == Clase::Desconocida) return Valor(d);
            return AClase(Valor(d), c);
        case SQLITE_TEXT: {
            // A date column's text is parsed straight from the UTF-8 bytes. If that fails, the
            // cell falls to the general path, where AClase tries again and otherwise keeps the
            // text.
            if (c == Clase::Fecha) {
                const QDateTime f = LeerFechaIsoUtf8(p, largo);
                if (f.isValid()) return Valor(f);
            }
            Valor texto(QString::fromUtf8(p, largo));
            if (c == Clase::Texto || c == Clase::Desconocida) return texto;
            return AClase(texto, c);
        }
        // Blobs always take the general path, so a blob in a text column comes back as its
        // ComoTexto form.
        case SQLITE_BLOB: return AClase(Valor(QByteArray(p, largo)), c);
        default: return {};
    }
}

// Used by InferirClase. A computed column counts as a date only if each non-null text has this
// exact shape (a date, optionally followed by hours, minutes, seconds and a fraction) and also
// converts to a valid date, so a month 13 fails.
bool PareceFechaIso(const Valor& v) {
    if (v.tipo() != Valor::Tipo::Texto) return false;
    static const QRegularExpression re(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    return re.match(v.ComoTexto()).hasMatch() && v.ComoFechaHora().isValid();
}

void FuncionGetDate(sqlite3_context* ctx, int, sqlite3_value**) {
    // The user data is the address of the motor's reloj_ member, registered in Abrir. An empty
    // clock falls back to the system's current local time, so a set clock decides what getdate
    // answers.
    auto* reloj = static_cast<std::function<QDateTime()>*>(sqlite3_user_data(ctx));
    const QDateTime ahora = (reloj && *reloj) ? (*reloj)() : QDateTime::currentDateTime();
    const QByteArray t = (ahora.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
                          ahora.time().toString(QStringLiteral("HH:mm:ss")))
                             .toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since t is destroyed when the function
    // returns.
    sqlite3_result_text(ctx, t.constData(), t.size(), SQLITE_TRANSIENT);
}

QString Entre(const QString& mensaje, const QString& prefijo) {
    // Gives the trimmed rest of the message after prefijo: "no such column: IMPORTE" with the
    // prefix "no such column:" gives "IMPORTE". It gives an empty string when the prefix is
    // absent.
    const int p = mensaje.indexOf(prefijo);
    return p < 0 ? QString() : mensaje.mid(p + prefijo.size()).trimmed();
}

}  // namespace

MotorSqlite::MotorSqlite() = default;

MotorSqlite::~MotorSqlite() { Cerrar(); }

QString MotorSqlite::ArchivoDe(const QString& carpeta, const QString& base) {
    // The name must start with a letter, digit or underscore and may contain only those plus
    // space, dot and hyphen, which keeps slashes out. The ".." test below keeps a name from
    // stepping into a parent folder.
    static const QRegularExpression nombreValido(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_ .-]*$"));
    const QString b = base.trimmed();
    if (!nombreValido.match(b).hasMatch() || b.contains(QLatin1String(".."))) return {};
    // ".db" is appended unless the name already ends with it in any case: "Empresa" becomes
    // Empresa.db inside carpeta, and "Conta.DB" stays as written. An invalid name gives an empty
    // path, which Abrir reports as error 4060.
    const QString archivo = b.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) ? b : b + QLatin1String(".db");
    return QDir(carpeta).filePath(archivo);
}

bool MotorSqlite::Abrir(const ParametrosConexion& p, ErrorMotor* e) {
    // Any previous handle is closed first, so Abrir can be called again on the same motor.
    Cerrar();
    // reloj_ is set before getdate is registered, because the function receives the address of
    // this member and reads it on every call.
    reloj_ = p.reloj;
    archivo_ = ArchivoDe(p.carpetaDatos, p.baseDeDatos);
    if (archivo_.isEmpty()) {
        e->nativo = 4060;
        e->descripcion = QStringLiteral("El nombre de base de datos '%1' no es válido.").arg(p.baseDeDatos);
        return false;
    }
    // The folder and the file are checked separately so that the message names the one that is
    // missing. No create flag is passed to the open, so it never makes a new file.
    if (!QFileInfo::exists(QFileInfo(archivo_).absolutePath())) {
        e->nativo = 4060;
        e->descripcion = QStringLiteral("No se puede abrir la base de datos \"%1\": no existe la carpeta de datos %2.")
                             .arg(p.baseDeDatos, QFileInfo(archivo_).absolutePath());
        return false;
    }
    if (!QFileInfo::exists(archivo_)) {
        e->nativo = 4060;
        e->descripcion = QStringLiteral("No se puede abrir la base de datos \"%1\": no existe el archivo %2.")
                             .arg(p.baseDeDatos, archivo_);
        return false;
    }
    // A connection is used by one thread at a time, so SQLite's own locking
    // of every call (a mutex taken for each column read) is left out;
    // sqlite3_interrupt stays safe from any thread.
    const int rc = sqlite3_open_v2(archivo_.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    // sqlite3_open_v2 can hand back a handle even when it fails. The message is then read from
    // that handle, and Cerrar releases it.
    if (rc != SQLITE_OK) {
        e->nativo = 4060;
        e->descripcion = QStringLiteral("No se puede abrir la base de datos \"%1\": %2")
                             .arg(p.baseDeDatos, QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
        Cerrar();
        return false;
    }
    // Extended result codes are switched on because LlenarError tells primary-key, unique and
    // not-null failures apart by their extended codes.
    sqlite3_extended_result_codes(db_, 1);
    // A double-quoted name is always a name: without this SQLite would take an
    // unknown column written "[X]" (translated to "X") for the text 'X' and
    // answer with that text instead of reporting the missing column.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    esperaBloqueoMs_ = p.esperaBloqueoMs;
    // The busy handler receives this motor as its user data. esperaBloqueoMs_ is set just before
    // it because Ocupada reads it on the first wait.
    sqlite3_busy_handler(db_, &MotorSqlite::Ocupada, this);
    sqlite3_create_function_v2(db_, "getdate", 0, SQLITE_UTF8, &reloj_, FuncionGetDate, nullptr, nullptr, nullptr);
    // The schema's text columns compare as SQL Server's collation does.
    if (!texto::RegistrarTextoSqlite(db_)) {
        e->nativo = 4060;
        e->descripcion = QStringLiteral("No se puede abrir la base de datos \"%1\": %2")
                             .arg(p.baseDeDatos, QString::fromUtf8(sqlite3_errmsg(db_)));
        Cerrar();
        return false;
    }
    // Progreso is called every 2000 virtual-machine instructions. When it returns non-zero, the
    // running statement fails with SQLITE_INTERRUPT.
    sqlite3_progress_handler(db_, 2000, &MotorSqlite::Progreso, this);
    // WAL lets readers go on while another workstation writes; NORMAL sync is
    // durable enough with WAL and much faster.
    char* msg = nullptr;
    const QByteArray pragmas =
        QByteArray("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; ") + kPragmaCacheSqlite;
    // On failure the message SQLite allocated is freed and the handle is closed, so a
    // half-configured connection is not left open.
    if (sqlite3_exec(db_, pragmas.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        e->nativo = 4060;
        e->descripcion = QStringLiteral("No se puede abrir la base de datos \"%1\": %2")
                             .arg(p.baseDeDatos, QString::fromUtf8(msg ? msg : "error"));
        sqlite3_free(msg);
        Cerrar();
        return false;
    }
    return true;
}

void MotorSqlite::Cerrar() {
    if (db_) {
        // sqlite3_close_v2 accepts a handle that still has unfinalized statements; SQLite closes
        // it once the last of them is finalized.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// SQLite calls this with intentos counting from 0 for each locking event, so esperaBloqueoMs_
// bounds the total wait of a single event. Returning 0 gives up, and the statement fails with
// SQLITE_BUSY, which LlenarError reports as 1222.
int MotorSqlite::Ocupada(void* yo, int intentos) {
    auto* m = static_cast<MotorSqlite*>(yo);
    if (intentos == 0) {
        m->esperando_.start();
        m->ultimoAviso_ = 0;
    }
    const qint64 esperado = m->esperando_.elapsed();
    if (esperado >= m->esperaBloqueoMs_) return 0;
    // The warning repeats: each time another kAvisoEsperaMs has passed since ultimoAviso_, the
    // last reported wait, avisoEspera_ is called again.
    if (m->avisoEspera_ && esperado >= kAvisoEsperaMs && esperado - m->ultimoAviso_ >= kAvisoEsperaMs) {
        m->ultimoAviso_ = esperado;
        m->avisoEspera_(static_cast<int>(esperado));
    }
    // Sleeps at most 25 ms and never past the limit. With esperaBloqueoMs_ at 5000 and 4990 ms
    // already waited, it sleeps 10 ms, and the next call gives up.
    sqlite3_sleep(static_cast<int>(std::min<qint64>(25, m->esperaBloqueoMs_ - esperado)));
    return 1;
}

int MotorSqlite::Progreso(void* yo) {
    auto* m = static_cast<MotorSqlite*>(yo);
    // tiempoComando_ is in seconds. Zero or less means no limit, and the statement is never
    // stopped here.
    if (m->tiempoComando_ <= 0) return 0;
    // An invalidated clock, as Flujo::Paso leaves it, starts at this first call. Time spent
    // between a reader's row moves is therefore not counted.
    if (!m->cronometro_.isValid()) {
        m->cronometro_.start();
        return 0;
    }
    // Example: with tiempoComando_ at 30, the statement is stopped at the first call after 30000
    // ms. vencido_ then lets LlenarError report a timeout instead of a cancel.
    if (m->cronometro_.elapsed() > m->tiempoComando_ * 1000LL) {
        m->vencido_ = true;
        return 1;
    }
    return 0;
}

void MotorSqlite::Interrumpir() {
    // May be called from another thread. vencido_ stays false, so the resulting SQLITE_INTERRUPT
    // is reported as a cancel (3617).
    if (db_) sqlite3_interrupt(db_);
}

// codigo is an extended result code. Its low byte, the primary code, picks the family; constraint
// kinds are told apart by the full extended code.
void MotorSqlite::LlenarError(int codigo, ErrorMotor* e) const {
    const QString msg = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(codigo));
    e->descripcion = msg;
    // estadoSql is cleared so that a value left in *e by an earlier error does not mix with this
    // one; only some branches set it again.
    e->estadoSql.clear();
    switch (codigo & 0xff) {
        case SQLITE_CONSTRAINT:
            switch (codigo) {
                case SQLITE_CONSTRAINT_PRIMARYKEY:
                case SQLITE_CONSTRAINT_UNIQUE:
                    e->nativo = 2627;
                    e->estadoSql = QStringLiteral("23000");
                    e->descripcion = QStringLiteral("Infracción de la restricción de clave única (%1).").arg(msg);
                    return;
                case SQLITE_CONSTRAINT_NOTNULL:
                    e->nativo = 515;
                    e->estadoSql = QStringLiteral("23000");
                    e->descripcion = QStringLiteral("No se puede insertar el valor NULL en la columna (%1).").arg(msg);
                    return;
                // Foreign-key, check and every other constraint kind share one number.
                default:
                    e->nativo = 547;
                    e->estadoSql = QStringLiteral("23000");
                    e->descripcion = QStringLiteral("La instrucción está en conflicto con una restricción (%1).").arg(msg);
                    return;
            }
        // A lock wait that Ocupada gave up on arrives here as SQLITE_BUSY.
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            e->nativo = 1222;
            e->descripcion = QStringLiteral("La base de datos está bloqueada por otra estación de trabajo: se "
                                            "superó el tiempo de espera de bloqueo (%1).")
                                 .arg(msg);
            return;
        case SQLITE_INTERRUPT:
            if (vencido_) {
                e->nativo = 0;
                e->estadoSql = QStringLiteral("HYT00");
                e->descripcion = QStringLiteral("Se agotó el tiempo de espera del comando.");
            } else {
                e->nativo = 3617;
                e->descripcion = QStringLiteral("La consulta fue cancelada.");
            }
            return;
        case SQLITE_READONLY:
            e->nativo = 3906;
            e->descripcion = QStringLiteral("No se pueden guardar cambios: la base de datos o su carpeta son de "
                                            "solo lectura (%1).")
                                 .arg(msg);
            return;
        case SQLITE_FULL:
            e->nativo = 1105;
            e->descripcion = QStringLiteral("No se pueden guardar cambios: el disco o la base de datos están "
                                            "llenos (%1).")
                                 .arg(msg);
            return;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            e->nativo = 824;
            e->descripcion = QStringLiteral("El archivo de la base de datos está dañado o no es una base de "
                                            "datos (%1).")
                                 .arg(msg);
            return;
        case SQLITE_CANTOPEN:
            e->nativo = 4060;
            e->descripcion = QStringLiteral("No se puede abrir el archivo de la base de datos o uno de sus "
                                            "archivos auxiliares (%1).")
                                 .arg(msg);
            return;
        case SQLITE_IOERR:
            e->nativo = 823;
            e->descripcion = QStringLiteral("Falló la lectura o escritura del archivo de la base de datos (%1).")
                                 .arg(msg);
            return;
        default:
            break;
    }
    // Errors with no specific code are told apart by SQLite's English message text. The name after
    // the prefix is carried into the Spanish message through Entre.
    if (msg.startsWith(QLatin1String("no such column:"))) {
        e->nativo = 207;
        e->estadoSql = QStringLiteral("42S22");
        e->descripcion = QStringLiteral("El nombre de columna '%1' no es válido.").arg(Entre(msg, QStringLiteral("no such column:")));
    } else if (msg.contains(QLatin1String(" has no column named "))) {
        e->nativo = 207;
        e->estadoSql = QStringLiteral("42S22");
        e->descripcion = QStringLiteral("El nombre de columna '%1' no es válido.").arg(Entre(msg, QStringLiteral(" has no column named ")));
    } else if (msg.startsWith(QLatin1String("no such table:"))) {
        e->nativo = 208;
        e->estadoSql = QStringLiteral("42S02");
        e->descripcion = QStringLiteral("El nombre de objeto '%1' no es válido.").arg(Entre(msg, QStringLiteral("no such table:")));
    } else if (msg.startsWith(QLatin1String("ambiguous column name:"))) {
        e->nativo = 209;
        e->descripcion = QStringLiteral("El nombre de columna '%1' es ambiguo.").arg(Entre(msg, QStringLiteral("ambiguous column name:")));
    } else if (msg.startsWith(QLatin1String("no such function:"))) {
        e->nativo = 195;
        e->descripcion = QStringLiteral("'%1' no es un nombre de función reconocido.").arg(Entre(msg, QStringLiteral("no such function:")));
    } else if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input")) ||
               msg.contains(QLatin1String("unrecognized token"))) {
        e->nativo = 102;
        e->estadoSql = QStringLiteral("42000");
        e->descripcion = QStringLiteral("Sintaxis incorrecta (%1).").arg(msg);
    } else {
        // Anything unrecognised keeps SQLite's own message inside a general one.
        e->nativo = 50000;
        e->descripcion = QStringLiteral("La sentencia no se pudo ejecutar (%1).").arg(msg);
    }
}

void MotorSqlite::LlenarErrorSintaxis(ErrorMotor* e) {
    e->nativo = 102;
    e->estadoSql = QStringLiteral("42000");
    e->descripcion = QStringLiteral("Sintaxis incorrecta: la sentencia contiene un carácter nulo.");
}

// A NUL anywhere in the text is refused with the syntax error before any statement of the text
// runs.
bool MotorSqlite::ContieneNulo(const QString& sql, ErrorMotor* e) {
    if (!sql.contains(QChar(u'\0'))) return false;
    LlenarErrorSintaxis(e);
    return true;
}

// Doubles each double quote inside the name and wraps the name in double quotes: a"b becomes
// "a""b". Because Abrir turns double-quoted strings off, the result always names an object.
QString MotorSqlite::CitarIdentificador(const QString& nombre) const {
    QString n = nombre;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

namespace {

bool Enlazar(sqlite3_stmt* st, int i, const Valor& v) {
    // Returns false when SQLite refuses the bind, and also for a type outside the switch.
    switch (v.tipo()) {
        case Valor::Tipo::Nulo: return sqlite3_bind_null(st, i) == SQLITE_OK;
        case Valor::Tipo::Booleano: return sqlite3_bind_int(st, i, v.ComoBooleano() ? 1 : 0) == SQLITE_OK;
        case Valor::Tipo::Entero: return sqlite3_bind_int64(st, i, v.ComoEntero()) == SQLITE_OK;
        // Decimal and Real both go in as doubles. Dates go in as text from FechaIso, since SQLite
        // has no date storage class.
        case Valor::Tipo::Decimal:
        case Valor::Tipo::Real: return sqlite3_bind_double(st, i, v.ComoDouble()) == SQLITE_OK;
        case Valor::Tipo::FechaHora: {
            const QByteArray t = FechaIso(v.ComoFechaHora()).toUtf8();
            // SQLITE_TRANSIENT copies the bytes, because the QByteArray is destroyed at the end of
            // the case.
            return sqlite3_bind_text(st, i, t.constData(), t.size(), SQLITE_TRANSIENT) == SQLITE_OK;
        }
        case Valor::Tipo::Texto: {
            const QByteArray t = v.ComoTexto().toUtf8();
            return sqlite3_bind_text(st, i, t.constData(), t.size(), SQLITE_TRANSIENT) == SQLITE_OK;
        }
        case Valor::Tipo::Binario: {
            const QByteArray* b = v.ComoBytes();
            return sqlite3_bind_blob(st, i, b->constData(), b->size(), SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
    return false;
}

}  // namespace

namespace {

// Rows as SQLite gave them: per cell its storage class and its number, or
// where its bytes lie in one buffer shared by the whole result. Read, a cell
// becomes the Valor its column declares (or the kind inferred for it).
class FilasSqlite final : public FilasCrudas {
public:
    // clases_ holds one Clase per column. Its size is the number of cells Agregar reads from each
    // row.
    explicit FilasSqlite(std::vector<Clase> clases) : clases_(std::move(clases)) {}

    // Appends one row. Numbers are kept in the cell itself; texts and blobs are copied into the
    // blocks, since the pointers LeerCelda gives become invalid at the next step.
    void Agregar(sqlite3_stmt* st) {
        const int n = static_cast<int>(clases_.size());
        for (int i = 0; i < n; ++i) {
            const CeldaSqlite c = LeerCelda(st, i);
            Cruda k;
            k.tipo = c.tipo;
            k.largo = c.largo;
            if (c.tipo == SQLITE_FLOAT) k.d = c.d;
            else if (c.tipo == SQLITE_TEXT || c.tipo == SQLITE_BLOB) k.i = Guardar(c.p ? c.p : "", c.largo);
            else k.i = c.i;
            celdas_.push_back(k);
        }
        ++filas_;
    }
    size_t Cantidad() const override { return filas_; }
    Valor Celda(size_t fila, int columna) const override {
        // Cells are stored row after row: with 3 columns, row 2 column 1 is cell 2*3+1 = 7.
        const Cruda& k = celdas_[fila * clases_.size() + static_cast<size_t>(columna)];
        CeldaSqlite c;
        c.tipo = k.tipo;
        c.largo = k.largo;
        if (k.tipo == SQLITE_FLOAT) c.d = k.d;
        else if (k.tipo == SQLITE_TEXT || k.tipo == SQLITE_BLOB) c.p = Bytes(k.i);
        else c.i = k.i;
        // The column's kind is applied on every read, so a class set later by FijarClase also
        // applies to cells already stored.
        return ValorDeClase(c, clases_[static_cast<size_t>(columna)]);
    }
    // The stored value, before its column's kind is applied.
    Valor Guardada(size_t fila, int columna) const {
        const Cruda& k = celdas_[fila * clases_.size() + static_cast<size_t>(columna)];
        switch (k.tipo) {
            case SQLITE_INTEGER: return Valor(k.i);
            case SQLITE_FLOAT: return Valor(k.d);
            case SQLITE_TEXT: return Valor(QString::fromUtf8(Bytes(k.i), k.largo));
            case SQLITE_BLOB: return Valor(QByteArray(Bytes(k.i), k.largo));
            default: return {};
        }
    }
    // Called once InferirClase has chosen a kind for a computed column, before any of its cells is
    // read through Celda.
    void FijarClase(int columna, Clase c) { clases_[static_cast<size_t>(columna)] = c; }

private:
    struct Cruda {
        int tipo = SQLITE_NULL;
        int largo = 0;
        // Only one member is meaningful per cell: d for SQLITE_FLOAT, and i for everything else
        // (the integer, or the packed position of the text or blob bytes).
        union {
            qint64 i = 0;  // an integer, or where the bytes start
            double d;
        };
    };
    // Texts and blobs go into blocks that never move (a growing buffer would
    // hold two copies while it grows); a cell keeps its block and offset.
    static constexpr size_t kBloque = size_t(1) << 20;
    // Each block is a std::string reserved up front, so appends that fit its spare capacity never
    // reallocate. A piece larger than the spare room starts a new block of 1 MiB, or of the
    // piece's size when it is larger, so one text never spans two blocks.
    qint64 Guardar(const char* p, int largo) {
        const size_t n = static_cast<size_t>(largo);
        if (bloques_.empty() || bloques_.back().capacity() - bloques_.back().size() < n) {
            bloques_.emplace_back();
            bloques_.back().reserve(std::max(n, kBloque));
        }
        std::string& b = bloques_.back();
        // The position packs the block index into the high 32 bits and the offset into the low 32:
        // offset 100 in the third block is (2 << 32) | 100.
        const qint64 pos = (static_cast<qint64>(bloques_.size() - 1) << 32) | static_cast<qint64>(b.size());
        b.append(p, n);
        return pos;
    }
    const char* Bytes(qint64 pos) const {
        // Unpacks a position made by Guardar. The block is looked up on every call instead of a
        // pointer being stored.
        return bloques_[static_cast<size_t>(pos >> 32)].data() + (pos & 0xffffffffLL);
    }

    std::vector<Clase> clases_;
    std::deque<Cruda> celdas_;  // grows without copying what it holds
    std::vector<std::string> bloques_;
    size_t filas_ = 0;
};

// The kind of a computed column (no declared type), from its values, the
// way a server reports the type of an expression; sets the column's type
// and size.
Clase InferirClase(size_t filas, const std::function<Valor(size_t)>& celda, ColumnaResultado& c) {
    bool hayReal = false, hayGrande = false, hayTexto = false, hayBlob = false, todoFecha = true, hayValor = false;
    int largo = 0;
    for (size_t f = 0; f < filas; ++f) {
        const Valor v = celda(f);
        if (v.EsNulo()) continue;
        hayValor = true;
        switch (v.tipo()) {
            case Valor::Tipo::Real: hayReal = true; todoFecha = false; break;
            case Valor::Tipo::Entero:
                // An integer outside the 32-bit signed range makes the column BIGINT (size 8)
                // rather than INTEGER (size 4).
                if (v.ComoEntero() > 2147483647LL || v.ComoEntero() < -2147483648LL) hayGrande = true;
                todoFecha = false;
                break;
            case Valor::Tipo::Texto:
                hayTexto = true;
                largo = std::max(largo, static_cast<int>(v.ComoTexto().size()));
                if (todoFecha && !PareceFechaIso(v)) todoFecha = false;
                break;
            case Valor::Tipo::Binario: hayBlob = true; todoFecha = false; break;
            default: break;
        }
    }
    // Precedence: no non-null value gives text of size 0; any blob gives binary; texts that are
    // all date-shaped give a date; any text gives text as long as the longest; any real gives
    // numeric; otherwise integer. Example: 1 and 2.5 give adNumeric, while 1 and "A" give
    // adVarWChar of size 1.
    if (!hayValor) {
        c.tipoAdo = ado::adVarWChar;
        c.tamanoDefinido = 0;
        return Clase::Texto;
    }
    if (hayBlob) {
        c.tipoAdo = ado::adLongVarBinary;
        c.tamanoDefinido = ado::kTamanoLargo;
        return Clase::Binario;
    }
    if (hayTexto && todoFecha) {
        c.tipoAdo = ado::adDBTimeStamp;
        c.tamanoDefinido = 16;
        return Clase::Fecha;
    }
    if (hayTexto) {
        c.tipoAdo = ado::adVarWChar;
        c.tamanoDefinido = largo;
        return Clase::Texto;
    }
    // A real column is reported as adNumeric of size 19, the same as a declared DECIMAL in
    // LeerDeclarado.
    if (hayReal) {
        c.tipoAdo = ado::adNumeric;
        c.tamanoDefinido = 19;
        return Clase::Decimal;
    }
    c.tipoAdo = hayGrande ? ado::adBigInt : ado::adInteger;
    c.tamanoDefinido = hayGrande ? 8 : 4;
    return Clase::Entero;
}

}  // namespace

namespace {

// The statement's columns as the result reports them, with what each one's
// declared type says.
std::vector<TipoDeclarado> LeerColumnas(sqlite3_stmt* st, QList<ColumnaResultado>* columnas) {
    // Reads the columns from the prepared statement, before any step. The declared type comes from
    // the table column a result column reads, so a computed column has none.
    const int ncol = sqlite3_column_count(st);
    std::vector<TipoDeclarado> tipos(static_cast<size_t>(ncol));
    columnas->clear();
    for (int i = 0; i < ncol; ++i) {
        ColumnaResultado c;
        c.nombre = QString::fromUtf8(sqlite3_column_name(st, i));
        tipos[static_cast<size_t>(i)] = LeerDeclarado(sqlite3_column_decltype(st, i));
        c.tipoAdo = tipos[static_cast<size_t>(i)].tipoAdo;
        c.tamanoDefinido = tipos[static_cast<size_t>(i)].tamano;
        // The table and column of origin are set only when SQLite reports them, which it does only
        // for columns read straight from a table.
        if (const char* t = sqlite3_column_table_name(st, i)) c.tablaOrigen = QString::fromUtf8(t);
        if (const char* o = sqlite3_column_origin_name(st, i)) c.columnaOrigen = QString::fromUtf8(o);
        columnas->append(c);
    }
    return tipos;
}

// True when only blanks and semicolons lie between p and fin.
bool SoloBlancos(const char* p, const char* fin) {
    // Also called with a one-character range in Flujo::Contar, to test the last character of a
    // text.
    for (; p < fin; ++p)
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') return false;
    return true;
}

bool EnlazarTodos(sqlite3_stmt* st, const QList<Valor>& parametros) {
    const int n = sqlite3_bind_parameter_count(st);
    // Binds as many parameters as both sides have, numbered from 1. Extra values are ignored, and
    // parameters left unbound read as NULL.
    for (int i = 1; i <= n && i <= parametros.size(); ++i)
        if (!Enlazar(st, i, parametros[i - 1])) return false;
    return true;
}

}  // namespace

// Texts that repeat down a column (codes, units, kinds of voucher) made
// once: a small table per column, by hash of the bytes, hands out the same
// shared text again. A column whose texts seldom repeat stops using it.
class TextosRepetidos {
public:
    // Texts longer than kLargoMaximo bytes, and every text once the table is off, are converted
    // anew on each call.
    QString Texto(const char* p, int largo) {
        if (!activa_ || largo > kLargoMaximo) return QString::fromUtf8(p, largo);
        // The first and the last eight bytes and the length tell short
        // codes apart well enough; the bytes are compared anyway.
        quint64 a = 0, b = 0;
        // For texts of 8 bytes or fewer only a is filled and b stays 0; the length enters the hash
        // on its own.
        std::memcpy(&a, p, static_cast<size_t>(std::min(largo, 8)));
        if (largo > 8) std::memcpy(&b, p + largo - 8, 8);
        const quint64 h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ static_cast<quint64>(largo);
        // The hash's high 32 bits, modulo 64, pick the entry. A miss replaces whatever the entry
        // held, so two codes that share an entry keep displacing each other.
        Entrada& e = entradas_[(h >> 32) % kEntradas];
        ++consultas_;
        // A hit needs equal length and equal bytes, so a hash collision never returns the wrong
        // text.
        if (e.usada && e.bytes.size() == static_cast<size_t>(largo) && std::memcmp(e.bytes.data(), p, e.bytes.size()) == 0) {
            ++aciertos_;
            return e.texto;
        }
        // When the 2000th lookup misses and fewer than half of the lookups so far have hit, the
        // table turns itself off for the rest of its life.
        if (consultas_ == kPrueba && aciertos_ * 2 < consultas_) activa_ = false;
        e.usada = true;
        e.bytes.assign(p, static_cast<size_t>(largo));
        e.texto = QString::fromUtf8(p, largo);
        return e.texto;
    }

private:
    static constexpr int kLargoMaximo = 40;
    static constexpr quint32 kEntradas = 64;
    static constexpr long kPrueba = 2000;
    struct Entrada {
        bool usada = false;
        std::string bytes;
        QString texto;
    };
    Entrada entradas_[kEntradas];
    bool activa_ = true;
    long consultas_ = 0, aciertos_ = 0;
};

// Hands the last read of a text to the reader one row per move by stepping a prepared statement it
// owns. Retener turns the remaining rows into held rows and releases the statement.
class MotorSqlite::Flujo final : public FlujoFilas {
public:
    // The parameter values are kept so that Contar can bind them to its second statement. One
    // TextosRepetidos is kept per column.
    Flujo(MotorSqlite* motor, sqlite3_stmt* st, std::vector<Clase> clases, QList<Valor> parametros)
        : m_(motor), st_(st), clases_(std::move(clases)), parametros_(std::move(parametros)), textos_(clases_.size()) {}
    // Finalizing a null statement does nothing, so this also covers a statement that Paso has
    // already released.
    ~Flujo() override { sqlite3_finalize(st_); }

    // Reads the first row, so that a statement that fails at once fails
    // when it is opened, as a held read does.
    bool Empezar(ErrorMotor* e) {
        // Paso returning false without fallo_ means the statement produced no row: the read opens
        // as empty.
        if (!Paso()) {
            if (fallo_) {
                *e = error_;
                return false;
            }
            vacio_ = fin_ = true;
        }
        return true;
    }

    bool Vacio() const override { return vacio_; }

    bool IrA(long fila) override {
        // Moves only forward: asking for an earlier row returns false without moving.
        if (fila < actual_) return false;
        while (actual_ < fila && !fin_) {
            ++actual_;
            // Before Retener each move is one step of the statement. After it, a move only checks
            // that the row's offset from base_ lies within the held rows.
            fin_ = retenidas_ ? static_cast<size_t>(actual_ - base_) >= retenidas_->Cantidad() : !Paso();
        }
        // actual_ takes the requested row even past the end, so a later request for a lower row is
        // refused.
        actual_ = fila;
        return !fin_;
    }

    Valor Celda(int columna) const override {
        if (fin_ || columna < 0 || columna >= static_cast<int>(clases_.size())) return {};
        if (retenidas_) return retenidas_->Celda(static_cast<size_t>(actual_ - base_), columna);
        const CeldaSqlite c = LeerCelda(st_, columna);
        const Clase clase = clases_[static_cast<size_t>(columna)];
        // Text in a text column goes through that column's TextosRepetidos, so repeated codes
        // share one QString; every other cell converts through ValorDeClase.
        if (c.tipo == SQLITE_TEXT && clase == Clase::Texto)
            return Valor(textos_[static_cast<size_t>(columna)].Texto(c.p, c.largo));
        return ValorDeClase(c, clase);
    }

    long Contar() override {
        // Once known, the count is kept. It comes from a count statement, from Paso reaching
        // SQLITE_DONE, or from the held rows.
        if (total_ >= 0) return total_;
        if (fallo_) return -1;
        // After Retener the count is the base_ rows already passed plus the held rows: with base_
        // at 5 and 10 held rows it is 15.
        if (retenidas_) return total_ = base_ + static_cast<long>(retenidas_->Cantidad());
        // The statement is still open, so the connection's read snapshot is
        // the one its rows come from: a second statement on the connection
        // counts over the same rows. The engine counts a wrapped statement
        // without producing its columns; when it refuses the wrapped form the
        // statement itself is stepped to its end.
        QByteArray texto(sqlite3_sql(st_));
        // Trailing blanks and semicolons are chopped one character at a time, since a ";" inside
        // the parentheses would make the wrapped statement invalid.
        while (!texto.isEmpty() && SoloBlancos(texto.constData() + texto.size() - 1, texto.constData() + texto.size()))
            texto.chop(1);
        // The closing parenthesis goes on a new line so that a trailing "--" comment in the
        // statement cannot swallow it.
        const QByteArray envuelto = "SELECT COUNT(*) FROM (" + texto + "\n)";
        long n = ContarCon(envuelto, true);
        // If the wrapped form is refused, the statement itself is prepared again and stepped to
        // its end while its rows are counted. -1 means both ways failed.
        if (n < 0) n = ContarCon(texto, false);
        if (n >= 0) total_ = n;
        return n;
    }

    void Retener() override {
        // Runs only once. A statement already released by Paso, at its end or on an error, leaves
        // nothing to hold.
        if (!st_ || retenidas_) return;
        auto h = std::make_unique<FilasSqlite>(clases_);
        // base_ marks where the held rows begin. The current row is copied first, because the
        // statement still stands on it.
        base_ = actual_;
        if (!fin_) {
            // Stepping to the end makes Paso finalize the statement.
            h->Agregar(st_);
            while (Paso()) h->Agregar(st_);
        }
        retenidas_ = std::move(h);
    }

    bool Fallo(ErrorMotor* e) const override {
        if (fallo_ && e) *e = error_;
        return fallo_;
    }

private:
    // One step; false at the end (the statement is then released) or when
    // the engine refuses (error_ holds why).
    bool Paso() {
        // st_ is null once the statement has ended or failed, so every later step answers false.
        if (!st_) return false;
        // The command's time limit counts each step on its own: the clock
        // starts at the step's first progress call (see Progreso), so a
        // step that only hands over the next row reads no clock.
        m_->vencido_ = false;
        m_->cronometro_.invalidate();
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) {
            ++leidas_;
            return true;
        }
        if (rc == SQLITE_DONE) {
            total_ = leidas_;
        } else {
            fallo_ = true;
            // On an error the statement is released as well, and error_ keeps the mapped error for
            // Fallo and Empezar.
            m_->LlenarError(sqlite3_extended_errcode(m_->db_), &error_);
        }
        sqlite3_finalize(st_);
        st_ = nullptr;
        return false;
    }

    // Prepares sql with the reader's parameters and steps it to the end. With unaFila, column 0 of
    // the last row is the count; otherwise the rows are counted. Any prepare, bind or step failure
    // gives -1.
    long ContarCon(const QByteArray& sql, bool unaFila) const {
        sqlite3_stmt* c = nullptr;
        if (sqlite3_prepare_v2(m_->db_, sql.constData(), static_cast<int>(sql.size()), &c, nullptr) != SQLITE_OK ||
            !c || !EnlazarTodos(c, parametros_)) {
            sqlite3_finalize(c);
            return -1;
        }
        long n = 0;
        int rc;
        while ((rc = sqlite3_step(c)) == SQLITE_ROW) n = unaFila ? static_cast<long>(sqlite3_column_int64(c, 0)) : n + 1;
        sqlite3_finalize(c);
        return rc == SQLITE_DONE ? n : -1;
    }

    MotorSqlite* m_;
    sqlite3_stmt* st_;
    std::vector<Clase> clases_;
    QList<Valor> parametros_;
    mutable std::vector<TextosRepetidos> textos_;
    long actual_ = 0;   // the row the reader stands on
    long leidas_ = 0;   // rows the statement has given
    long total_ = -1;   // rows of the whole result, once known
    bool fin_ = false;  // no row at actual_
    bool vacio_ = false;
    bool fallo_ = false;
    ErrorMotor error_;
    // After Retener: the rows from base_ on, held.
    std::unique_ptr<FilasSqlite> retenidas_;
    long base_ = 0;
};

bool MotorSqlite::EjecutarPreparada(sqlite3_stmt* st, Resultado* r, ErrorMotor* e) {
    const int ncol = sqlite3_column_count(st);
    std::vector<TipoDeclarado> tipos(static_cast<size_t>(ncol));
    // Only the first statement of a call that returns columns fills r. Later ones with columns are
    // still stepped, but their rows are discarded.
    const bool primeraConFilas = ncol > 0 && !r->devuelveFilas;
    if (primeraConFilas) {
        r->devuelveFilas = true;
        r->filas.clear();
        tipos = LeerColumnas(st, &r->columnas);
    }
    std::shared_ptr<FilasSqlite> crudas;
    // With sinConvertir the rows stay in SQLite form in a FilasSqlite and are converted on each
    // read. Otherwise every cell is converted now into r->filas.
    if (primeraConFilas && r->sinConvertir) {
        std::vector<Clase> clases;
        for (const auto& t : tipos) clases.push_back(t.clase);
        crudas = std::make_shared<FilasSqlite>(std::move(clases));
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!primeraConFilas) continue;
        if (crudas) {
            crudas->Agregar(st);
            continue;
        }
        FilaResultado fila;
        fila.reserve(static_cast<size_t>(ncol));
        for (int i = 0; i < ncol; ++i) fila.push_back(ValorDeClase(LeerCelda(st, i), tipos[static_cast<size_t>(i)].clase));
        r->filas.push_back(std::move(fila));
    }
    // A step error leaves the rows read so far in r, but the call reports failure.
    if (rc != SQLITE_DONE) {
        LlenarError(sqlite3_extended_errcode(db_), e);
        return false;
    }
    // Rows changed are recorded for statements without columns and for writing statements that
    // return columns; a plain read leaves the earlier value.
    if (ncol == 0 || !sqlite3_stmt_readonly(st)) r->filasAfectadas = sqlite3_changes(db_);
    if (!primeraConFilas) return true;
    for (int i = 0; i < ncol; ++i) {
        // Computed columns get their kind only now, when all their values are known. Raw rows take
        // the inferred class for later reads; converted rows, which ValorDeClase left in their
        // stored kind, are converted again in place.
        if (tipos[static_cast<size_t>(i)].clase != Clase::Desconocida) continue;
        if (crudas) {
            const Clase clase = InferirClase(
                crudas->Cantidad(), [&](size_t f) { return crudas->Guardada(f, i); }, r->columnas[i]);
            crudas->FijarClase(i, clase);
        } else {
            const Clase clase = InferirClase(
                r->filas.size(), [&](size_t f) { return r->filas[f][static_cast<size_t>(i)]; }, r->columnas[i]);
            for (auto& fila : r->filas) fila[static_cast<size_t>(i)] = AClase(fila[static_cast<size_t>(i)], clase);
        }
    }
    // r->crudas stays null when the rows were converted, since crudas was never created.
    r->crudas = std::move(crudas);
    return true;
}

bool MotorSqlite::Ejecutar(const QString& sql, const QList<Valor>& parametros, Resultado* r, ErrorMotor* e,
                           const QString& textoOriginal) {
    Q_UNUSED(textoOriginal);  // SQLite reports names as the statement wrote them
    if (!db_) {
        e->nativo = 50000;
        e->descripcion = QStringLiteral("La conexión está cerrada.");
        return false;
    }
    if (ContieneNulo(sql, e)) return false;
    // The timeout flag and the clock are set once per call, so the time limit covers all
    // statements of the text together.
    vencido_ = false;
    cronometro_.start();
    const QByteArray texto = sql.toUtf8();
    const char* resto = texto.constData();
    const char* fin = resto + texto.size();
    // Each pass prepares the next statement of the text, and siguiente marks where the following
    // statement begins.
    while (resto < fin) {
        sqlite3_stmt* st = nullptr;
        const char* siguiente = nullptr;
        const int rc = sqlite3_prepare_v2(db_, resto, static_cast<int>(fin - resto), &st, &siguiente);
        if (rc != SQLITE_OK) {
            LlenarError(sqlite3_extended_errcode(db_), e);
            sqlite3_finalize(st);
            return false;
        }
        if (!st) {
            // Only blanks or comments were left; a tail SQLite cannot read
            // past (it stops at a NUL) is an error, never a position to try
            // again.
            if (siguiente <= resto) {
                LlenarErrorSintaxis(e);
                return false;
            }
            resto = siguiente;
            continue;
        }
        // resto moves forward before binding, so that SoloBlancos below sees only what follows
        // this statement.
        resto = siguiente;
        // Each statement of the text is bound with the same parameter list, starting from its
        // first value.
        if (!EnlazarTodos(st, parametros)) {
            LlenarError(sqlite3_extended_errcode(db_), e);
            sqlite3_finalize(st);
            return false;
        }
        // The conditions are: the caller asked for a reader, no earlier statement returned rows,
        // this statement returns columns and writes nothing, and only blanks or semicolons follow
        // it.
        if (r->enFlujo && !r->devuelveFilas && sqlite3_column_count(st) > 0 && sqlite3_stmt_readonly(st) &&
            SoloBlancos(resto, fin)) {
            // The last statement of the text, a read: handed over row by row
            // when every column's kind is known now (a computed column's kind
            // is inferred from all its values, so such a read is held).
            QList<ColumnaResultado> columnas;
            const std::vector<TipoDeclarado> tipos = LeerColumnas(st, &columnas);
            std::vector<Clase> clases;
            for (const auto& t : tipos) clases.push_back(t.clase);
            if (std::find(clases.begin(), clases.end(), Clase::Desconocida) == clases.end()) {
                // The reader takes ownership of st, so it is not finalized here. If Empezar fails,
                // dropping the reader releases it.
                auto flujo = std::make_shared<Flujo>(this, st, std::move(clases), parametros);
                if (!flujo->Empezar(e)) return false;
                r->devuelveFilas = true;
                r->columnas = columnas;
                r->filas.clear();
                r->flujo = std::move(flujo);
                return true;
            }
        }
        // Otherwise the statement runs to its end and is finalized before the next one is
        // prepared.
        const bool ok = EjecutarPreparada(st, r, e);
        sqlite3_finalize(st);
        if (!ok) return false;
    }
    return true;
}

bool MotorSqlite::EjecutarProcedimiento(const QString& nombre, const QStringList& argumentos, Resultado* r,
                                        ErrorMotor* e) {
    // Procedures are rows of TQ_PROCEDIMIENTOS, looked up by NOMBRE, whose CUERPO holds their SQL
    // text.
    Resultado cuerpo;
    if (!Ejecutar(QStringLiteral("SELECT CUERPO FROM TQ_PROCEDIMIENTOS WHERE NOMBRE = ?1"), {Valor(nombre)}, &cuerpo,
                  e)) {
        // A missing TQ_PROCEDIMIENTOS table (208) is reported the same way as a missing procedure.
        if (e->nativo == 208) {
            e->nativo = 2812;
            e->descripcion = QStringLiteral("No se encontró el procedimiento almacenado '%1'.").arg(nombre);
        }
        return false;
    }
    if (cuerpo.filas.empty() || cuerpo.filas.front().front().EsNulo()) {
        e->nativo = 2812;
        e->descripcion = QStringLiteral("No se encontró el procedimiento almacenado '%1'.").arg(nombre);
        return false;
    }
    const QByteArray texto = cuerpo.filas.front().front().ComoTexto().toUtf8();
    sqlite3_stmt* st = nullptr;
    vencido_ = false;
    cronometro_.start();
    // Only the first statement of the body is prepared, because the tail is not asked for. That
    // statement runs with the arguments in place of its parameters.
    if (sqlite3_prepare_v2(db_, texto.constData(), texto.size(), &st, nullptr) != SQLITE_OK || !st) {
        LlenarError(sqlite3_extended_errcode(db_), e);
        sqlite3_finalize(st);
        return false;
    }
    const int n = sqlite3_bind_parameter_count(st);
    // The argument count must match the parameters exactly: too many gives 8144, too few gives
    // 201.
    if (argumentos.size() != n) {
        sqlite3_finalize(st);
        e->nativo = argumentos.size() > n ? 8144 : 201;
        e->descripcion = QStringLiteral("El procedimiento '%1' espera %2 parámetros y recibió %3.")
                             .arg(nombre)
                             .arg(n)
                             .arg(argumentos.size());
        return false;
    }
    for (int i = 1; i <= n; ++i) {
        const QString& a = argumentos[i - 1];
        // Arguments are bound as text, and a null QString is bound as NULL.
        Enlazar(st, i, a.isNull() ? Valor() : Valor(a));
    }
    const bool ok = EjecutarPreparada(st, r, e);
    sqlite3_finalize(st);
    return ok;
}

bool MotorSqlite::ActualizarPorClave(const QString& tabla, const QString& columna, const QString& columnaClave,
                                     const std::vector<ValorPorClave>& filas, qint64* escritas, ErrorMotor* e) {
    *escritas = 0;
    if (!db_) {
        e->nativo = 50000;
        e->descripcion = QStringLiteral("La conexión está cerrada.");
        return false;
    }
    // With no rows nothing is prepared, and *escritas stays 0.
    if (filas.empty()) return true;
    // One statement, prepared once and run again for every row with its
    // values bound: nothing is translated or parsed per row. A refused step
    // undoes only that row's change (the transaction stays open).
    const QByteArray sql = QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %3 = ?2")
                               .arg(CitarIdentificador(tabla), CitarIdentificador(columna),
                                    CitarIdentificador(columnaClave))
                               .toUtf8();
    // The clock starts once for the whole batch, so the time limit bounds all the rows together.
    vencido_ = false;
    cronometro_.start();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK || !st) {
        LlenarError(sqlite3_extended_errcode(db_), e);
        sqlite3_finalize(st);
        return false;
    }
    bool ok = true;
    for (const ValorPorClave& f : filas) {
        // A refused bind (the key goes in as a 64-bit integer), or a step that does not end in
        // SQLITE_DONE, stops the loop. The rows before it stay written, and *escritas counts them.
        if (!Enlazar(st, 1, f.valor) || sqlite3_bind_int64(st, 2, f.clave) != SQLITE_OK ||
            sqlite3_step(st) != SQLITE_DONE) {
            LlenarError(sqlite3_extended_errcode(db_), e);
            ok = false;
            break;
        }
        // Resetting lets the same prepared statement run again with the next row's bindings.
        sqlite3_reset(st);
        // Counts rows whose UPDATE ran, whether or not the key matched a row.
        ++*escritas;
    }
    sqlite3_finalize(st);
    return ok;
}

bool MotorSqlite::IniciarTransaccion(ErrorMotor* e) {
    // IMMEDIATE takes the write lock now: a settlement that reads and then
    // writes waits for another workstation instead of failing half-way.
    Resultado r;
    // Going through Ejecutar applies the usual NUL check, time limit and error mapping.
    return Ejecutar(QStringLiteral("BEGIN IMMEDIATE"), {}, &r, e);
}

bool MotorSqlite::ConfirmarTransaccion(ErrorMotor* e) {
    Resultado r;
    return Ejecutar(QStringLiteral("COMMIT"), {}, &r, e);
}

bool MotorSqlite::DeshacerTransaccion(ErrorMotor* e) {
    Resultado r;
    return Ejecutar(QStringLiteral("ROLLBACK"), {}, &r, e);
}

// Autocommit is off between BEGIN and COMMIT or ROLLBACK whoever sent them, including a BEGIN
// inside a text run through Ejecutar.
bool MotorSqlite::EnTransaccion() const { return db_ && !sqlite3_get_autocommit(db_); }

QStringList MotorSqlite::ClavePrimaria(const QString& tabla) {
    Resultado r;
    ErrorMotor e;
    QStringList clave;
    if (!Ejecutar(QStringLiteral("SELECT name, pk FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk"), {Valor(tabla)},
                  &r, &e))
        return clave;
    for (const auto& f : r.filas) clave << f[0].ComoTexto();
    return clave;
}

}  // namespace corvan
