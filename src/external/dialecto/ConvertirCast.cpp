// CAST(x AS type) with a SQL Server type name the engine does not read the
// same way: nvarchar(n) and friends, datetime, money, bit, decimal on SQLite
// (whose CAST to decimal does not round), uniqueidentifier... The expression x
// stays where it is; only the text around it changes, so a CAST nested inside
// x is rewritten on its own. Types the engine already takes (int, text,
// varchar(n) on PostgreSQL, ...) and types we do not know stay as written.

#include "Ediciones.h"
#include "Pasos.h"
#include "TiposSqlServer.h"

namespace corvan::dialecto::pasos {

Tokens ConvertirCast(Tokens t, Motor motor) {
    const std::vector<int> pareja = Parejas(t);
    const int n = static_cast<int>(t.size());
    Ediciones e;
    for (int i = 0; i < n; ++i) {
        if (!EsPalabra(t[i], QLatin1StringView("CAST"))) continue;
        const int apertura = Siguiente(t, i);
        if (apertura >= n || !EsSimbolo(t[apertura], '(') || pareja[apertura] < apertura) continue;
        const int cierre = pareja[apertura];
        int as = -1;
        for (int k = apertura + 1; k < cierre; ++k) {
            if (EsSimbolo(t[k], '(') && pareja[k] > k) k = pareja[k];
            else if (EsPalabra(t[k], QLatin1StringView("AS"))) as = k;
        }
        if (as < 0) continue;
        const int primero = Siguiente(t, apertura);
        const int ultimo = Anterior(t, as);
        TipoSqlServer tipo;
        if (primero >= as || !LeerTipo(t, as + 1, cierre, &tipo)) continue;
        const auto envoltura = EnvolturaDeCast(tipo, primero == ultimo, motor);
        if (!envoltura) continue;
        e.Reemplazar(i, primero, envoltura->antes);
        e.Reemplazar(ultimo + 1, cierre + 1, envoltura->despues);
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
