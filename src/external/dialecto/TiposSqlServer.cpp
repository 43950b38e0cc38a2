// SQL Server's types and CONVERT date styles, as each engine writes them.
//
// Dates are ISO text on SQLite, so there a conversion to datetime leaves the
// value as it is, date()/time() cut it, and date styles are strftime formats.
// On PostgreSQL dates are timestamps and styles are to_char patterns.
// Two-digit-year styles (1 to 12) need "yy", which SQLite's strftime lacks: the
// format writes a '#' before the four-digit year and two replace() calls cut
// "#19" and "#20", which covers the years 1900 to 2099 without writing the
// expression twice.

#include "TiposSqlServer.h"

#include <array>

namespace corvan::dialecto {

namespace {

// Groups SQL Server type names so one rule serves every name of a family; Otra is any name not
// listed, which the callers keep as written.
enum class Familia { Texto, Decimal, Dinero, Entero, Bit, Flotante, FechaHora, Fecha, Hora, Uuid, Binario, Otra };

// Matching is on the lowercased name, so NVarChar and NVARCHAR both give Texto.
Familia FamiliaDe(const QString& nombre) {
    const QString n = nombre.toLower();
    if (n == u"varchar" || n == u"nvarchar" || n == u"char" || n == u"nchar" || n == u"text" || n == u"ntext" ||
        n == u"sysname")
        return Familia::Texto;
    if (n == u"decimal" || n == u"numeric") return Familia::Decimal;
    if (n == u"money" || n == u"smallmoney") return Familia::Dinero;
    if (n == u"int" || n == u"integer" || n == u"bigint" || n == u"smallint" || n == u"tinyint") return Familia::Entero;
    if (n == u"bit") return Familia::Bit;
    if (n == u"float" || n == u"real") return Familia::Flotante;
    if (n == u"datetime" || n == u"datetime2" || n == u"smalldatetime" || n == u"datetimeoffset")
        return Familia::FechaHora;
    if (n == u"date") return Familia::Fecha;
    if (n == u"time") return Familia::Hora;
    if (n == u"uniqueidentifier") return Familia::Uuid;
    if (n == u"binary" || n == u"varbinary" || n == u"image") return Familia::Binario;
    return Familia::Otra;
}

// One CONVERT style code with its pattern for each engine; several codes share a pattern, as 8 and
// 108 do.
struct EstiloFecha {
    int estilo;
    const char* postgres;  // to_char pattern
    const char* sqlite;    // strftime format; '#' marks a year to cut to two digits
};

// Most styles below 100 are the two-digit-year form of the matching code plus 100; 8, 20 and 21
// read as the same as 108, 120 and 121.
constexpr std::array<EstiloFecha, 25> kEstilos{{
    {1, "MM/DD/YY", "%m/%d/#%Y"},
    {101, "MM/DD/YYYY", "%m/%d/%Y"},
    {2, "YY.MM.DD", "#%Y.%m.%d"},
    {102, "YYYY.MM.DD", "%Y.%m.%d"},
    {3, "DD/MM/YY", "%d/%m/#%Y"},
    {103, "DD/MM/YYYY", "%d/%m/%Y"},
    {4, "DD.MM.YY", "%d.%m.#%Y"},
    {104, "DD.MM.YYYY", "%d.%m.%Y"},
    {5, "DD-MM-YY", "%d-%m-#%Y"},
    {105, "DD-MM-YYYY", "%d-%m-%Y"},
    {10, "MM-DD-YY", "%m-%d-#%Y"},
    {110, "MM-DD-YYYY", "%m-%d-%Y"},
    {11, "YY/MM/DD", "#%Y/%m/%d"},
    {111, "YYYY/MM/DD", "%Y/%m/%d"},
    {12, "YYMMDD", "#%Y%m%d"},
    {112, "YYYYMMDD", "%Y%m%d"},
    {8, "HH24:MI:SS", "%H:%M:%S"},
    {108, "HH24:MI:SS", "%H:%M:%S"},
    {20, "YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S"},
    {120, "YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S"},
    {21, "YYYY-MM-DD HH24:MI:SS.MS", "%Y-%m-%d %H:%M:%f"},
    {121, "YYYY-MM-DD HH24:MI:SS.MS", "%Y-%m-%d %H:%M:%f"},
    {23, "YYYY-MM-DD", "%Y-%m-%d"},
    {126, "YYYY-MM-DD\"T\"HH24:MI:SS.MS", "%Y-%m-%dT%H:%M:%f"},
    {127, "YYYY-MM-DD\"T\"HH24:MI:SS.MS", "%Y-%m-%dT%H:%M:%f"},
}};

// A code not in the table gives null, and EnvolturaDeConvert then treats the CONVERT as a cast.
const EstiloFecha* BuscarEstilo(int estilo) {
    for (const EstiloFecha& e : kEstilos) {
        if (e.estilo == estilo) return &e;
    }
    return nullptr;
}

// With style 3 on SQLite the wrapper gives replace(replace(strftime('%d/%m/#%Y', x), '#19', ''),
// '#20', ''). For 2026-03-31 strftime writes 31/03/#2026, and the '#20' replace leaves 31/03/26.
Envoltura FormatoDeFecha(const EstiloFecha& e, Motor motor) {
    const QString literal = QLatin1Char('\'') + QLatin1StringView(motor == Motor::Postgres ? e.postgres : e.sqlite) +
                            QLatin1Char('\'');
    // On PostgreSQL the expression goes between to_char( and the pattern: to_char(x, 'DD/MM/YY').
    if (motor == Motor::Postgres) return {QStringLiteral("to_char("), QStringLiteral(", ") + literal + u')'};
    if (!literal.contains(u'#')) return {QStringLiteral("strftime(") + literal + QStringLiteral(", "), QStringLiteral(")")};
    return {QStringLiteral("replace(replace(strftime(") + literal + QStringLiteral(", "),
            QStringLiteral("), '#19', ''), '#20', '')")};
}

Envoltura Cast(const QString& tipo) { return {QStringLiteral("CAST("), QStringLiteral(" AS ") + tipo + u')'}; }

// A length such as 10 parses. MAX or any other word fails toInt, so varchar(max) has no length and
// becomes text on PostgreSQL.
bool EsNumeroEntero(const QString& s) {
    bool ok = false;
    s.toInt(&ok);
    return ok;
}

// The engine's name for a type that a plain CAST can take, or empty.
QString TipoDelMotor(const TipoSqlServer& tipo, Familia familia, Motor motor) {
    const QString n = tipo.nombre.toLower();
    // A length is kept only when the type has exactly one argument and that argument is an
    // integer. Decimal's two arguments never reach here, because Especial answers that family
    // first.
    const QString largo = tipo.argumentos.size() == 1 && EsNumeroEntero(tipo.argumentos[0]) ? tipo.argumentos[0] : QString();
    const bool pg = motor == Motor::Postgres;
    switch (familia) {
        case Familia::Texto:
            if (!pg) return QStringLiteral("TEXT");
            if (largo.isEmpty()) return QStringLiteral("text");
            // char and nchar keep their fixed width as char(n). Every other text name becomes
            // varchar(n), so nvarchar(20) reads varchar(20).
            return (n == u"char" || n == u"nchar" ? QStringLiteral("char(") : QStringLiteral("varchar(")) + largo + u')';
        case Familia::Entero:
            if (!pg) return QStringLiteral("INTEGER");
            if (n == u"bigint") return n;
            // tinyint widens to smallint; int and integer become integer.
            return n == u"smallint" || n == u"tinyint" ? QStringLiteral("smallint") : QStringLiteral("integer");
        case Familia::Bit: return pg ? QStringLiteral("boolean") : QStringLiteral("INTEGER");
        case Familia::Flotante:
            if (!pg) return QStringLiteral("REAL");
            return n == u"real" ? QStringLiteral("real") : QStringLiteral("double precision");
        // These empty SQLite results are never reached from EnvolturaDeConvert or EnvolturaDeCast.
        // Especial answers the date and time families on SQLite first.
        case Familia::FechaHora: return pg ? QStringLiteral("timestamp") : QString();
        case Familia::Fecha: return pg ? QStringLiteral("date") : QString();
        case Familia::Hora: return pg ? QStringLiteral("time") : QString();
        case Familia::Uuid: return pg ? QStringLiteral("uuid") : QStringLiteral("TEXT");
        case Familia::Binario: return pg ? QStringLiteral("bytea") : QStringLiteral("BLOB");
        case Familia::Decimal:
        case Familia::Dinero:
        // Especial always answers Decimal and Dinero. Otra gives empty, which keeps the type as
        // the program wrote it.
        case Familia::Otra: return {};
    }
    return {};
}

// Conversions that are not a plain CAST on this engine; nullopt otherwise.
std::optional<Envoltura> Especial(const TipoSqlServer& tipo, Familia familia, bool exprSimple, Motor motor) {
    const bool pg = motor == Motor::Postgres;
    if (familia == Familia::Decimal) {
        // Missing arguments default to precision 18 and scale 0. decimal(10,2) becomes CAST(x AS
        // numeric(10,2)) on PostgreSQL and ROUND(x, 2) on SQLite; a bare decimal becomes
        // numeric(18,0) or ROUND(x, 0).
        const QString precision = tipo.argumentos.value(0, QStringLiteral("18"));
        const QString escala = tipo.argumentos.value(1, QStringLiteral("0"));
        if (pg) return Cast(QStringLiteral("numeric(%1,%2)").arg(precision, escala));
        return Envoltura{QStringLiteral("ROUND("), QStringLiteral(", ") + escala + u')'};
    }
    if (familia == Familia::Dinero) {
        const bool chico = tipo.nombre.compare(QLatin1StringView("smallmoney"), Qt::CaseInsensitive) == 0;
        if (pg) return Cast(chico ? QStringLiteral("numeric(10,4)") : QStringLiteral("numeric(19,4)"));
        // On SQLite money is kept as ROUND(x, 4), the same four decimal places as the PostgreSQL
        // numeric types above.
        return Envoltura{QStringLiteral("ROUND("), QStringLiteral(", 4)")};
    }
    if (pg) return std::nullopt;
    if (familia == Familia::FechaHora) {
        // A simple expression is left bare, since the ISO text already is the datetime. Anything
        // else keeps parentheses, so that operators around the former CAST cannot bind into it.
        return exprSimple ? Envoltura{} : Envoltura{QStringLiteral("("), QStringLiteral(")")};
    }
    if (familia == Familia::Fecha) return Envoltura{QStringLiteral("date("), QStringLiteral(")")};
    if (familia == Familia::Hora) return Envoltura{QStringLiteral("time("), QStringLiteral(")")};
    return std::nullopt;
}

// Lowercases and drops every blank, so a written VARCHAR (10) compares equal to the engine name
// varchar(10).
QString SinBlancos(const QString& s) {
    QString r;
    for (QChar c : s) {
        if (!c.isSpace()) r += c.toLower();
    }
    return r;
}

}  // namespace

// Reads a type from the tokens [desde, hasta): a name, then optionally one parenthesised,
// comma-separated list of numbers or words, with nothing after ')'. varchar(), a trailing comma or
// anything after ')' fails, and on failure *tipo is left untouched.
bool LeerTipo(const Tokens& t, int desde, int hasta, TipoSqlServer* tipo) {
    int i = Siguiente(t, desde - 1);
    if (i >= hasta || !EsNombre(t[i])) return false;
    TipoSqlServer r;
    r.nombre = NombreDe(t[i]);
    i = Siguiente(t, i);
    if (i < hasta) {
        if (!EsSimbolo(t[i], '(')) return false;
        bool esperaArgumento = true;
        for (i = Siguiente(t, i); i < hasta && !EsSimbolo(t[i], ')'); i = Siguiente(t, i)) {
            if (esperaArgumento && (t[i].tipo == TipoToken::Numero || t[i].tipo == TipoToken::Palabra)) {
                r.argumentos << t[i].texto;
                esperaArgumento = false;
            } else if (!esperaArgumento && EsSimbolo(t[i], ',')) {
                esperaArgumento = true;
            } else {
                return false;
            }
        }
        if (i >= hasta || esperaArgumento || Siguiente(t, i) < hasta) return false;
    }
    r.escrito = Unir(t, Siguiente(t, desde - 1), Anterior(t, hasta) + 1);
    *tipo = r;
    return true;
}

// Always yields a wrapper. A date style counts only for text targets, so CONVERT(varchar(10), d,
// 103) becomes strftime('%d/%m/%Y', d) on SQLite, while a style given with a datetime target is
// ignored. After that come Especial, then the engine's name, and last the type as written.
Envoltura EnvolturaDeConvert(const TipoSqlServer& tipo, std::optional<int> estilo, bool exprSimple, Motor motor) {
    const Familia familia = FamiliaDe(tipo.nombre);
    if (familia == Familia::Texto && estilo) {
        if (const EstiloFecha* e = BuscarEstilo(*estilo)) return FormatoDeFecha(*e, motor);
    }
    if (auto especial = Especial(tipo, familia, exprSimple, motor)) return *especial;
    const QString destino = TipoDelMotor(tipo, familia, motor);
    return Cast(destino.isEmpty() ? tipo.escrito : destino);
}

// nullopt means the CAST stays as written. On PostgreSQL CAST(x AS nvarchar(10)) becomes
// varchar(10), while CAST(x AS varchar(10)) already reads that way and stays.
std::optional<Envoltura> EnvolturaDeCast(const TipoSqlServer& tipo, bool exprSimple, Motor motor) {
    const Familia familia = FamiliaDe(tipo.nombre);
    if (auto especial = Especial(tipo, familia, exprSimple, motor)) return especial;
    const QString destino = TipoDelMotor(tipo, familia, motor);
    if (destino.isEmpty() || SinBlancos(destino) == SinBlancos(tipo.escrito)) return std::nullopt;
    // Names the engine already reads right: int is integer on PostgreSQL, and
    // SQLite gives every integer and floating name its numeric affinity.
    if (familia == Familia::Entero && tipo.nombre.compare(QLatin1StringView("int"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    // bit is not in these families, so on SQLite it still becomes CAST(x AS INTEGER).
    if (motor == Motor::SQLite && (familia == Familia::Entero || familia == Familia::Flotante)) return std::nullopt;
    return Cast(destino);
}

}  // namespace corvan::dialecto
