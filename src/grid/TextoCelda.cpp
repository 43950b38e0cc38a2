/*
 * Turns a Valor into the text a cell shows, chosen by its type: null gives an empty text, whole
 * numbers their plain digits, decimals and reals the regional money format, booleans Verdadero or
 * Falso, anything else its own text.
 */
#include "TextoCelda.h"

namespace corvan {

QString TextoCelda(const Valor& v, const Regional& regional) {
    switch (v.tipo()) {
        case Valor::Tipo::Nulo:
            return {};
        case Valor::Tipo::Entero:
            return QString::number(v.ComoEntero());
        case Valor::Tipo::Decimal:
        case Valor::Tipo::Real:
            return regional.FormatearNumero(v.ComoImporte(), regional.DecimalesMoneda(), true);
        case Valor::Tipo::Booleano:
            return v.ComoBooleano() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
        default:
            return v.ComoTexto();
    }
}

}  // namespace corvan
