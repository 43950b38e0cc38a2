// N'text' marks a Unicode literal on SQL Server. Both engines keep every
// literal in Unicode already, and PostgreSQL reads N'...' as a fixed-length
// character value, which pads and compares differently. The N goes.

#include "Ediciones.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

Tokens QuitarPrefijoUnicode(Tokens t) {
    Ediciones e;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        const Token& tok = t[i];
        if (tok.tipo == TipoToken::Cadena && !tok.texto.startsWith(u'\''))
            e.Reemplazar(i, i + 1, tok.texto.mid(1));
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
