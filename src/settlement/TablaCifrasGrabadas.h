#pragma once
// TablaCifrasGrabadas: a listed settlement's table with the figures it was
// recorded with appended under its totals block, for the report of a
// recorded settlement. The listed table is read as it is; the added rows
// exist only here: an empty row, "CIFRAS GRABADAS" with the voucher count,
// then the summary lines with the recorded amounts in the money format.

#include "HuellaListado.h"
#include "Regional.h"
#include "TablaCeldas.h"

#include <QStringList>
#include <vector>

namespace corvan {

class TablaCifrasGrabadas : public TablaCeldas {
public:
    // `etiquetas` and `importes`: the columns of the block's labels and
    // amounts in `base`.
    TablaCifrasGrabadas(const TablaCeldas& base, const CifrasLiquidacion& cifras, int etiquetas, int importes,
                        const Regional& regional)
        : base_(base), etiquetas_(etiquetas), importes_(importes) {
        const auto moneda = [&](Importe v) { return regional.FormatearNumero(v, regional.DecimalesMoneda(), true); };
        lineas_ = {
            {QString(), QString(), QColor(255, 255, 255)},
            {QStringLiteral("CIFRAS GRABADAS"), QString::number(cifras.comprobantes) + QStringLiteral(" comprobantes"),
             QColor(255, 255, 255)},
            {QStringLiteral("TOTAL A RENDIR"), moneda(cifras.total), QColor(255, 255, 0)},
            {QStringLiteral("TOTAL CTA.CTE"), moneda(cifras.cuentaCorriente), QColor(255, 255, 0)},
            {QStringLiteral("TOTAL PAGO DEST."), moneda(cifras.pagoDestino), QColor(255, 255, 0)},
            {QStringLiteral("TOTAL COBRADO"), moneda(cifras.cobrado), QColor(255, 255, 0)},
            {QStringLiteral("TOTAL COMISIONES"), moneda(cifras.comision), QColor(255, 255, 0)},
            {QStringLiteral("TOTAL A RENDIR"), moneda(cifras.aRendir), QColor(255, 0, 0)},
        };
    }

    int Rows() const override { return base_.Rows() + int(lineas_.size()); }
    int Cols() const override { return base_.Cols(); }
    QString TextMatrix(int fila, int columna) const override {
        if (fila < base_.Rows()) return base_.TextMatrix(fila, columna);
        const Linea* l = Agregada(fila);
        if (!l) return {};
        if (columna == etiquetas_) return l->etiqueta;
        if (columna == importes_) return l->importe;
        return {};
    }
    int ColWidth(int columna) const override { return base_.ColWidth(columna); }
    QColor ColorFondo(int fila, int columna) const override {
        if (fila < base_.Rows()) return base_.ColorFondo(fila, columna);
        const Linea* l = Agregada(fila);
        return l && columna >= 0 && columna < Cols() ? l->color : QColor();
    }

private:
    struct Linea {
        QString etiqueta, importe;
        QColor color;
    };
    const Linea* Agregada(int fila) const {
        const int i = fila - base_.Rows();
        return i >= 0 && i < int(lineas_.size()) ? &lineas_[size_t(i)] : nullptr;
    }

    const TablaCeldas& base_;
    int etiquetas_, importes_;
    std::vector<Linea> lineas_;
};

}  // namespace corvan
