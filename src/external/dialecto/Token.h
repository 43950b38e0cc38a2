#pragma once
// The token stream every rewrite step of the dialect bridge works on. Joining
// the texts of the tokens of Tokenizar(s) gives back s exactly, so a step that
// leaves a token alone leaves its text byte for byte as written.

#include <QString>
#include <QStringView>
#include <vector>

namespace corvan::dialecto {

enum class TipoToken {
    Blanco,         // spaces, tabs, line breaks
    Comentario,     // -- to the end of the line, or /* */ (nested, as SQL Server reads them)
    Cadena,         // 'text' with '' inside, or N'text'
    Identificador,  // "quoted" (with "") or [bracketed] (with ]])
    Numero,         // 12, 1.5, .5, 1e3, 0x1F
    Palabra,        // keywords and plain names (also #temp names)
    Variable,       // @name, @@name
    Simbolo         // operators and punctuation, one or two characters
};

struct Token {
    TipoToken tipo;
    QString texto;
};

using Tokens = std::vector<Token>;

// Splits SQL text into tokens. Never fails: an unterminated literal,
// identifier or comment runs to the end of the text.
Tokens Tokenizar(QStringView texto);

// The texts of tokens [desde, hasta) joined.
QString Unir(const Tokens& tokens, int desde, int hasta);
inline QString Unir(const Tokens& tokens) { return Unir(tokens, 0, static_cast<int>(tokens.size())); }

// Blanks and comments are not significant.
inline bool EsSignificativo(const Token& t) {
    return t.tipo != TipoToken::Blanco && t.tipo != TipoToken::Comentario;
}

// A plain word equal to `palabra` ignoring case (never a quoted name).
bool EsPalabra(const Token& t, QLatin1StringView palabra);

// A punctuation token that is exactly `c`.
inline bool EsSimbolo(const Token& t, char c) {
    return t.tipo == TipoToken::Simbolo && t.texto.size() == 1 && t.texto.at(0) == QLatin1Char(c);
}

// A plain word or a quoted/bracketed identifier.
inline bool EsNombre(const Token& t) {
    return t.tipo == TipoToken::Palabra || t.tipo == TipoToken::Identificador;
}

// The name a word or identifier stands for: the word itself, or the content
// of "..."/[...] with the doubled closing character undone. Empty for other
// tokens.
QString NombreDe(const Token& t);

// The value of a string literal: N prefix and quotes removed, '' undone.
// Never null for a Cadena token (an empty literal gives an empty string).
QString ContenidoCadena(const Token& t);

// True for a string literal whose closing quote is there.
bool CadenaCerrada(const Token& t);

// True for a literal or quoted name whose closing character is missing (it
// then runs to the end of the text).
bool SinCerrar(const Token& t);

// A string literal for `valor` ('' doubled).
QString CitarCadena(const QString& valor);

// Index of the next significant token after i, or tokens.size().
int Siguiente(const Tokens& tokens, int i);
// Index of the previous significant token before i, or -1.
int Anterior(const Tokens& tokens, int i);

// For every '(' the index of its ')' and for every ')' the index of its '(';
// -1 for unmatched parentheses and for all other tokens.
std::vector<int> Parejas(const Tokens& tokens);

}  // namespace corvan::dialecto
