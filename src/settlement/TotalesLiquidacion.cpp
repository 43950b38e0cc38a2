/*
 * Reads a settlement grid's columns by their header in row 0 and sums its amounts into
 * TotalesLiquidacion. Cobrado and ARendir are worked out from those sums afterwards.
 */
#include "TotalesLiquidacion.h"

namespace corvan {

namespace {

bool Igual(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

}  // namespace

Importe TotalesLiquidacion::Cobrado() const {
    // Clamped at zero. For example, total 100, cuenta corriente 70 and pago destino 50 give −20,
    // so Cobrado returns 0. ARendir can still go below zero when the commission is larger than
    // Cobrado.
    const Importe cobrado = total - cuentaCorriente - pagoDestino;
    return cobrado < Importe() ? Importe() : cobrado;
}

Importe TotalesLiquidacion::ARendir() const { return Cobrado() - comision; }

int BuscaIndex(const TablaCeldas& t, const QString& nombre) {
    for (int c = 0; c < t.Cols(); ++c)
        if (Igual(t.TextMatrix(0, c), nombre)) return c;
    // A header found in column 0 and a missing header both answer 0, so callers cannot tell the
    // two apart.
    return 0;
}

TotalesLiquidacion CalcularTotales(const TablaCeldas& t, const QString& unidadCampo, const FormKit& fk) {
    TotalesLiquidacion r;
    r.colCvta = BuscaIndex(t, QStringLiteral("CVTA"));
    r.colUnegocio = BuscaIndex(t, QStringLiteral("UNEGOCIO"));
    r.colComision = BuscaIndex(t, QStringLiteral("COMISION"));
    r.colNeto = BuscaIndex(t, QStringLiteral("NETO"));
    r.colIva = BuscaIndex(t, QStringLiteral("IVA"));
    r.colTotal = BuscaIndex(t, QStringLiteral("TOTAL"));
    // The sum of what the cells' texts read as; cells held as numbers give
    // that amount directly.
    const auto monto = [&](int fila, int columna) {
        if (const auto m = t.Monto(fila, columna)) return *m;
        return fk.ValorNumerico(t.TextMatrix(fila, columna));
    };

    for (int i = 0; i < t.Cols(); ++i) {
        const QString encabezado = t.TextMatrix(0, i).trimmed();
        if (encabezado.startsWith(QLatin1String("T_"), Qt::CaseInsensitive)) {
            Importe suma;
            for (int j = 0; j < t.Rows(); ++j) suma += monto(j, i);
            r.columnasT.emplace_back(i, suma);
        } else if (Igual(encabezado, QStringLiteral("TOTAL"))) {
            for (int j = 0; j < t.Rows(); ++j) {
                r.neto += monto(j, r.colNeto);
                r.iva += monto(j, r.colIva);
                r.total += monto(j, r.colTotal);
                r.comision += monto(j, r.colComision);
                const QString cvta = t.TextMatrix(j, r.colCvta);
                // A ZDST row counts as pago destino only when its unit matches the unit field.
                // ZDST rows of other units stay in total alone.
                if (Igual(cvta, QStringLiteral("ZDST")) && Igual(t.TextMatrix(j, r.colUnegocio), unidadCampo))
                    r.pagoDestino += monto(j, r.colTotal);
                if (Igual(cvta, QStringLiteral("ZCTA"))) r.cuentaCorriente += monto(j, r.colTotal);
            }
        }
    }
    return r;
}

}  // namespace corvan
