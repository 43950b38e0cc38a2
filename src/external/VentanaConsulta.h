#pragma once
// VentanaConsulta: the modal pick-list window LookupDialog shows. It lists
// rows already read (it never touches the database), narrows them as the
// operator types into "Buscar:" and reports which row was picked.
//
// Keys: Up, Down, PageUp and PageDown move the selected row, also while the
// focus is in the search box; Enter (or a double click) picks the selected
// row and closes the window accepted; Esc closes it rejected. Enter with no
// row shown picks nothing and leaves the window open.

#include "Valor.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace corvan {

// The rows a pick list shows: column names, the values row by row, and the
// column the rows are ordered by at first (the key column).
struct FilasConsulta {
    QStringList columnas;
    std::vector<std::vector<Valor>> filas;
    int columnaOrden = 0;
    bool descendente = false;  // the first order runs from the last value down
    // The text a cell shows (and the search matches) when it is not its
    // value's own, row by row as `filas`; an empty text, a short row or no
    // rows at all leave the value's text. Ordering still follows the values.
    std::vector<std::vector<QString>> textos;
};

// No Q_OBJECT: the window declares no signals or slots of its own (its
// connections are lambdas), so the library needs no moc step.
class VentanaConsulta : public QDialog {
public:
    explicit VentanaConsulta(const FilasConsulta& datos, QWidget* padre = nullptr);

    // Index in FilasConsulta::filas of the picked row; -1 when none.
    int FilaElegida() const { return elegida_; }

    // The text a cell shows (and the search matches): the value as text,
    // whole numbers without decimals, dates dd/mm/yyyy.
    static QString TextoCelda(const Valor& v);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Filtrar(const QString& texto);
    void SeleccionarPrimera();
    void Elegir();

    QLineEdit* buscar_ = nullptr;
    QTableView* vista_ = nullptr;
    QStandardItemModel* modelo_ = nullptr;
    QSortFilterProxyModel* filtro_ = nullptr;
    int elegida_ = -1;
};

}  // namespace corvan
