// The statement splitter on any text: every piece is a statement of its
// own (split again it stays whole), with no blanks around it.
#include "DialectoSql.h"
#include "Propiedad.h"

using namespace corvan::dialecto;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QStringList piezas = DividirLote(Texto(datos, largo));
    for (const QString& p : piezas) {
        PROPIEDAD(!p.isEmpty(), "an empty piece");
        PROPIEDAD(p.trimmed() == p, "blanks around the piece: [%s]", qUtf8Printable(p));
        const QStringList otra = DividirLote(p);
        PROPIEDAD(otra == QStringList{p}, "piece: [%s]\nsplit again into %d", qUtf8Printable(p),
                  static_cast<int>(otra.size()));
    }
    return 0;
}
