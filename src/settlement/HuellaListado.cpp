/*
 * Builds the fingerprint that recording checks a listing against. CifrasDe copies a totals block's
 * sums into the flat figures kept with a settlement. HuellaDe reads every held row for its voucher
 * key, sorts the keys, then works out the figures with CalcularTotales over those same rows.
 */
#include "HuellaListado.h"

#include "CeldasRetenidas.h"

#include <algorithm>

namespace corvan {

CifrasLiquidacion CifrasDe(const TotalesLiquidacion& t, qint64 comprobantes) {
    CifrasLiquidacion c;
    c.comprobantes = comprobantes;
    c.neto = t.neto;
    c.iva = t.iva;
    c.total = t.total;
    c.cuentaCorriente = t.cuentaCorriente;
    c.pagoDestino = t.pagoDestino;
    c.cobrado = t.Cobrado();
    c.comision = t.comision;
    c.aRendir = t.ARendir();
    return c;
}

HuellaListado HuellaDe(const ResultadoRetenido& filas, const QString& unidad4, const Regional& regional,
                       const FormKit& fk) {
    HuellaListado h;
    const int tc = filas.IndiceColumna(QStringLiteral("TC"));
    const int id = filas.IndiceColumna(QStringLiteral("IDCOMPROBANTE"));
    h.claves.reserve(size_t(filas.CantidadFilas()));
    for (int i = 0; i < filas.CantidadFilas(); ++i) {
        const std::vector<Valor>& fila = filas.FilaRetenida(i);
        // When the TC or IDCOMPROBANTE column is absent its half of the key is empty but the '/'
        // stays, so a row with TC " fa" and id "12" gives "FA/12" and a row with no TC column
        // gives "/12".
        const QString a = tc >= 0 ? fila[size_t(tc)].ComoTexto().trimmed().toUpper() : QString();
        const QString b = id >= 0 ? fila[size_t(id)].ComoTexto().trimmed().toUpper() : QString();
        h.claves.push_back(a + QLatin1Char('/') + b);
    }
    // Sorting makes two fingerprints of the same vouchers compare equal whatever order the rows
    // were held in.
    std::sort(h.claves.begin(), h.claves.end());
    const CeldasRetenidas celdas(filas, regional);
    h.cifras = CifrasDe(CalcularTotales(celdas, unidad4, fk), filas.CantidadFilas());
    return h;
}

}  // namespace corvan
