// BEGIN TRAN[SACTION] [name], COMMIT [TRAN[SACTION]|WORK] [name] and ROLLBACK
// [TRAN[SACTION]|WORK] [name] are not sent as text: the backend opens,
// confirms or undoes the transaction itself (SQLite with BEGIN IMMEDIATE, so a
// second workstation waits instead of failing half-way). A bare BEGIN counts
// as BEGIN TRANSACTION, as both engines read it. Anything longer (BEGIN
// DISTRIBUTED TRANSACTION, WITH MARK ...) is not recognised and runs as SQL.

#include "Nombres.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

bool LeerTransaccion(const Tokens& t, SentenciaTraducida* r) {
    using L = QLatin1StringView;
    std::vector<int> s;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (EsSignificativo(t[i]) && !EsSimbolo(t[i], ';')) s.push_back(i);
    }
    if (s.empty() || s.size() > 3) return false;
    TipoSentencia tipo;
    if (EsPalabra(t[s[0]], L("BEGIN"))) tipo = TipoSentencia::IniciarTransaccion;
    else if (EsPalabra(t[s[0]], L("COMMIT"))) tipo = TipoSentencia::ConfirmarTransaccion;
    else if (EsPalabra(t[s[0]], L("ROLLBACK"))) tipo = TipoSentencia::DeshacerTransaccion;
    else return false;
    size_t k = 1;
    const bool hayTran = k < s.size() && EsUnaDe(t[s[k]], {L("TRAN"), L("TRANSACTION")});
    const bool hayWork = k < s.size() && EsPalabra(t[s[k]], L("WORK"));
    if (hayTran || hayWork) ++k;
    if (k < s.size() && hayTran && (EsNombre(t[s[k]]) || t[s[k]].tipo == TipoToken::Variable)) ++k;
    if (k != s.size()) return false;
    // A ';' between the words ("BEGIN; TRANSACTION") is two statements.
    for (size_t j = 1; j < s.size(); ++j) {
        for (int i = s[j - 1] + 1; i < s[j]; ++i) {
            if (EsSimbolo(t[i], ';')) return false;
        }
    }
    *r = SentenciaTraducida{};
    r->tipo = tipo;
    return true;
}

}  // namespace corvan::dialecto::pasos
