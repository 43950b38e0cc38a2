#pragma once
// TablaFlex: the paged grid's inner table (the grid's member MsFlexGrid), as
// its hosts use it. A flex-grid
// style table of text cells: row 0 is the header row, column 0 the fixed
// column with the row numbers (both drawn as headers and kept in view while
// the data scrolls), data cells from (1, 1). Hosts read and write cells by
// row and column, raise the row count to append rows, move the current cell
// and colour it.
//
// The cells live in a model of plain strings (one page may hold 4,000 rows of
// fifteen columns), shown by a QTableView. Setting Rows or Cols keeps the
// existing cells that still fit; new cells are "". Indexes outside the table
// are ignored by the setters and read as "" / default by the getters.
//
// Widths are in twips (see TablaCeldas.h); a column of 20 twips or less is
// not shown, and the view's cursor steps over it.

#include "TablaCeldas.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QTableView;

namespace corvan {

class ModeloCeldas;

class TablaFlex : public QWidget, public TablaCeldas {
    Q_OBJECT

public:
    explicit TablaFlex(QWidget* parent = nullptr);
    ~TablaFlex() override;

    // ---- TablaCeldas -------------------------------------------------------
    int Rows() const override;
    int Cols() const override;
    QString TextMatrix(int fila, int columna) const override;
    int ColWidth(int columna) const override;
    QColor ColorFondo(int fila, int columna) const override { return BackColorDe(fila, columna); }

    void SetRows(int filas);
    void SetCols(int columnas);
    void SetTextMatrix(int fila, int columna, const QString& texto);
    void SetColWidth(int columna, int twips);
    // Empties every cell and resets colours and bold marks (the size stays).
    void Clear();

    // The current cell. Row 0 / column 0 may be made current (the header
    // cells are coloured that way); the view's own cursor follows data cells.
    int Row() const;
    int Col() const;
    void SetRow(int fila);
    void SetCol(int columna);

    // Background and bold mark of the current cell; an invalid colour is the
    // default background.
    QColor CellBackColor() const;
    void SetCellBackColor(const QColor& color);
    bool CellFontBold() const;
    void SetCellFontBold(bool negrita);
    // The same for any cell, without moving the current cell (for the
    // grid's own bulk colouring, tests and the export).
    QColor BackColorDe(int fila, int columna) const;
    bool FontBoldDe(int fila, int columna) const;
    void SetBackColorDe(int fila, int columna, const QColor& color);
    // The same colour on the data cells of a row from `desdeColumna` on
    // (one change for the view, not one per cell).
    void SetBackColorFila(int fila, int desdeColumna, const QColor& color);
    void SetFontBoldDe(int fila, int columna, bool negrita);

    // The width in twips of `texto` in the table's font.
    int AnchoTexto(const QString& texto) const;

    // Replaces the whole content in one step: headers (row 0 from column 1),
    // rows (data from column 1); column 0 left empty; colours reset. Much
    // faster than cell by cell for a page of rows. Columns that existed keep
    // their widths; the current cell becomes (1, 1) ((0, 1) without rows).
    void CargarFilas(const QStringList& encabezados, std::vector<QStringList> filas);

    QTableView* Vista() const { return vista_; }

signals:
    // Raised on the table's own events (the grid forwards them to its host).
    void Click();
    void DblClick();
    void GotFocus();
    void LostFocus();
    void EnterCell();
    void LeaveCell();
    void RowColChange();
    // Key events of the table. The receiver may change the key code (0 drops
    // the key: the table then does not act on it).
    void KeyDown(int& teclaVirtual, int& shift);
    void KeyUp(int& teclaVirtual, int& shift);
    void KeyPress(int& caracter);
    void MouseDown(int boton, int shift, float x, float y);

private:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void ConectarSeleccion();
    void AplicarAncho(int columna);
    void AplicarAnchos();
    // Moves the view's cursor to the current cell when it is a data cell.
    void MoverCursorVista();
    // Keeps the current cell inside the table after a change of size.
    void AjustarCursor();

    std::unique_ptr<ModeloCeldas> modelo_;
    QTableView* vista_ = nullptr;
    std::vector<int> anchos_;  // twips, one per column (column 0 included)
    int fila_ = 0;
    int columna_ = 0;
    bool moviendo_ = false;         // the view's cursor is being moved by a setter
    bool aplicandoAnchos_ = false;  // header resizes come from SetColWidth
};

}  // namespace corvan
