#pragma once
// The commission an agency earns on one task line, from the task kind's
// percentage and fixed amount (of the issuing or of the delivering unit), the
// line's net amount and its quantity. Plain arithmetic on exact amounts, so
// that the recalculation and its tests share one formula.

#include "Importe.h"
#include "Valor.h"

namespace corvan {

// Commission of one task line: percentage part when percentage > 0 and base > 0
// (base × pct / 100), plus the fixed amount (× quantity when porUd is 1) when it
// is > 0; nulls count as not > 0 (a null quantity counts as 0); each
// intermediate result rounded to four decimals, halves to even.
Importe ComisionLinea(const Valor& porcentaje, const Valor& importeFijo, const Valor& base, const Valor& porUd,
                      const Valor& cantidad);

}  // namespace corvan
