#pragma once
// What CONVERT(type, x[, style]) and CAST(x AS type) become on each engine:
// the text to write before and after the expression x, which itself stays
// where it is (so nested conversions are rewritten independently and the
// expression is never copied).

#include "DialectoSql.h"
#include "Token.h"

#include <QStringList>
#include <optional>

namespace corvan::dialecto {

// A SQL Server type as written: its name and the arguments in parentheses
// ("decimal(10,2)" -> "decimal", {"10", "2"}; "nvarchar(max)" ->
// "nvarchar", {"max"}).
struct TipoSqlServer {
    QString nombre;
    QStringList argumentos;
    QString escrito;  // the type's text as written, for types we do not map
};

struct Envoltura {
    QString antes;
    QString despues;
};

// Reads the type written in tokens [desde, hasta): a name, optionally followed
// by "(arguments)". False when the range holds anything else.
bool LeerTipo(const Tokens& t, int desde, int hasta, TipoSqlServer* tipo);

// The rewrite of CONVERT(tipo, x[, estilo]). `estilo` is the style number when
// one was written as a plain number; date styles only matter for character
// types. `exprSimple` says x is a single token, so it needs no parentheses of
// its own when it ends up bare. Always gives an envelope: a type we do not
// know becomes CAST(x AS tipo as written).
Envoltura EnvolturaDeConvert(const TipoSqlServer& tipo, std::optional<int> estilo, bool exprSimple, Motor motor);

// The rewrite of CAST(x AS tipo), or nullopt when the engine takes the type as
// it is (int, text, a type we do not know...), so the CAST stays as written.
std::optional<Envoltura> EnvolturaDeCast(const TipoSqlServer& tipo, bool exprSimple, Motor motor);

}  // namespace corvan::dialecto
