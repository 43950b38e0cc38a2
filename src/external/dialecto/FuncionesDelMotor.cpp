// SQL Server functions that the engines spell differently or do not have:
//  - getDate(): PostgreSQL's LOCALTIMESTAMP(0) (local time, whole seconds, as
//    SQL Server's datetime shows it). On SQLite the backend registers a
//    function named getdate, so the call stays as written.
//  - SCOPE_IDENTITY() and @@IDENTITY: the key of the last row inserted,
//    last_insert_rowid() on SQLite and lastval() on PostgreSQL.
//  - LEN(x): LENGTH(RTRIM(x)), because LEN does not count trailing blanks.
//  - ISNULL(a, b): COALESCE(a, b).
// Only plain words followed by '(' are calls; a column named [Len] or a word
// LEN used as an alias is left alone.

#include "Ediciones.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

namespace {

using L = QLatin1StringView;

QString UltimaClave(Motor motor) {
    return motor == Motor::Postgres ? QStringLiteral("lastval()") : QStringLiteral("last_insert_rowid()");
}

}  // namespace

Tokens FuncionesDelMotor(Tokens t, Motor motor) {
    const std::vector<int> pareja = Parejas(t);
    const int n = static_cast<int>(t.size());
    Ediciones e;
    for (int i = 0; i < n; ++i) {
        if (t[i].tipo == TipoToken::Variable && t[i].texto.compare(L("@@IDENTITY"), Qt::CaseInsensitive) == 0) {
            e.Reemplazar(i, i + 1, UltimaClave(motor));
            continue;
        }
        if (t[i].tipo != TipoToken::Palabra) continue;
        const int apertura = Siguiente(t, i);
        if (apertura >= n || !EsSimbolo(t[apertura], '(') || pareja[apertura] < apertura) continue;
        const int cierre = pareja[apertura];
        const bool sinArgumentos = Siguiente(t, apertura) == cierre;
        if (EsPalabra(t[i], L("GETDATE")) && sinArgumentos) {
            if (motor == Motor::Postgres) e.Reemplazar(i, cierre + 1, QStringLiteral("LOCALTIMESTAMP(0)"));
            i = cierre;
        } else if (EsPalabra(t[i], L("SCOPE_IDENTITY")) && sinArgumentos) {
            e.Reemplazar(i, cierre + 1, UltimaClave(motor));
            i = cierre;
        } else if (EsPalabra(t[i], L("LEN")) && !sinArgumentos) {
            e.Reemplazar(i, apertura + 1, QStringLiteral("LENGTH(RTRIM("));
            e.Reemplazar(cierre, cierre + 1, QStringLiteral("))"));
        } else if (EsPalabra(t[i], L("ISNULL"))) {
            e.Reemplazar(i, i + 1, QStringLiteral("COALESCE"));
        }
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
