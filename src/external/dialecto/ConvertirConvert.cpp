// CONVERT(type, x[, style]) does not exist on SQLite or PostgreSQL. It becomes
// the engine's CAST, or for a character type with a date style (103 is the
// operator's dd/mm/yyyy) the engine's date formatting: to_char on PostgreSQL,
// strftime on SQLite, where dates are ISO text. decimal(p,s) keeps its
// rounding: numeric(p,s) on PostgreSQL, ROUND(x, s) on SQLite. The table of
// types and styles is in TiposSqlServer.cpp.
//
// The expression x stays in place and only the text before and after it is
// replaced, so CONVERTs nested in x are rewritten independently and nothing is
// ever copied: the output grows linearly with the input.

#include "Ediciones.h"
#include "Pasos.h"
#include "TiposSqlServer.h"

namespace corvan::dialecto::pasos {

namespace {

std::optional<int> LeerEstilo(const Tokens& t, int desde, int hasta) {
    const int i = Siguiente(t, desde - 1);
    if (i >= hasta || t[i].tipo != TipoToken::Numero || Siguiente(t, i) < hasta) return std::nullopt;
    bool ok = false;
    const int estilo = t[i].texto.toInt(&ok);
    return ok ? std::optional<int>(estilo) : std::nullopt;
}

}  // namespace

Tokens ConvertirConvert(Tokens t, Motor motor) {
    const std::vector<int> pareja = Parejas(t);
    const int n = static_cast<int>(t.size());
    Ediciones e;
    for (int i = 0; i < n; ++i) {
        if (!EsPalabra(t[i], QLatin1StringView("CONVERT"))) continue;
        const int apertura = Siguiente(t, i);
        if (apertura >= n || !EsSimbolo(t[apertura], '(') || pareja[apertura] < apertura) continue;
        const int cierre = pareja[apertura];
        std::vector<int> comas;
        for (int k = apertura + 1; k < cierre && comas.size() < 3; ++k) {
            if (EsSimbolo(t[k], '(') && pareja[k] > k) k = pareja[k];
            else if (EsSimbolo(t[k], ',')) comas.push_back(k);
        }
        if (comas.empty() || comas.size() > 2) continue;
        const int finExpresion = comas.size() == 2 ? comas[1] : cierre;
        const int primero = Siguiente(t, comas[0]);
        const int ultimo = Anterior(t, finExpresion);
        TipoSqlServer tipo;
        if (primero >= finExpresion || !LeerTipo(t, apertura + 1, comas[0], &tipo)) continue;
        const std::optional<int> estilo = comas.size() == 2 ? LeerEstilo(t, comas[1] + 1, cierre) : std::nullopt;
        const Envoltura envoltura = EnvolturaDeConvert(tipo, estilo, primero == ultimo, motor);
        e.Reemplazar(i, primero, envoltura.antes);
        e.Reemplazar(ultimo + 1, cierre + 1, envoltura.despues);
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
