// SQL Server's default collation compares text without regard to case, and
// the program's searches (LIKE '%CORVAN%', the grid's filters) rely on it.
// SQLite's LIKE already ignores ASCII case; PostgreSQL's does not, so there
// LIKE becomes ILIKE (NOT LIKE becomes NOT ILIKE with it).

#include "Ediciones.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

Tokens LikeSinMayusculas(Tokens t, Motor motor) {
    if (motor != Motor::Postgres) return t;
    Ediciones e;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (EsPalabra(t[i], QLatin1StringView("LIKE"))) e.Reemplazar(i, i + 1, QStringLiteral("ILIKE"));
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
