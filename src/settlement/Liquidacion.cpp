#include "Liquidacion.h"

#include "BloqueTotales.h"
#include "CeldasRetenidas.h"

namespace corvan {

QString Liquidacion::UnidadConNombre() const {
    const QString nombre = cabecera.descripcionUnidad.trimmed();
    return nombre.isEmpty() ? cabecera.unidad : cabecera.unidad + QLatin1Char(' ') + nombre;
}

void Liquidacion::Totalizar(const Regional& regional, const FormKit& fk) {
    // The sums read the held rows' exact values (CeldasRetenidas hands them
    // over as amounts, never as the text a view shows).
    const CeldasRetenidas celdas(filas, regional);
    totales = CalcularTotales(celdas, cabecera.unidad, fk);
    sumasT = SumasPorEncabezado(celdas, totales);
}

}  // namespace corvan
