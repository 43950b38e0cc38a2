// SQL Server lets FROM be left out of DELETE and INTO out of INSERT
// ("DELETE V_MV_CORVAN WHERE LIQUIDACION = 5"); SQLite and PostgreSQL require
// them. The missing word is put back when the keyword is followed by a table
// name and then by what may follow the table in that statement (WHERE or the
// end for DELETE; a column list, VALUES, SELECT, DEFAULT VALUES or EXEC for
// INSERT). Anything else (DELETE t FROM t JOIN ..., INSERT OR REPLACE) is left
// as written.

#include "Ediciones.h"
#include "Nombres.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

namespace {

using L = QLatin1StringView;

void PonerPalabra(const Tokens& t, int antesDe, QLatin1StringView palabra, Ediciones& e) {
    const bool blancoAntes = antesDe > 0 && t[antesDe - 1].tipo == TipoToken::Blanco;
    e.Insertar(antesDe, (blancoAntes ? QString() : QStringLiteral(" ")) + palabra + QLatin1Char(' '));
}

}  // namespace

Tokens CompletarDeleteInsert(Tokens t) {
    const int n = static_cast<int>(t.size());
    Ediciones e;
    for (int i = 0; i < n; ++i) {
        const bool esDelete = EsPalabra(t[i], L("DELETE"));
        if (!esDelete && !EsPalabra(t[i], L("INSERT"))) continue;
        const int tabla = Siguiente(t, i);
        if (tabla >= n || !EsNombreDeTabla(t[tabla])) continue;
        const int despues = Siguiente(t, FinDeNombre(t, tabla));
        const bool fin = despues >= n || EsSimbolo(t[despues], ';') || EsSimbolo(t[despues], ')');
        if (esDelete) {
            if (fin || EsPalabra(t[despues], L("WHERE"))) PonerPalabra(t, tabla, L("FROM"), e);
        } else if (fin || EsSimbolo(t[despues], '(') ||
                   EsUnaDe(t[despues], {L("VALUES"), L("SELECT"), L("DEFAULT"), L("EXEC"), L("EXECUTE")})) {
            PonerPalabra(t, tabla, L("INTO"), e);
        }
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
