/*
 * Computes one task line's commission as an exact amount: a percentage of the base plus a fixed
 * amount, charged once or per unit.
 */
#include "ComisionAgencia.h"

namespace corvan {

namespace {

bool MayorQueCero(const Valor& v) { return !v.EsNulo() && v.ComoImporte() > Importe(); }

}  // namespace

Importe ComisionLinea(const Valor& porcentaje, const Valor& importeFijo, const Valor& base, const Valor& porUd,
                      const Valor& cantidad) {
    Importe comision;
    if (MayorQueCero(porcentaje) && MayorQueCero(base))
        comision = (base.ComoImporte() * porcentaje.ComoImporte()) / Importe::DesdeEntero(100);
    if (MayorQueCero(importeFijo)) {
        // Only a porUd of exactly 1 multiplies. For example, a fixed 50 with quantity 3 gives 150;
        // any other porUd gives 50.
        const bool porUnidad = !porUd.EsNulo() && porUd.ComoImporte() == Importe::DesdeEntero(1);
        comision += porUnidad ? importeFijo.ComoImporte() * cantidad.ComoImporte() : importeFijo.ComoImporte();
    }
    return comision;
}

}  // namespace corvan
