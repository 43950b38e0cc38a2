#pragma once
// The report of a settlement: one workbook, written from the settlement
// document (Liquidacion.h), the same for the screen's REPORTE and for
// corvan-liquidar. Every voucher is in it whatever page the screen shows;
// amounts are the exact stored numbers with the format "#,##0.00"; dates are
// dates. Layout (sheet rows):
//
//   1  the unit, code and name
//   2  "Liquidación <n>", or "Sin grabar" for a listing not yet recorded
//   3  "Período: <desde> al <hasta>"
//   4  "Grabada el <fecha> por <usuario>" (empty when not recorded)
//   5  "Emitida el <fecha y hora>" (when the workbook was made)
//   7  the procedure's column names (repeated at the top of every printed
//      page; the panes are frozen under it)
//   8… one row per voucher, then the totals row ("TOTALES " under
//      DESTINATARIO, the unit under UNEGOCIO, each sum under its column), an
//      empty row and the summary ("TOTAL A RENDIR" … the amount to hand
//      over): labels under DESTINATARIO, amounts under TOTAL.
//
// A recorded settlement whose kept figures differ from what its vouchers give
// today gets a summary with two amount columns, headed "grabado" and
// "actual" (the kept figures are what was handed over). Printed A4
// landscape, one page wide.

#include "LibroExcel.h"
#include "Liquidacion.h"
#include "Regional.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace corvan {

class ModExportarExcel;
class ModGlobal;

// The sheet row of the column names.
inline constexpr int kFilaEncabezadoLibro = 7;

// The title lines 1 to 4 of the workbook (row 4 "" when not recorded).
QStringList TitulosLibroLiquidacion(const Liquidacion& l, const Regional& regional);

// Fills an open workbook with the settlement; `emitida` is the time written
// on row 5. False when the workbook refused a write of the layout (cells
// refused one by one are skipped, as in every export). `avance`, when given,
// is told (vouchers written, vouchers) as the rows go in.
bool LlenarLibroLiquidacion(LibroExcel& libro, const Liquidacion& l, const Regional& regional,
                            const QDateTime& emitida, const std::function<void(qint64, qint64)>& avance = {});

// The file name's description: "<unit> <name> - Liquidación de Comisiones".
QString DescripcionLibroLiquidacion(const Liquidacion& l);

// Writes the settlement's workbook into the export folder `exportar` uses and
// opens it when `abrir`. Returns its path, "" when it could not be written
// (the operator has been told).
QString ExportarLiquidacion(ModGlobal& g, ModExportarExcel& exportar, const Liquidacion& l, bool abrir,
                            const std::function<void(qint64, qint64)>& avance = {});

}  // namespace corvan
