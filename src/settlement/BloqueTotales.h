#pragma once
// The totals block written under a listed settlement: the totals row (the
// sums under their columns, "TOTALES " and the unit), a blank row, the six
// summary lines ("TOTAL A RENDIR" … the amount to hand over, in red) and a
// closing blank row. Built as cells and colours, so that the screen appends
// it to its grid and the month-end run to its report table alike.

#include "Importe.h"
#include "Regional.h"
#include "TablaCeldas.h"
#include "TotalesLiquidacion.h"

#include <QColor>
#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace corvan {

// Where the block writes its labels and its amounts with the voucher
// procedure's columns in their own order: under DESTINATARIO and TOTAL.
inline constexpr int kColumnaEtiquetasBloque = 8;
inline constexpr int kColumnaImportesBloque = 11;

// The block's places are found by column name, whatever columns a choice
// shows and in whatever order: labels under this column, amounts under the
// TOTAL column (the first summary line is the TOTAL sum), the unit under
// UNEGOCIO.
inline const QString kColumnaEtiquetasNombre = QStringLiteral("DESTINATARIO");
inline const QString kColumnaImportesNombre = QStringLiteral("TOTAL");
inline const QString kColumnaUnidadNombre = QStringLiteral("UNEGOCIO");

// The sum of every "T_" column of `t` by its header (trimmed, upper case),
// from totales.columnasT (whose indexes are columns of `t`).
std::map<QString, Importe> SumasPorEncabezado(const TablaCeldas& t, const TotalesLiquidacion& totales);

struct FilaBloque {
    QColor color;                                // every cell of the row
    std::vector<std::pair<int, QString>> celdas;  // column and text, written in this order
};

struct BloqueTotales {
    // The column count the table needs for the block: its own, or more when
    // the table does not show the label or the amount column (each missing
    // one gets a column of its own after the data; those new cells of the
    // first row take the first row's colour).
    int columnas = 0;
    int etiquetas = kColumnaEtiquetasBloque, importes = kColumnaImportesBloque;
    std::vector<FilaBloque> filas;  // the first one is the totals row
};

// The figures of the totals row when they are not the summary's: the sums
// of the rows a search left, under their own label.
struct FilaTotalesBloque {
    const TotalesLiquidacion* totales = nullptr;
    const std::map<QString, Importe>* sumasT = nullptr;
    QString etiqueta;
};

// The block under a table whose header row is `tabla`'s row 0: amounts as
// money (the currency's decimals, halves to even, thousands separator).
// Every figure goes under its own header, found by name (trimmed, any case):
// "T_" columns take their sum from `sumasT` (0 when absent); NETO, IVA, TOTAL
// and COMISION their total; "TOTALES " and the summary's labels go under
// DESTINATARIO, the summary's amounts under TOTAL, the unit under UNEGOCIO.
// With `fila`, the totals row shows its figures and label instead.
BloqueTotales ArmarBloqueTotales(const TablaCeldas& tabla, const TotalesLiquidacion& totales,
                                 const std::map<QString, Importe>& sumasT, const QString& unidad,
                                 const Regional& regional, const std::optional<FilaTotalesBloque>& fila = std::nullopt);

}  // namespace corvan
