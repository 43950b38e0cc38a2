// Our tables live in the engine's default schema (SQLite has no schemas,
// PostgreSQL uses "public"), so SQL Server's owner prefix dbo. is dropped:
// dbo.Name, [dbo].[Name], dbo . Name and dbo.Name.Column lose "dbo.". A dbo
// that is itself the middle part of a longer name (Base.dbo.Name) is left
// alone: that names another database, which neither engine reaches this way.

#include "Ediciones.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

Tokens QuitarEsquemaDbo(Tokens t) {
    Ediciones e;
    const int n = static_cast<int>(t.size());
    for (int i = 0; i < n; ++i) {
        if (!EsNombre(t[i]) || NombreDe(t[i]).compare(QLatin1StringView("dbo"), Qt::CaseInsensitive) != 0)
            continue;
        const int punto = Siguiente(t, i);
        if (punto >= n || !EsSimbolo(t[punto], '.')) continue;
        const int antes = Anterior(t, i);
        if (antes >= 0 && EsSimbolo(t[antes], '.')) continue;
        const int nombre = Siguiente(t, punto);
        e.Reemplazar(i, nombre < n ? nombre : punto + 1, QString());
        i = punto;
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
