// The bridge's entry points: classify the statement, then run the named
// rewrite steps in order. The order matters where steps meet:
//  - names are unprefixed (dbo., @Admin_) before DELETE/INSERT look for a
//    table name, and before the quoting step rewrites [dbo];
//  - CAST runs before CONVERT, so the CAST(... AS text) that CONVERT writes is
//    not read again;
//  - dates are made ISO before CONVERT adds its format literals, and N'' is
//    dropped after, so every step sees literals as the program wrote them;
//  - quoting comes last: every earlier step reads [bracketed] names as names.

#include "DialectoSql.h"
#include "Pasos.h"

namespace corvan::dialecto {

SentenciaTraducida Traducir(const QString& sentencia, Motor motor) {
    Tokens t = Tokenizar(sentencia);
    SentenciaTraducida r;
    bool hayCodigo = false;
    for (const Token& tok : t) {
        if (EsSignificativo(tok) && !EsSimbolo(tok, ';')) {
            hayCodigo = true;
            break;
        }
    }
    if (!hayCodigo) return r;  // Vacia
    // A literal or quoted name left open runs to the end of the text, and any
    // text a step put after it would land inside it. Such a statement is
    // passed on as written for the engine to refuse.
    if (SinCerrar(t.back())) {
        r.tipo = TipoSentencia::Sql;
        r.texto = sentencia;
        return r;
    }
    if (pasos::LeerTransaccion(t, &r)) return r;
    if (pasos::LeerLlamada(t, motor, &r)) return r;

    Tokens x = pasos::QuitarSugerenciasDeTabla(std::move(t));
    x = pasos::QuitarEsquemaDbo(std::move(x));
    x = pasos::QuitarPrefijoAdmin(std::move(x));
    x = pasos::CompletarDeleteInsert(std::move(x));
    x = pasos::TopALimit(std::move(x));
    x = pasos::FuncionesDelMotor(std::move(x), motor);
    x = pasos::FechasCortasAIso(std::move(x), motor);
    x = pasos::ConvertirCast(std::move(x), motor);
    x = pasos::ConvertirConvert(std::move(x), motor);
    x = pasos::LikeSinMayusculas(std::move(x), motor);
    x = pasos::QuitarPrefijoUnicode(std::move(x));
    x = pasos::CitarIdentificadores(std::move(x), motor);
    x = pasos::ColacionDelPrograma(std::move(x), motor);
    r.tipo = TipoSentencia::Sql;
    r.texto = Unir(x);
    return r;
}

QList<SentenciaTraducida> TraducirLote(const QString& lote, Motor motor) {
    QList<SentenciaTraducida> r;
    for (const QString& pieza : DividirLote(lote)) {
        SentenciaTraducida s = Traducir(pieza, motor);
        if (s.tipo != TipoSentencia::Vacia) r << s;
    }
    return r;
}

}  // namespace corvan::dialecto
