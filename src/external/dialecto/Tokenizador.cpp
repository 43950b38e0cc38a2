/*
 * Splits SQL text into tokens by looking at the first one or two characters at each position,
 * picking the token kind and asking a helper where that token ends. Every token is a slice of the
 * input, so nothing is dropped or changed. The remaining functions work on the finished token
 * vector: they read names and literal values back out of tokens, check whether a literal or quoted
 * name is missing its closing character, skip blanks and comments, and match parentheses with a
 * stack.
 */
#include "Token.h"

namespace corvan::dialecto {

namespace {

// The '#' case lets temp-table names such as #t start a word instead of becoming a symbol.
bool EsInicioPalabra(QChar c) {
    // Non-ASCII characters are taken as letters: names such as "Año" stay one
    // word, and a character the bridge does not know is never split off.
    return c.isLetter() || c == u'_' || c == u'#' || (c.unicode() >= 0x80 && !c.isSpace());
}

bool EsParteDePalabra(QChar c) {
    // After the first character, digits, '$' and '@' continue the word, so a1 or x$y stays one
    // token.
    return EsInicioPalabra(c) || c.isDigit() || c == u'$' || c == u'@';
}

// Only ASCII digits count here; other Unicode digits at or above 0x80 are read as word characters
// by EsInicioPalabra.
bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }

bool EsHex(QChar c) {
    return EsDigito(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Position just after the closing `cierre` of a quoted run starting at i
// (after the opening character); a doubled `cierre` stands for itself.
qsizetype FinCitado(QStringView s, qsizetype i, QChar cierre) {
    // For it''s' read from just after the opening quote, the '' pair is skipped and the result is
    // the position after the last quote. Without a closing quote the result is n.
    const qsizetype n = s.size();
    while (i < n) {
        if (s[i] == cierre) {
            if (i + 1 < n && s[i + 1] == cierre) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

qsizetype FinComentarioBloque(QStringView s, qsizetype i) {
    const qsizetype n = s.size();
    int nivel = 1;
    i += 2;
    while (i < n && nivel > 0) {
        if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') {
            ++nivel;
            i += 2;
        } else if (s[i] == u'*' && i + 1 < n && s[i + 1] == u'/') {
            --nivel;
            i += 2;
        } else {
            ++i;
        }
    }
    return i;
}

qsizetype FinNumero(QStringView s, qsizetype i) {
    const qsizetype n = s.size();
    // Hex needs a hex digit after 0x; for 0xZ only "0" is a number and xZ becomes a word.
    if (s[i] == u'0' && i + 2 < n && (s[i + 1] == u'x' || s[i + 1] == u'X') && EsHex(s[i + 2])) {
        i += 2;
        while (i < n && EsHex(s[i])) ++i;
        return i;
    }
    while (i < n && EsDigito(s[i])) ++i;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && EsDigito(s[i])) ++i;
    }
    // The exponent is taken only when a digit follows, so 1e gives the number 1 followed by the
    // word e.
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) ++j;
        if (j < n && EsDigito(s[j])) {
            while (j < n && EsDigito(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

qsizetype FinSimbolo(QStringView s, qsizetype i) {
    // Only these pairs become one token: "<=" is one symbol, but "<-" is two.
    static const char16_t* const dobles[] = {u"<>", u"<=", u">=", u"!=", u"!<", u"!>", u"||"};
    if (i + 1 < s.size()) {
        for (const char16_t* d : dobles) {
            if (s[i] == QChar(d[0]) && s[i + 1] == QChar(d[1])) return i + 2;
        }
    }
    return i + 1;
}

}  // namespace

Tokens Tokenizar(QStringView s) {
    Tokens r;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        // Past the end, sig is a null QChar that matches none of the tests below.
        const QChar sig = i + 1 < n ? s[i + 1] : QChar();
        qsizetype j;
        TipoToken tipo;
        if (c.isSpace()) {
            j = i + 1;
            while (j < n && s[j].isSpace()) ++j;
            tipo = TipoToken::Blanco;
        } else if (c == u'-' && sig == u'-') {
            j = i + 2;
            while (j < n && s[j] != u'\r' && s[j] != u'\n') ++j;
            tipo = TipoToken::Comentario;
        } else if (c == u'/' && sig == u'*') {
            j = FinComentarioBloque(s, i);
            tipo = TipoToken::Comentario;
        } else if (c == u'\'') {
            j = FinCitado(s, i + 1, u'\'');
            tipo = TipoToken::Cadena;
        } else if ((c == u'N' || c == u'n') && sig == u'\'') {
            j = FinCitado(s, i + 2, u'\'');
            tipo = TipoToken::Cadena;
        } else if (c == u'"') {
            j = FinCitado(s, i + 1, u'"');
            tipo = TipoToken::Identificador;
        } else if (c == u'[') {
            j = FinCitado(s, i + 1, u']');
            tipo = TipoToken::Identificador;
        } else if (EsDigito(c) || (c == u'.' && EsDigito(sig))) {
            j = FinNumero(s, i);
            tipo = TipoToken::Numero;
        } else if (c == u'@') {
            j = i + 1;
            if (j < n && s[j] == u'@') ++j;
            if (j < n && EsParteDePalabra(s[j])) {
                while (j < n && EsParteDePalabra(s[j])) ++j;
                tipo = TipoToken::Variable;
            } else {
                // A lone '@', or "@@" with no name after it, gives a one-character '@' symbol; the
                // second '@' is then read again as its own token.
                j = i + 1;
                tipo = TipoToken::Simbolo;
            }
        } else if (EsInicioPalabra(c)) {
            j = i + 1;
            while (j < n && EsParteDePalabra(s[j])) ++j;
            tipo = TipoToken::Palabra;
        } else {
            j = FinSimbolo(s, i);
            tipo = TipoToken::Simbolo;
        }
        // Each token's text is exactly s[i, j), so Unir over all tokens rebuilds the input.
        r.push_back(Token{tipo, s.sliced(i, j - i).toString()});
        i = j;
    }
    return r;
}

QString Unir(const Tokens& tokens, int desde, int hasta) {
    QString r;
    for (int i = desde; i < hasta; ++i) r += tokens[i].texto;
    return r;
}

bool EsPalabra(const Token& t, QLatin1StringView palabra) {
    // The length test rejects most words cheaply before the case-insensitive compare.
    return t.tipo == TipoToken::Palabra && t.texto.size() == palabra.size() &&
           t.texto.compare(palabra, Qt::CaseInsensitive) == 0;
}

QString NombreDe(const Token& t) {
    if (t.tipo == TipoToken::Palabra) return t.texto;
    if (t.tipo != TipoToken::Identificador || t.texto.isEmpty()) return {};
    const QChar apertura = t.texto.at(0);
    const QChar cierre = apertura == u'[' ? QChar(u']') : QChar(u'"');
    QString contenido = t.texto.mid(1);
    if (contenido.endsWith(cierre)) contenido.chop(1);
    // [a]]b] gives a]b. A name with no closing bracket keeps everything after the opening one.
    contenido.replace(QString(2, cierre), QString(cierre));
    return contenido;
}

QString ContenidoCadena(const Token& t) {
    QString contenido = t.texto;
    if (contenido.startsWith(u'N') || contenido.startsWith(u'n')) contenido.remove(0, 1);
    contenido.remove(0, 1);  // opening quote
    if (contenido.endsWith(u'\'')) contenido.chop(1);
    // N'it''s' gives it's.
    contenido.replace(QLatin1StringView("''"), QLatin1StringView("'"));
    // Keeps the header's promise that a Cadena token never yields a null string.
    if (contenido.isNull()) contenido = QLatin1StringView("");
    return contenido;
}

bool CadenaCerrada(const Token& t) {
    if (t.tipo != TipoToken::Cadena) return false;
    const QString& s = t.texto;
    // Starts after the first quote, which skips any N prefix. For 'ab''' the doubled pair is
    // skipped and the final quote sits at the last position, so the result is true. For 'ab'' the
    // pair uses up the last quote, so the result is false.
    qsizetype i = s.indexOf(u'\'') + 1;
    while (i < s.size()) {
        if (s[i] == u'\'') {
            if (i + 1 == s.size()) return true;
            if (s[i + 1] != u'\'') return false;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

bool SinCerrar(const Token& t) {
    if (t.tipo == TipoToken::Cadena) return !CadenaCerrada(t);
    if (t.tipo != TipoToken::Identificador) return false;
    if (t.texto.size() < 2) return true;
    const QChar cierre = t.texto.at(0) == u'[' ? QChar(u']') : QChar(u'"');
    // Closed when it ends in an odd run of closing characters (an even run is
    // only doubled, escaped ones).
    qsizetype run = 0;
    // The loop stops before index 0, so for "" the opening quote is not counted: the run is 1 and
    // the name counts as closed. [a]] has a run of 2 and counts as open.
    for (qsizetype i = t.texto.size() - 1; i >= 1 && t.texto.at(i) == cierre; --i) ++run;
    return run % 2 == 0;
}

QString CitarCadena(const QString& valor) {
    QString r = valor;
    // it's becomes 'it''s'.
    r.replace(QLatin1StringView("'"), QLatin1StringView("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

int Siguiente(const Tokens& tokens, int i) {
    const int n = static_cast<int>(tokens.size());
    for (++i; i < n; ++i) {
        if (EsSignificativo(tokens[i])) return i;
    }
    return n;
}

int Anterior(const Tokens& tokens, int i) {
    for (--i; i >= 0; --i) {
        if (EsSignificativo(tokens[i])) return i;
    }
    return -1;
}

// Uses a stack of open '(' indices. A ')' that arrives with the stack empty, and any '(' still
// open at the end, keep -1. In "(()" only the inner pair is matched.
std::vector<int> Parejas(const Tokens& tokens) {
    std::vector<int> pareja(tokens.size(), -1);
    std::vector<int> abiertos;
    for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
        if (EsSimbolo(tokens[i], '(')) {
            abiertos.push_back(i);
        } else if (EsSimbolo(tokens[i], ')') && !abiertos.empty()) {
            pareja[i] = abiertos.back();
            pareja[abiertos.back()] = i;
            abiertos.pop_back();
        }
    }
    return pareja;
}

}  // namespace corvan::dialecto
