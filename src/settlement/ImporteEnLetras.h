#pragma once
// An amount written out in Spanish words, as a statement the agency signs
// carries it under the figure: "Son pesos un millón doscientos treinta y
// cuatro mil quinientos sesenta y siete con 89/100".

#include "Importe.h"

#include <QString>

namespace corvan {

// A whole number of 0 or more (below 10^18) in words, as it reads after the
// noun it counts ("pesos veintiuno", "pesos cien", "pesos mil uno"): the last
// unit keeps its full form ("uno", "veintiuno"); before "mil", "millón" and
// "billón" it is shortened ("un millón", "veintiún mil", "ciento un mil").
QString NumeroEnLetras(quint64 n);

// "Son pesos <whole part in words> con <cents>/100", the amount rounded to
// the cent (halves to even, as money is shown); a negative amount reads
// "Son pesos menos …".
QString ImporteEnLetras(Importe importe);

}  // namespace corvan
