// Amounts and dates as the operator types them, on any text: an amount read
// and written back in the locale's form reads as the same amount; a date
// written back reads as the same day; a two-digit year follows the rule
// (00-49 the 2000s, 50-99 the 1900s).
#include "Propiedad.h"
#include "Regional.h"

#include <QRegularExpression>

using namespace corvan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    static const Regional regional;
    const QString texto = Texto(datos, largo);

    if (const std::optional<Importe> v = regional.LeerNumero(texto)) {
        const QString escrito = regional.FormatearNumero(*v, 4, true);
        const std::optional<Importe> otra = regional.LeerNumero(escrito);
        PROPIEDAD(otra && *otra == *v, "typed [%s]\nwritten [%s]", qUtf8Printable(texto), qUtf8Printable(escrito));
    }

    if (const std::optional<QDateTime> f = regional.LeerFecha(texto)) {
        PROPIEDAD(f->date().isValid(), "typed [%s]", qUtf8Printable(texto));
        const QString escrito = regional.FormatearFecha(*f, QStringLiteral("dd/MM/yyyy"));
        const std::optional<QDateTime> otra = regional.LeerFecha(escrito);
        PROPIEDAD(otra && otra->date() == f->date(), "typed [%s]\nwritten [%s]", qUtf8Printable(texto),
                  qUtf8Printable(escrito));
        static const QRegularExpression anioCorto(QStringLiteral("^\\s*\\d{1,2}/\\d{1,2}/(\\d{2})(\\s|$)"));
        const QRegularExpressionMatch m = anioCorto.match(texto);
        if (m.hasMatch()) {
            const int yy = m.captured(1).toInt();
            PROPIEDAD(f->date().year() == (yy < 50 ? 2000 + yy : 1900 + yy), "typed [%s] read year %d",
                      qUtf8Printable(texto), f->date().year());
        }
    }
    return 0;
}
