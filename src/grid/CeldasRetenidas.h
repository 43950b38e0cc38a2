#pragma once
// CeldasRetenidas: every held row of a grid as a table of cells (row 0 the
// column names, data from (1, 1), column 0 empty), with amounts in their
// exact value as plain numbers of the operator's locale, so that sums over
// them are exact whatever the table shows, pages aside. By default every held
// row, filters aside; `vista` true: only the rows the filters leave, in the
// order in force.

#include "Regional.h"
#include "ResultadoRetenido.h"
#include "TablaCeldas.h"

namespace corvan {

class CeldasRetenidas : public TablaCeldas {
public:
    CeldasRetenidas(const ResultadoRetenido& r, const Regional& regional, bool vista = false)
        : r_(r), regional_(regional), vista_(vista) {}

    int Rows() const override { return (vista_ ? r_.CantidadVista() : r_.CantidadFilas()) + 1; }
    int Cols() const override { return int(r_.Columnas().size()) + 1; }
    QString TextMatrix(int fila, int columna) const override {
        if (columna < 1 || columna >= Cols() || fila < 0 || fila >= Rows()) return {};
        if (fila == 0) return r_.Columnas()[size_t(columna - 1)].nombre;
        const Valor& v = Fila(fila - 1)[size_t(columna - 1)];
        switch (v.tipo()) {
            case Valor::Tipo::Nulo: return {};
            case Valor::Tipo::Entero: return QString::number(v.ComoEntero());
            case Valor::Tipo::Decimal:
            case Valor::Tipo::Real: return regional_.NumeroSimple(v.ComoImporte());
            default: return v.ComoTexto();
        }
    }
    // Null cells read as no amount, whole numbers and amounts as their exact
    // value: what their texts above read back as.
    std::optional<Importe> Monto(int fila, int columna) const override {
        if (columna < 1 || columna >= Cols() || fila < 1 || fila >= Rows()) return std::nullopt;
        const Valor& v = Fila(fila - 1)[size_t(columna - 1)];
        switch (v.tipo()) {
            case Valor::Tipo::Nulo: return Importe();
            case Valor::Tipo::Entero:
            case Valor::Tipo::Decimal:
            case Valor::Tipo::Real: return v.ComoImporte();
            default: return std::nullopt;
        }
    }
    int ColWidth(int columna) const override { return columna >= 1 && columna < Cols() ? 1 : 0; }

private:
    const std::vector<Valor>& Fila(int i) const { return vista_ ? r_.FilaVista(i) : r_.FilaRetenida(i); }

    const ResultadoRetenido& r_;
    const Regional& regional_;
    bool vista_;
};

}  // namespace corvan
