/*
 * The program's entry point to the database. It holds the settings, the current Conexion and the
 * parts of the connection string, and opens an engine chosen from the provider name. Conectar
 * parses the string, picks SQLite or PostgreSQL, lets a process-wide wrapper replace the engine,
 * asks the operator for a login when needed and opens the database. The query and execute helpers
 * then run on that connection and copy its first error, with the password masked, into
 * ultimoError_. ValorSQL and TraerDescripcion build literal SQL from values.
 */
#include "DataAccess.h"

#include "EnvoltorioMotor.h"

#include "Operador.h"
#include "TiposAdo.h"
#include "motores/MotorPostgres.h"
#include "motores/MotorSqlite.h"

#include <QMap>

namespace corvan {

namespace {

// This is a function-local static, so the wrapper exists on first use. FijarEnvoltorioMotor
// replaces it for every later Conectar, and an empty wrapper leaves engines as they are.
EnvolverMotor& EnvoltorioActual() {
    static EnvolverMotor envolver;
    return envolver;
}

}  // namespace

void FijarEnvoltorioMotor(EnvolverMotor envolver) { EnvoltorioActual() = std::move(envolver); }

namespace {

enum class Clase { SQLite, Postgres, Otro };

Clase ClaseDeProveedor(const QString& proveedor) {
    const QString p = proveedor.trimmed();
    // An empty provider means SQLite. Matching is by substring, so "sqlite3" also selects SQLite.
    if (p.isEmpty() || p.contains(QLatin1String("sqlite"), Qt::CaseInsensitive)) return Clase::SQLite;
    // "postgres" anywhere, or exactly "pg", selects PostgreSQL. "pgsql" matches neither and falls
    // to Otro.
    if (p.contains(QLatin1String("postgres"), Qt::CaseInsensitive) ||
        p.compare(QLatin1String("pg"), Qt::CaseInsensitive) == 0)
        return Clase::Postgres;
    return Clase::Otro;
}

// "Key=Value;Key=Value;" with keys compared without regard to case.
QMap<QString, QString> LeerCadena(const QString& cadena) {
    QMap<QString, QString> r;
    // Parts with no '=' or starting with one are skipped, and a later duplicate key replaces an
    // earlier one. A value containing ';' is cut there: "Password=a;b" keeps only "a".
    for (const QString& parte : cadena.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int igual = parte.indexOf(QLatin1Char('='));
        if (igual <= 0) continue;
        r.insert(parte.left(igual).trimmed().toLower(), parte.mid(igual + 1).trimmed());
    }
    return r;
}

// A number written by the operator's locale or by the database ("1234,5",
// "1.234,50", "1234.5"), as an amount.
std::optional<Importe> LeerNumero(QString t) {
    // Spaces are removed first. When both separators appear, the later one is the decimal:
    // "1.234,50" drops '.' to give "1234,50", and "1,234.50" drops ',' to give "1234.50". Several
    // copies of one separator are thousands marks: "1.234.567" gives "1234567". A single separator
    // is left for Importe::DesdeTexto to read.
    t.remove(QLatin1Char(' '));
    const int puntos = t.count(QLatin1Char('.'));
    const int comas = t.count(QLatin1Char(','));
    if (puntos && comas) {
        const bool comaDecimal = t.lastIndexOf(QLatin1Char(',')) > t.lastIndexOf(QLatin1Char('.'));
        t.remove(comaDecimal ? QLatin1Char('.') : QLatin1Char(','));
    } else if (puntos > 1) {
        t.remove(QLatin1Char('.'));
    } else if (comas > 1) {
        t.remove(QLatin1Char(','));
    }
    return Importe::DesdeTexto(t);
}

}  // namespace

DataAccess::DataAccess(Operador* operador, AjustesDatos ajustes)
    : operador_(operador), ajustes_(std::move(ajustes)), proveedor_(ajustes_.proveedor) {
    // A closed SQLite connection exists from construction, so code that touches conexion_ before
    // Conectar still finds one.
    conexion_ = std::make_shared<corvan::Conexion>(std::make_unique<MotorSqlite>());
}

DataAccess::~DataAccess() { Desconectar(); }

void DataAccess::FijarAvisoEspera(Motor::AvisoEspera aviso) {
    avisoEspera_ = std::move(aviso);
    // The wait notice is also kept so that Conectar can hand it to each new engine.
    if (conexion_) conexion_->motor().FijarAvisoEspera(avisoEspera_);
}

bool DataAccess::Conectado() const { return conexion_ && conexion_->Abierta(); }

void DataAccess::Desconectar() {
    if (conexion_) conexion_->Close();
}

bool DataAccess::Fallar(const QString& descripcion, int nativo) {
    // The description is masked with the stored password before it is recorded, and the
    // collection's first error is then copied into ultimoError_.
    conexion_->RegistrarErrorPropio(OcultarClaves(descripcion, password_), nativo);
    AnotarUltimoError(conexion_.get());
    return false;
}

void DataAccess::AnotarUltimoError(corvan::Conexion* c) {
    if (c && c->Errors().Count() > 0) {
        // Only item 0 is kept. With an empty collection, the previous ultimoError_ stays.
        ultimoError_ = c->Errors().Item(0);
        ultimoError_.Description = OcultarClaves(ultimoError_.Description, password_);
    }
}

bool DataAccess::Conectar(bool pedirLogin, int modo, const QString& cadena, bool bandera1, bool bandera2) {
    Q_UNUSED(modo);
    Q_UNUSED(bandera1);
    Q_UNUSED(bandera2);
    // The old connection is closed first. Server, database, user and password from an earlier call
    // persist unless this string sets them.
    Desconectar();
    cadena_.clear();
    proveedorConexion_.clear();

    if (!cadena.trimmed().isEmpty()) {
        const auto partes = LeerCadena(cadena);
        if (partes.contains(QStringLiteral("provider"))) proveedor_ = partes.value(QStringLiteral("provider"));
        const QString fuente = partes.value(QStringLiteral("data source"));
        const QString catalogo = partes.contains(QStringLiteral("initial catalog"))
                                     ? partes.value(QStringLiteral("initial catalog"))
                                     : partes.value(QStringLiteral("database"));
        // Initial Catalog, or else Database, names the database, and Data Source is then the
        // server. Without either, Data Source itself is the database. "Data Source=a.db" gives
        // base_ "a.db"; "Data Source=srv;Initial Catalog=X" gives server srv and database X. A
        // Server key overrides the server either way.
        if (!catalogo.isEmpty()) {
            base_ = catalogo;
            if (!fuente.isEmpty()) servidor_ = fuente;
        } else if (!fuente.isEmpty()) {
            base_ = fuente;
        }
        if (partes.contains(QStringLiteral("server"))) servidor_ = partes.value(QStringLiteral("server"));
        if (partes.contains(QStringLiteral("user id"))) usuario_ = partes.value(QStringLiteral("user id"));
        if (partes.contains(QStringLiteral("password"))) password_ = partes.value(QStringLiteral("password"));
    }

    const Clase clase = ClaseDeProveedor(proveedor_);
    std::unique_ptr<Motor> motor;
    if (clase == Clase::SQLite) motor = std::make_unique<MotorSqlite>();
    else if (clase == Clase::Postgres) motor = std::make_unique<MotorPostgres>();
    if (motor) motor->FijarAvisoEspera(avisoEspera_);
    // The wait notice is set on the inner engine before the wrapper receives it.
    if (motor && EnvoltorioActual()) motor = EnvoltorioActual()(std::move(motor));
    // A new Conexion replaces the old one even for an unknown provider. A SQLite engine fills in
    // there so that Fallar has a connection to record the error on.
    conexion_ = std::make_shared<corvan::Conexion>(motor ? std::move(motor) : std::make_unique<MotorSqlite>());
    if (clase == Clase::Otro) {
        return Fallar(QStringLiteral("El proveedor '%1' no está disponible en esta instalación.").arg(proveedor_),
                      50000);
    }

    // The login prompt happens only for PostgreSQL, only when pedirLogin is set, and only while
    // server or user is blank. With no Operador, or a cancelled prompt, the call fails with native
    // 18456.
    if (clase == Clase::Postgres && pedirLogin &&
        (servidor_.trimmed().isEmpty() || usuario_.trimmed().isEmpty())) {
        if (!operador_) return Fallar(QStringLiteral("Falta el usuario de la base de datos."), 18456);
        const auto login = operador_->PedirLogin(servidor_, base_, usuario_);
        if (!login) return Fallar(QStringLiteral("Inicio de sesión cancelado por el operador."), 18456);
        usuario_ = login->usuario;
        password_ = login->password;
    }

    ParametrosConexion p;
    p.servidor = servidor_;
    // No database named: the data layer's default one, on either engine (libpq
    // would otherwise fall back to a database named after the login).
    const bool sinNombre = base_.trimmed().isEmpty();
    p.baseDeDatos = sinNombre ? ajustes_.baseDefecto : base_;
    p.usuario = usuario_;
    p.password = password_;
    p.carpetaDatos = ajustes_.CarpetaDatosEfectiva();
    p.esperaBloqueoMs = ajustes_.esperaBloqueoMs;
    p.reloj = reloj_;
    ErrorMotor e;
    // An open failure is reported with the engine's description, which Fallar passes through
    // OcultarClaves.
    if (!conexion_->motor().Abrir(p, &e)) return Fallar(e.descripcion, e.nativo);

    proveedorConexion_ = conexion_->motor().NombreProveedor();
    // The default database counts as the named one from here on.
    if (sinNombre) base_ = p.baseDeDatos;
    conexion_->SetDefaultDatabase(base_);
    // Re-applies the stored timeout now that the engine is open, because SetCommandTimeout only
    // forwards it to an open engine.
    conexion_->SetCommandTimeout(conexion_->CommandTimeout());
    if (clase == Clase::SQLite) {
        // The rebuilt connection string carries no password.
        cadena_ = QStringLiteral("Provider=SQLite;Data Source=%1;").arg(conexion_->motor().Destino());
    } else {
        cadena_ = QStringLiteral("Provider=PostgreSQL;Server=%1;Database=%2;User Id=%3;")
                      .arg(servidor_.trimmed(), base_.trimmed(), usuario_.trimmed());
    }
    // A successful connect clears the last recorded error.
    ultimoError_ = ErrorAdo();
    return true;
}

bool DataAccess::AbrirConsulta(const QString& sql, Recordset& rs, corvan::Conexion* otra, int tipoCursor,
                               int tipoBloqueo, bool bandera1, bool bandera2) {
    Q_UNUSED(bandera1);
    Q_UNUSED(bandera2);
    // otra runs the query on another connection, while its error still lands in ultimoError_.
    corvan::Conexion* c = otra ? otra : conexion_.get();
    if (!c->Abierta()) {
        rs.Close();
        // The collection is cleared before this error is recorded, so item 0 is this error.
        c->Errors().Clear();
        c->RegistrarErrorPropio(QStringLiteral("La conexión con la base de datos no está abierta."), 50000);
        AnotarUltimoError(c);
        return false;
    }
    if (!c->Abrir(sql, rs, tipoCursor, tipoBloqueo)) {
        AnotarUltimoError(c);
        return false;
    }
    return true;
}

void DataAccess::CerrarRecordset(Recordset& rs) { rs.Close(); }

bool DataAccess::Ejecutar(const QString& sql, int opciones) {
    Q_UNUSED(opciones);
    if (!conexion_->Abierta()) {
        conexion_->Errors().Clear();
        return Fallar(QStringLiteral("La conexión con la base de datos no está abierta."), 50000);
    }
    if (!conexion_->Ejecutar(sql)) {
        AnotarUltimoError(conexion_.get());
        return false;
    }
    return true;
}

QString DataAccess::TraerDescripcion(const QString& tabla, const QString& valorClave,
                                     const QString& columnaDescripcion, const QString& columnaClave, int tipoClave,
                                     const QString& filtro, bool bandera1, bool bandera2) {
    Q_UNUSED(bandera1);
    Q_UNUSED(bandera2);
    // tipoClave 8 quotes the key as text; any other value writes it through ValorSQL's number
    // path.
    const QString literal = ValorSQL(Valor(valorClave), tipoClave == 8 ? QStringLiteral("'") : QStringLiteral("N"));
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(columnaDescripcion, tabla, columnaClave, literal);
    // The filter is appended as raw SQL after AND.
    if (!filtro.trimmed().isEmpty()) sql += QStringLiteral(" AND ") + filtro;
    Recordset rs;
    if (!AbrirConsulta(sql, rs)) return {};
    // No matching row gives an empty string, as does a failed query.
    const QString r = rs.Eof() ? QString() : rs[0].ComoTexto();
    rs.Close();
    return r;
}

QString DataAccess::ValorSQL(const Valor& valor, const QString& tipo) {
    // A null value is written as the keyword Null, whatever type was requested.
    if (valor.EsNulo()) return QStringLiteral("Null");
    if (tipo == QLatin1String("'")) {
        QString t = valor.ComoTexto();
        // Quotes are doubled, so O'Neil becomes 'O''Neil'.
        t.replace(QLatin1Char('\''), QLatin1String("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    if (tipo == QLatin1String("#")) {
        const QDateTime d = valor.ComoFechaHora();
        // An unreadable date is written as Null instead of failing.
        if (!d.isValid()) return QStringLiteral("Null");
        QString t = d.date().toString(QStringLiteral("dd/MM/yyyy"));
        // Dates are written day/month/year, and the time is added only when it is not midnight. A
        // midnight value gives only 'dd/MM/yyyy'; any other time appends ' HH:mm:ss'.
        if (d.time() != QTime(0, 0)) t += QLatin1Char(' ') + d.time().toString(QStringLiteral("HH:mm:ss"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    Importe numero;
    switch (valor.tipo()) {
        // Numbers given as text are read by LeerNumero. Text that is not a number becomes a
        // default-constructed Importe.
        case Valor::Tipo::Texto: numero = LeerNumero(valor.ComoTexto()).value_or(Importe()); break;
        // Booleans become 1 or 0.
        case Valor::Tipo::Booleano: return valor.ComoBooleano() ? QStringLiteral("1") : QStringLiteral("0");
        default: numero = valor.ComoImporte(); break;
    }
    return numero.Texto();
}

}  // namespace corvan
