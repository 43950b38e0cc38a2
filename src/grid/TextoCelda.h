#pragma once
// How the grids show a value in a cell: amounts as money (the currency's
// decimals, the thousands separator of the operator's locale), whole numbers
// as they are, booleans in words, everything else as its plain text. The
// exact value stays in the database; this is only its shown form.

#include "Regional.h"
#include "Valor.h"

#include <QString>

namespace corvan {

// "" for a null.
QString TextoCelda(const Valor& v, const Regional& regional);

}  // namespace corvan
