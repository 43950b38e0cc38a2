#pragma once
// The totals and the summary of a listed settlement page, computed from the
// grid's cell texts. The screen appends and colours the rows; this only
// counts.

#include "FormKit.h"
#include "Importe.h"
#include "TablaCeldas.h"

#include <QString>
#include <utility>
#include <vector>

namespace corvan {

// The totals and summary of the listed page, from the cells (row 0 headers,
// data from row 1) and the unit field's trimmed text.
struct TotalesLiquidacion {
    // Columns found by BuscaIndex (0 when the header is missing).
    int colCvta = 0, colUnegocio = 0, colComision = 0, colNeto = 0, colIva = 0, colTotal = 0;
    Importe neto, iva, total, comision, pagoDestino, cuentaCorriente;
    std::vector<std::pair<int, Importe>> columnasT;  // every "T_" column and its sum, left to right
    Importe Cobrado() const;  // max(0, total − cuentaCorriente − pagoDestino)
    Importe ARendir() const;  // Cobrado() − comision
};

// Index of the first column, from 0 upwards, whose trimmed header equals
// `nombre` without regard to case; 0 when there is none.
int BuscaIndex(const TablaCeldas& t, const QString& nombre);

// Sums every row from 0 to Rows() − 1: the header row counts (its texts are
// no amounts, so it adds 0), and so does an appended empty totals row. Cell
// texts become amounts through fk.ValorNumerico (a text that is no number
// counts 0).
//  - A column whose trimmed header begins with "T_" (any case) gets its own sum.
//  - The six sums are formed while the column headed "TOTAL" is visited (once
//    per such column; none without one): NETO, IVA, TOTAL and COMISION of each
//    row; the row's TOTAL also goes to pagoDestino when its CVTA is "ZDST" and
//    its UNEGOCIO equals `unidadCampo` (both trimmed, any case), and to
//    cuentaCorriente when its CVTA is "ZCTA".
// A missing column reads column 0, as BuscaIndex answers 0 for it.
TotalesLiquidacion CalcularTotales(const TablaCeldas& t, const QString& unidadCampo, const FormKit& fk);

}  // namespace corvan
