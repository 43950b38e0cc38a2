// A batch becomes its statements. The program sends transaction scripts such
// as "BEGIN TRANSACTION \r\r\rINSERT ...\rUPDATE ...\r" (line breaks only, no
// ';'), and the console tool sends statements separated by ';' or by lines.
// Neither engine runs several statements in one prepared call, and the
// transaction statements are handled by the backend, so each piece is
// translated and run on its own.
//
// A piece ends at a ';' outside parentheses, or before a statement keyword
// that is the first token of a line, outside parentheses, unless that keyword
// continues the statement: a SELECT after UNION/EXCEPT/INTERSECT/ALL or AS
// (CREATE VIEW v AS), a SELECT that is the source of an INSERT still without
// one, the statement after a WITH's common table expressions, or WITH ( that
// is a table hint. One pass over the tokens.

#include "DialectoSql.h"
#include "Nombres.h"
#include "Token.h"

namespace corvan::dialecto {

namespace {

using L = QLatin1StringView;

bool EsPalabraDeSentencia(const Token& t) {
    return EsUnaDe(t, {L("SELECT"), L("INSERT"), L("UPDATE"), L("DELETE"), L("EXEC"), L("EXECUTE"), L("BEGIN"),
                       L("COMMIT"), L("ROLLBACK"), L("CREATE"), L("DROP"), L("ALTER"), L("TRUNCATE"), L("WITH")});
}

bool TieneSaltoDeLinea(const Token& t) {
    return t.texto.contains(u'\n') || t.texto.contains(u'\r');
}

// What the piece being read has seen so far, to tell a new statement from the
// continuation of the current one.
struct Sentencia {
    int primera = -1;                   // index of its first significant token
    bool insertSinOrigen = false;       // INSERT without VALUES/SELECT yet
    bool withSinPrincipal = false;      // WITH whose main statement has not come
    int anterior = -1;                  // previous significant token
};

bool Continua(const Tokens& t, int i, const Sentencia& s) {
    const Token& tok = t[i];
    const bool esSelect = EsPalabra(tok, L("SELECT"));
    if (esSelect && s.anterior >= 0 &&
        EsUnaDe(t[s.anterior], {L("UNION"), L("EXCEPT"), L("INTERSECT"), L("ALL"), L("AS")}))
        return true;
    if (esSelect && s.insertSinOrigen) return true;
    if (s.withSinPrincipal && EsUnaDe(tok, {L("SELECT"), L("INSERT"), L("UPDATE"), L("DELETE")})) return true;
    if (EsPalabra(tok, L("WITH"))) {
        const int j = Siguiente(t, i);
        if (j < static_cast<int>(t.size()) && EsSimbolo(t[j], '(')) return true;
    }
    return false;
}

}  // namespace

QStringList DividirLote(const QString& lote) {
    const Tokens t = Tokenizar(lote);
    QStringList piezas;
    QString actual;
    qsizetype inicioDeLineaEn = 0;  // where the current line starts in `actual`
    // Ends the piece at `hasta` characters of `actual`; the rest (the
    // comments that open the line of the next statement) starts the next one.
    auto cortar = [&](qsizetype hasta) {
        const QString pieza = actual.left(hasta).trimmed();
        if (!pieza.isEmpty()) piezas << pieza;
        actual.remove(0, hasta);
        inicioDeLineaEn = 0;
    };

    Sentencia s;
    int profundidad = 0;
    bool inicioDeLinea = true;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        const Token& tok = t[i];
        if (!EsSignificativo(tok)) {
            // Comments are transparent: a keyword after "/* note */" at the
            // start of a line still starts a statement.
            actual += tok.texto;
            if (TieneSaltoDeLinea(tok)) {
                inicioDeLinea = true;
                inicioDeLineaEn = actual.size();
            }
            continue;
        }
        if (EsSimbolo(tok, ';') && profundidad == 0) {
            cortar(actual.size());
            s = Sentencia{};
            inicioDeLinea = false;
            continue;
        }
        if (profundidad == 0 && inicioDeLinea && s.primera >= 0 && EsPalabraDeSentencia(tok) && !Continua(t, i, s)) {
            cortar(inicioDeLineaEn);
            s = Sentencia{};
        }
        inicioDeLinea = false;
        actual += tok.texto;

        if (EsSimbolo(tok, '(')) {
            ++profundidad;
        } else if (EsSimbolo(tok, ')')) {
            if (profundidad > 0) --profundidad;
        } else if (profundidad == 0) {
            if (s.primera < 0) {
                s.primera = i;
                s.insertSinOrigen = EsPalabra(tok, L("INSERT"));
                s.withSinPrincipal = EsPalabra(tok, L("WITH"));
            } else if (EsUnaDe(tok, {L("VALUES"), L("SELECT"), L("DEFAULT"), L("EXEC"), L("EXECUTE")})) {
                s.insertSinOrigen = false;
                if (s.withSinPrincipal && EsPalabra(tok, L("SELECT"))) s.withSinPrincipal = false;
            } else if (s.withSinPrincipal && EsUnaDe(tok, {L("INSERT"), L("UPDATE"), L("DELETE")})) {
                s.withSinPrincipal = false;
            }
        }
        s.anterior = i;
    }
    cortar(actual.size());
    return piezas;
}

}  // namespace corvan::dialecto
