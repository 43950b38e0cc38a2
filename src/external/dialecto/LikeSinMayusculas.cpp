// SQL Server's default collation compares text without regard to case, and
// the program's searches (LIKE '%CORVAN%', the grid's filters) rely on it.
// On SQLite the data layer registers a LIKE of its own that ignores case for
// every letter, so the statement stays as written. On PostgreSQL LIKE becomes
// ILIKE (NOT LIKE becomes NOT ILIKE with it), and the pattern gets an
// explicit ICU collation: ILIKE then lowers both sides with ICU's rules
// (every letter, 'Í' as well as 'I'), and it also works on the key columns
// declared with the case-insensitive collation tq_ci, on which ILIKE alone is
// refused ("nondeterministic collations are not supported for ILIKE"). An
// explicit collation on one operand decides the comparison's collation, and
// it carries through '||', so it goes right after the pattern's first term.

#include "Ediciones.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

namespace {

const QString kColacionLike = QStringLiteral(" COLLATE \"und-x-icu\"");

// The index of the last token of the term that starts at `i` (a literal, a
// number, a variable or parameter, a possibly qualified name, a function
// call or a parenthesised expression); -1 when it is none of those.
int FinDelTermino(const Tokens& t, const std::vector<int>& parejas, int i) {
    const int n = static_cast<int>(t.size());
    if (i >= n) return -1;
    const Token& k = t[i];
    if (EsSimbolo(k, '(')) return parejas[i];
    if (k.tipo == TipoToken::Cadena || k.tipo == TipoToken::Numero || k.tipo == TipoToken::Variable ||
        EsSimbolo(k, '?'))
        return i;
    if (!EsNombre(k)) return -1;
    int fin = i;
    for (;;) {
        const int s = Siguiente(t, fin);
        if (s < n && EsSimbolo(t[s], '.')) {
            const int nombre = Siguiente(t, s);
            if (nombre >= n || !EsNombre(t[nombre])) return -1;
            fin = nombre;
            continue;
        }
        if (s < n && EsSimbolo(t[s], '(')) return parejas[s];
        return fin;
    }
}

}  // namespace

Tokens LikeSinMayusculas(Tokens t, Motor motor) {
    if (motor != Motor::Postgres) return t;
    Ediciones e;
    std::vector<int> parejas;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!EsPalabra(t[i], QLatin1StringView("LIKE"))) continue;
        e.Reemplazar(i, i + 1, QStringLiteral("ILIKE"));
        if (parejas.empty()) parejas = Parejas(t);
        const int fin = FinDelTermino(t, parejas, Siguiente(t, i));
        if (fin >= 0) e.Insertar(fin + 1, kColacionLike);
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
