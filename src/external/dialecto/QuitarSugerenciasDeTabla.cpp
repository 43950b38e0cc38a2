// Table hints (WITH (NOLOCK) and its relatives) are SQL Server's way of
// choosing locks per table. Neither SQLite nor PostgreSQL has them, and
// neither needs them: both let readers go on while others write. So the hint
// goes away, with the blank in front of it.
//
// Recognised: WITH ( hint [, hint ...] ) anywhere, where every item starts
// with a known hint word (INDEX(...) and INDEX = x included); and the old
// bare form ( hint [, hint ...] ) right after a table name or its alias in a
// FROM, JOIN or UPDATE position. A WITH ( whose items are not hints (a
// storage option, a CTE column list) is left alone.

#include "Ediciones.h"
#include "Nombres.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

namespace {

bool EsPalabraDeSugerencia(const Token& t) {
    using L = QLatin1StringView;
    return EsUnaDe(t, {L("NOLOCK"), L("READUNCOMMITTED"), L("READCOMMITTED"), L("READCOMMITTEDLOCK"),
                       L("REPEATABLEREAD"), L("SERIALIZABLE"), L("HOLDLOCK"), L("UPDLOCK"), L("XLOCK"),
                       L("TABLOCK"), L("TABLOCKX"), L("PAGLOCK"), L("ROWLOCK"), L("NOWAIT"),
                       L("READPAST"), L("NOEXPAND"), L("INDEX"), L("FORCESEEK"), L("FORCESCAN"),
                       L("SNAPSHOT"), L("KEEPIDENTITY"), L("KEEPDEFAULTS"), L("IGNORE_CONSTRAINTS"),
                       L("IGNORE_TRIGGERS"), L("FASTFIRSTROW"), L("SPATIAL_WINDOW_MAX_CELLS")});
}

// True when the parenthesis at `apertura` (closing at `cierre`) holds only a
// comma-separated list of hints, each a hint word optionally followed by its
// own "(names, numbers)" or "= name or number". Anything else (a literal, an
// operator, a second word) means the parenthesis is not a hint list.
bool SoloSugerencias(const Tokens& t, const std::vector<int>& pareja, int apertura, int cierre) {
    enum class Espera { Sugerencia, Opcion, Valor, Coma } espera = Espera::Sugerencia;
    // Gives up at the first token that does not fit, so each token is read
    // for the parenthesis just around it only and the step stays linear.
    for (int i = Siguiente(t, apertura); i < cierre; i = Siguiente(t, i)) {
        const Token& tok = t[i];
        switch (espera) {
            case Espera::Sugerencia:
                if (!EsPalabraDeSugerencia(tok)) return false;
                espera = Espera::Opcion;
                break;
            case Espera::Opcion:
                if (EsSimbolo(tok, ',')) {
                    espera = Espera::Sugerencia;
                } else if (EsSimbolo(tok, '=')) {
                    espera = Espera::Valor;
                } else if (EsSimbolo(tok, '(') && pareja[i] > i) {
                    // INDEX(ix_a, ix_b): names, numbers and commas only. A
                    // nested parenthesis ends the check, so that no token is
                    // read again for every level around it.
                    for (int k = i + 1; k < pareja[i]; ++k) {
                        if (!EsSignificativo(t[k])) continue;
                        if (!EsNombre(t[k]) && t[k].tipo != TipoToken::Numero && !EsSimbolo(t[k], ','))
                            return false;
                    }
                    i = pareja[i];
                    espera = Espera::Coma;
                } else {
                    return false;
                }
                break;
            case Espera::Valor:
                if (!EsNombre(tok) && tok.tipo != TipoToken::Numero) return false;
                espera = Espera::Coma;
                break;
            case Espera::Coma:
                if (!EsSimbolo(tok, ',')) return false;
                espera = Espera::Sugerencia;
                break;
        }
    }
    return espera == Espera::Opcion || espera == Espera::Coma;
}

bool EsLugarDeTabla(const Token& t) {
    using L = QLatin1StringView;
    return EsUnaDe(t, {L("FROM"), L("JOIN"), L("UPDATE")}) || EsSimbolo(t, ',');
}

// True when the '(' at i follows "FROM table", "FROM table alias" or
// "FROM table AS alias" (or JOIN, UPDATE or a comma of a FROM list in
// place of FROM). INTO is not such a place: "INTO t (a, b)" is a column list.
bool SigueATabla(const Tokens& t, int i) {
    int k = Anterior(t, i);
    if (k < 0 || !EsNombreDeTabla(t[k])) return false;
    k = Anterior(t, InicioDeNombre(t, k));
    if (k >= 0 && EsLugarDeTabla(t[k])) return true;
    // k may be an alias: look one name further back.
    if (k >= 0 && EsPalabra(t[k], QLatin1StringView("AS"))) k = Anterior(t, k);
    if (k < 0 || !EsNombreDeTabla(t[k])) return false;
    k = Anterior(t, InicioDeNombre(t, k));
    return k >= 0 && EsLugarDeTabla(t[k]);
}

}  // namespace

Tokens QuitarSugerenciasDeTabla(Tokens t) {
    const std::vector<int> pareja = Parejas(t);
    Ediciones e;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (EsPalabra(t[i], QLatin1StringView("WITH"))) {
            const int j = Siguiente(t, i);
            if (j < static_cast<int>(t.size()) && EsSimbolo(t[j], '(') && pareja[j] > j &&
                SoloSugerencias(t, pareja, j, pareja[j])) {
                e.Quitar(t, i, pareja[j] + 1);
                i = pareja[j];
            }
        } else if (EsSimbolo(t[i], '(') && pareja[i] > i && SoloSugerencias(t, pareja, i, pareja[i]) &&
                   SigueATabla(t, i)) {
            e.Quitar(t, i, pareja[i] + 1);
            i = pareja[i];
        }
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
