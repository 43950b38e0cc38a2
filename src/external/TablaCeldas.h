#pragma once
// TablaCeldas: a table of text cells as the program's screens read it: row 0
// holds the column headers, column 0 is the fixed column (row numbers), the
// data starts at (1, 1). The paged grid's inner table implements it; the
// spreadsheet export reads any TablaCeldas, so that the export does not need
// the grid.

#include "Importe.h"

#include <QColor>
#include <QString>
#include <optional>

namespace corvan {

// Widths are in twips (1/1440 inch): the unit the screens' layout rules use.
// At the 96 dots per inch of the screens, one pixel is 15 twips.
inline constexpr int TwipsPorPixel = 15;

class TablaCeldas {
public:
    virtual ~TablaCeldas() = default;
    // Row count, header row included.
    virtual int Rows() const = 0;
    // Column count, fixed column included.
    virtual int Cols() const = 0;
    // The cell's text; "" outside the table.
    virtual QString TextMatrix(int fila, int columna) const = 0;
    // The column's width in twips; 0 for a hidden column or outside the table.
    virtual int ColWidth(int columna) const = 0;
    // The amount the cell's text reads as, when the table holds the cell as
    // a number and can give it without writing and reading the text again;
    // nullopt when the text is to be read.
    virtual std::optional<Importe> Monto(int fila, int columna) const {
        Q_UNUSED(fila);
        Q_UNUSED(columna);
        return std::nullopt;
    }
    // The cell's background colour; invalid for the default background (and
    // for tables that have no colours).
    virtual QColor ColorFondo(int fila, int columna) const {
        Q_UNUSED(fila);
        Q_UNUSED(columna);
        return {};
    }
};

}  // namespace corvan
