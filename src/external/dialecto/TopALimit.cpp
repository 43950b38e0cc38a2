// SQL Server limits a SELECT with TOP n right after SELECT (or SELECT
// DISTINCT/ALL); SQLite and PostgreSQL use LIMIT n at the end of the SELECT.
// The TOP goes away and " LIMIT n" is put after the last significant token of
// that SELECT, so that a trailing comment, blank or ';' stays after it.
//
// Where a SELECT ends: at the ')' that closes the parenthesis level it was
// opened in (a subquery such as NOT IN (SELECT TOP 100 ID ... ORDER BY ...)),
// at a ';' on its level, at the start of another statement on its level
// (INSERT, DELETE, EXEC, or a SELECT that is not the next member of a
// UNION/EXCEPT/INTERSECT), or at the end of the text. One pass with a stack of
// the open SELECTs, so the step is linear however deep the nesting.
//
// TOP (n) keeps its expression; TOP n PERCENT and TOP n WITH TIES have no
// LIMIT equivalent and are left as written for the engine to refuse, as is a
// TOP n followed by another TOP.

#include "Ediciones.h"
#include "Nombres.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

namespace {

using L = QLatin1StringView;

struct SelectAbierto {
    int profundidad;
    QString limite;
};

// Reads "TOP n" / "TOP (expr)" starting at the TOP token. On success gives the
// limit expression and the index of the last token of the clause.
bool LeerTop(const Tokens& t, const std::vector<int>& pareja, int top, QString* limite, int* ultimo) {
    const int n = static_cast<int>(t.size());
    const int k = Siguiente(t, top);
    if (k >= n) return false;
    if (t[k].tipo == TipoToken::Numero || t[k].tipo == TipoToken::Variable) {
        *limite = t[k].texto;
        *ultimo = k;
    } else if (EsSimbolo(t[k], '(') && pareja[k] > k) {
        const int primero = Siguiente(t, k);
        const int cierre = pareja[k];
        if (primero >= cierre) return false;
        const bool simple = Siguiente(t, primero) == cierre;
        *limite = simple ? t[primero].texto : Unir(t, k, cierre + 1);
        *ultimo = cierre;
    } else {
        return false;
    }
    const int despues = Siguiente(t, *ultimo);
    if (despues < n && EsPalabra(t[despues], L("PERCENT"))) return false;
    // A second TOP right after the first is no SELECT the engine takes:
    // left as written (moving only the first would move the other on the
    // next translation).
    if (despues < n && EsPalabra(t[despues], L("TOP"))) return false;
    if (despues < n && EsPalabra(t[despues], L("WITH")) && Siguiente(t, despues) < n &&
        EsPalabra(t[Siguiente(t, despues)], L("TIES")))
        return false;
    return true;
}

bool ContinuaUnion(const Tokens& t, int select) {
    const int antes = Anterior(t, select);
    return antes >= 0 && EsUnaDe(t[antes], {L("UNION"), L("ALL"), L("EXCEPT"), L("INTERSECT")});
}

}  // namespace

Tokens TopALimit(Tokens t) {
    const std::vector<int> pareja = Parejas(t);
    const int n = static_cast<int>(t.size());
    Ediciones e;
    std::vector<SelectAbierto> abiertos;
    int profundidad = 0;
    int ultimoSignificativo = -1;

    // Closes every open SELECT at level `desde` or deeper.
    auto cerrar = [&](int desde) {
        while (!abiertos.empty() && abiertos.back().profundidad >= desde) {
            e.Insertar(ultimoSignificativo + 1, QStringLiteral(" LIMIT ") + abiertos.back().limite);
            abiertos.pop_back();
        }
    };

    for (int i = 0; i < n; ++i) {
        const Token& tok = t[i];
        if (!EsSignificativo(tok)) continue;
        if (EsSimbolo(tok, '(')) {
            ++profundidad;
        } else if (EsSimbolo(tok, ')')) {
            cerrar(profundidad);
            if (profundidad > 0) --profundidad;
        } else if (EsSimbolo(tok, ';')) {
            cerrar(profundidad);
        } else if (EsUnaDe(tok, {L("INSERT"), L("DELETE"), L("EXEC"), L("EXECUTE")})) {
            cerrar(profundidad);
        } else if (EsPalabra(tok, L("SELECT"))) {
            if (!ContinuaUnion(t, i)) cerrar(profundidad);
            int top = Siguiente(t, i);
            if (top < n && EsUnaDe(t[top], {L("DISTINCT"), L("ALL")})) top = Siguiente(t, top);
            QString limite;
            int ultimo = -1;
            if (top < n && EsPalabra(t[top], L("TOP")) && LeerTop(t, pareja, top, &limite, &ultimo)) {
                e.Quitar(t, top, ultimo + 1);
                abiertos.push_back(SelectAbierto{profundidad, limite});
                // The removed tokens are neither where a LIMIT goes nor a
                // parenthesis level of their own.
                ultimoSignificativo = Anterior(t, top);
                i = ultimo;
                continue;
            }
        }
        ultimoSignificativo = i;
    }
    cerrar(0);
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
