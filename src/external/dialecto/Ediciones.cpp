#include "Ediciones.h"

#include <algorithm>

namespace corvan::dialecto {

void Ediciones::Reemplazar(int desde, int hasta, const QString& texto) {
    ediciones_.push_back(Edicion{desde, hasta, texto});
}

void Ediciones::Quitar(const Tokens& tokens, int desde, int hasta) {
    const int n = static_cast<int>(tokens.size());
    // A blank with a line break stays: it may end a -- comment.
    const bool blancoAntes = desde > 0 && tokens[desde - 1].tipo == TipoToken::Blanco;
    if (blancoAntes && !tokens[desde - 1].texto.contains(u'\n') && !tokens[desde - 1].texto.contains(u'\r')) --desde;
    const bool hayAntes = desde > 0 && tokens[desde - 1].tipo != TipoToken::Blanco;
    const bool hayDespues = hasta < n && tokens[hasta].tipo != TipoToken::Blanco;
    Reemplazar(desde, hasta, hayAntes && hayDespues ? QStringLiteral(" ") : QString());
}

namespace {

// True when the texts of a and b written one after the other would read as
// other tokens ("FROM" + "t", "'a'" + "'b'", "-- note" + "x").
bool SeUnirian(const Token& a, const Token& b) {
    if (a.tipo == TipoToken::Blanco || b.tipo == TipoToken::Blanco) return false;
    const Tokens juntos = Tokenizar(QString(a.texto + b.texto));
    return juntos.size() != 2 || juntos[0].texto != a.texto;
}

// Appends t; at the seam of an edit, puts a separator first when the two
// tokens would otherwise run together.
void Empalmar(Tokens& r, Token t, bool costura) {
    if (costura && !r.empty() && SeUnirian(r.back(), t)) {
        const bool comentarioDeLinea = r.back().tipo == TipoToken::Comentario && r.back().texto.startsWith(u'-');
        r.push_back(Token{TipoToken::Blanco, comentarioDeLinea ? QStringLiteral("\n") : QStringLiteral(" ")});
    }
    r.push_back(std::move(t));
}

}  // namespace

Tokens Ediciones::Aplicar(Tokens tokens) const {
    if (ediciones_.empty()) return tokens;
    std::vector<Edicion> orden = ediciones_;
    std::stable_sort(orden.begin(), orden.end(), [](const Edicion& a, const Edicion& b) {
        if (a.desde != b.desde) return a.desde < b.desde;
        return (a.hasta == a.desde) && (b.hasta != b.desde);  // insertions first
    });
    Tokens r;
    r.reserve(tokens.size() + orden.size());
    int pos = 0;
    bool costura = false;  // the next token meets an edit
    for (const Edicion& e : orden) {
        if (e.desde < pos) continue;
        for (; pos < e.desde; ++pos) {
            Empalmar(r, std::move(tokens[pos]), costura);
            costura = false;
        }
        costura = true;
        for (Token& t : Tokenizar(e.texto)) {
            Empalmar(r, std::move(t), costura);
            costura = false;
        }
        costura = true;
        pos = e.hasta;
    }
    for (; pos < static_cast<int>(tokens.size()); ++pos) {
        Empalmar(r, std::move(tokens[pos]), costura);
        costura = false;
    }
    return r;
}

}  // namespace corvan::dialecto
