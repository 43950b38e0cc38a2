#pragma once
// InformeLiquidacion: a listed unit's settlement as the table its report is
// written from, without a grid: row 0 the procedure's column names, one row
// per voucher with its values shown as the grid shows them (TextoCelda), then
// the totals block (ArmarBloqueTotales) with its colours. Column 0 is the
// empty fixed column and is not exported.

#include "ListadoUnidad.h"
#include "Regional.h"
#include "TablaCeldas.h"

#include <QColor>
#include <QStringList>
#include <vector>

namespace corvan {

class InformeLiquidacion : public TablaCeldas {
public:
    InformeLiquidacion(const ListadoUnidad& listado, const Regional& regional);

    int Rows() const override { return int(filas_.size()); }
    int Cols() const override { return columnas_; }
    QString TextMatrix(int fila, int columna) const override;
    // Wide enough for the longest text of the column; 0 for column 0.
    int ColWidth(int columna) const override;
    QColor ColorFondo(int fila, int columna) const override;

private:
    struct Fila {
        QStringList celdas;  // from column 0
        QColor color;        // invalid: the default background
    };
    int columnas_ = 1;
    std::vector<Fila> filas_;
};

}  // namespace corvan
