#pragma once
// The extended grid's totals row and final figure as plain functions over the
// table's texts, so that the arithmetic is tested without a widget.
//
// Amounts are Importe throughout: a cell's text is rewritten with the money
// format and the value of the rewritten text is what is added, so the sums
// equal the figures the operator sees. Captions are compared with the
// headers without regard to case.

#include "Importe.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace corvan {

// How the grid reads and writes amounts: `formato` is the money format with
// the configured decimals and no group separators; `valor` reads a text as
// an amount (0 for a text that is no number).
struct MonedaGrilla {
    std::function<QString(const QString&)> formato;
    std::function<Importe(const QString&)> valor;
};

// The table's cells: row 0 the headers, column 0 the row numbers.
using CeldasGrilla = std::vector<QStringList>;

// The captions of a list separated by ","; none for an empty text.
QStringList LeyendasDeLista(const QString& lista);

// Index of the first column whose trimmed header equals the trimmed title;
// the column count when none does.
int IndexColGrid(const QString& titulo, const QStringList& encabezados);
// Index of the first column from 1 on whose trimmed header equals the name;
// 0 when none does.
int queCol(const QString& nombre, const QStringList& encabezados);

// The totals row. For each caption of `pCamposTotalizar`, the last column
// among 1 .. count - 1 whose header equals it; every cell of that column in
// data rows 1 .. `filasDatos` is rewritten with the money format and summed.
// Returns the row to append (the formatted sums under their columns, "" in
// the others) and the matched columns; nothing when the list is empty.
struct FilaTotales {
    QStringList celdas;
    std::vector<int> columnas;
};
std::optional<FilaTotales> TotalizarColumnas(CeldasGrilla& celdas, int filasDatos, const QString& pCamposTotalizar,
                                             const MonedaGrilla& moneda);

// The settings of the final figure as the host set them; blanks are read as
// their defaults, which FijarDefectos writes back.
struct OpcionesTotalFinal {
    QString gCamposSum;
    QString pCamposTotalizar;
    QString gOperacion;
    QString gColumnaTotalF;
    QString gLeyendaTot;
    qint64 gColorTot = 0;
};
// Writes the defaults into the blank settings: "+" for the operation, the
// header of column 2 for the target column, 16776960 for the colour.
void FijarDefectos(OpcionesTotalFinal& o, const QStringList& encabezados);

// Combines the totals in order: the first as it is, each further one by
// "+", "-", "*" or "/" (products and quotients rounded to four decimals);
// any other operation keeps the first. Nothing for a division by zero.
// No totals give zero.
std::optional<Importe> CombinarTotales(const std::vector<Importe>& totales, const QString& operacion);

// The final-figure row: the totals of the row `ultima` (the totals row)
// under the columns headed by the captions (gCamposSum, else
// pCamposTotalizar, else "Importe"), taken in column order and combined by
// the operation; the figure goes under gColumnaTotalF and the legend
// (gLeyendaTot, "Saldo" when blank) to its right when the target is column 0
// or 1, otherwise to its left. Defaults are written into `o` first.
struct FilaFinal {
    QStringList celdas;
    int columna = -1;         // target column; -1 when no header matches
    int columnaLeyenda = -1;  // -1 when outside the table
    bool divisionPorCero = false;  // the figure's cell is left blank
};
FilaFinal TotalizadorFinal(const QStringList& encabezados, const QStringList& ultima, OpcionesTotalFinal& o,
                           const MonedaGrilla& moneda);

}  // namespace corvan
