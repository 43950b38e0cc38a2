#pragma once
// The edits one rewrite step wants on a token stream, applied together in a
// single pass. Steps never change the stream while they read it: they note
// "replace tokens [desde, hasta) with this text" and Aplicar builds the new
// stream, so a step's reading of the original positions stays valid and the
// whole step stays linear.

#include "Token.h"

namespace corvan::dialecto {

class Ediciones {
public:
    // Replaces tokens [desde, hasta) with the tokens of `texto`. An empty
    // range inserts before token `desde`.
    void Reemplazar(int desde, int hasta, const QString& texto);
    void Insertar(int antesDe, const QString& texto) { Reemplazar(antesDe, antesDe, texto); }

    // Removes tokens [desde, hasta) together with the blank just before them
    // (unless that blank breaks the line), leaving one space when the
    // neighbours would otherwise touch.
    void Quitar(const Tokens& tokens, int desde, int hasta);

    bool Vacia() const { return ediciones_.empty(); }

    // The stream with the edits applied. Edits are applied in order of
    // position (insertions at one place in the order they were noted); an
    // edit that overlaps one already applied is dropped, so a step's mistake
    // can lose a rewrite but never duplicate or reorder text. Where an edit
    // meets its neighbours and their texts would run together into other
    // tokens ('a' + 'b', FROM + t, a -- comment + anything), a blank (a line
    // break after a -- comment) is put between them.
    Tokens Aplicar(Tokens tokens) const;

private:
    struct Edicion {
        int desde;
        int hasta;
        QString texto;
    };
    std::vector<Edicion> ediciones_;
};

}  // namespace corvan::dialecto
