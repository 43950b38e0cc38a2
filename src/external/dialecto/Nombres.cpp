/*
 * Recognises keywords and walks dotted names for the table-name steps: EsUnaDe matches a plain
 * word against a list, EsNombreDeTabla uses it to rule out clause keywords, and InicioDeNombre and
 * FinDeNombre use EsNombreDeTabla to cross a name's dots.
 */
#include "Nombres.h"

namespace corvan::dialecto {

bool EsUnaDe(const Token& t, std::initializer_list<QLatin1StringView> palabras) {
    if (t.tipo != TipoToken::Palabra) return false;
    for (QLatin1StringView p : palabras) {
        // Comparing sizes first lets words of another length fail without a case-folding
        // comparison.
        if (t.texto.size() == p.size() && t.texto.compare(p, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool EsNombreDeTabla(const Token& t) {
    if (t.tipo == TipoToken::Identificador) return true;
    if (t.tipo != TipoToken::Palabra) return false;
    using L = QLatin1StringView;
    return !EsUnaDe(t, {L("ON"), L("WHERE"), L("IN"), L("AS"), L("JOIN"), L("FROM"), L("SELECT"),
                        L("VALUES"), L("EXISTS"), L("AND"), L("OR"), L("NOT"), L("SET"), L("INTO"),
                        L("UPDATE"), L("WITH"), L("TOP"), L("DEFAULT"), L("OUTPUT"), L("ORDER"),
                        L("GROUP"), L("INNER"), L("LEFT"), L("RIGHT"), L("FULL"), L("CROSS"), L("DELETE"),
                        L("INSERT"), L("EXEC"), L("EXECUTE"), L("BEGIN"), L("COMMIT"), L("ROLLBACK"),
                        L("CREATE"), L("DROP"), L("ALTER"), L("TRUNCATE"), L("UNION"), L("EXCEPT"),
                        L("INTERSECT"), L("LIKE"), L("BY"), L("CASE"), L("WHEN"), L("THEN"), L("ELSE"),
                        L("END"), L("IS"), L("NULL"), L("BETWEEN"), L("HAVING"), L("DISTINCT"), L("ALL"),
                        L("PERCENT"), L("LIMIT")});
}

int InicioDeNombre(const Tokens& t, int i) {
    for (;;) {
        const int punto = Anterior(t, i);
        // Each round crosses one '.' and the name before it: in a.b.c, starting at c, it reaches b
        // and then a. It stops at the last accepted part when no '.' comes before it, or when the
        // token before that '.' is a keyword such as FROM.
        if (punto < 0 || !EsSimbolo(t[punto], '.')) return i;
        const int antes = Anterior(t, punto);
        if (antes < 0 || !EsNombreDeTabla(t[antes])) return i;
        i = antes;
    }
}

int FinDeNombre(const Tokens& t, int i) {
    const int n = static_cast<int>(t.size());
    for (;;) {
        const int punto = Siguiente(t, i);
        if (punto >= n || !EsSimbolo(t[punto], '.')) return i;
        const int despues = Siguiente(t, punto);
        if (despues >= n || !EsNombreDeTabla(t[despues])) return i;
        i = despues;
    }
}

}  // namespace corvan::dialecto
