#pragma once
// A table of cells held in memory, for the grid export: row 0 holds the
// headers; every column has the width it is given.

#include "TablaCeldas.h"

#include <QList>
#include <QStringList>

namespace corvan::prueba {

class TablaDePrueba : public TablaCeldas {
public:
    TablaDePrueba(QStringList encabezados, QList<int> anchos) : anchos_(std::move(anchos)) {
        filas_ << std::move(encabezados);
    }
    TablaDePrueba& Fila(QStringList textos) {
        filas_ << std::move(textos);
        return *this;
    }

    int Rows() const override { return static_cast<int>(filas_.size()); }
    int Cols() const override { return static_cast<int>(anchos_.size()); }
    QString TextMatrix(int fila, int columna) const override { return filas_.value(fila).value(columna); }
    int ColWidth(int columna) const override { return anchos_.value(columna); }

private:
    QList<QStringList> filas_;
    QList<int> anchos_;
};

}  // namespace corvan::prueba
