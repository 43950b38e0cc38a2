// SQL Server quotes names with [brackets]; both engines use "double quotes".
// On SQLite the name keeps its case (SQLite compares names without case
// anyway). Our PostgreSQL schema is created with unquoted names, which
// PostgreSQL folds to lower case, so there a quoted name is written in lower
// case too: [Fecha] -> "fecha" finds the column created as Fecha.

#include "Ediciones.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

Tokens CitarIdentificadores(Tokens t, Motor motor) {
    Ediciones e;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        const Token& tok = t[i];
        if (tok.tipo != TipoToken::Identificador) continue;
        if (motor == Motor::SQLite && tok.texto.startsWith(u'"')) continue;
        QString nombre = NombreDe(tok);
        if (motor == Motor::Postgres) nombre = nombre.toLower();
        nombre.replace(QLatin1StringView("\""), QLatin1StringView("\"\""));
        const QString citado = QLatin1Char('"') + nombre + QLatin1Char('"');
        if (citado != tok.texto) e.Reemplazar(i, i + 1, citado);
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
