// The program names the administration tables with the prefix "@Admin_"
// (@Admin_V_TA_Cajas), which SQL Server resolves to another database. In our
// deployment those tables live in the same database under the plain name, so
// the prefix (any case) is dropped: @Admin_V_TA_Cajas -> V_TA_Cajas. The same
// happens inside [@Admin_...] and "@Admin_...".

#include "Ediciones.h"
#include "Pasos.h"

namespace corvan::dialecto::pasos {

namespace {

const QLatin1StringView kPrefijo("@Admin_");

}  // namespace

Tokens QuitarPrefijoAdmin(Tokens t) {
    Ediciones e;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        const Token& tok = t[i];
        if (tok.tipo == TipoToken::Variable) {
            if (tok.texto.size() > kPrefijo.size() && tok.texto.startsWith(kPrefijo, Qt::CaseInsensitive))
                e.Reemplazar(i, i + 1, tok.texto.mid(kPrefijo.size()));
        } else if (tok.tipo == TipoToken::Identificador) {
            const QString nombre = NombreDe(tok);
            if (nombre.size() <= kPrefijo.size() || !nombre.startsWith(kPrefijo, Qt::CaseInsensitive)) continue;
            const QChar apertura = tok.texto.at(0);
            const QChar cierre = apertura == u'[' ? QChar(u']') : QChar(u'"');
            QString resto = nombre.mid(kPrefijo.size());
            resto.replace(cierre, QString(2, cierre));
            e.Reemplazar(i, i + 1, apertura + resto + cierre);
        }
    }
    return e.Aplicar(std::move(t));
}

}  // namespace corvan::dialecto::pasos
