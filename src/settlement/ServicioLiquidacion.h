#pragma once
// The one road to a settlement document (Liquidacion.h): the settlement
// screen and corvan-liquidar both list, view and report through these
// functions, so every view shows the same vouchers and the same figures.
// Nothing here opens a window: messages go through g.operador() and the
// error dialog (MostrarError; Retry reads again).

#include "Liquidacion.h"
#include "ModGlobal.h"
#include "RecalculoComisiones.h"

#include <QString>
#include <functional>

namespace corvan {

enum class EstadoListado {
    Listado,       // the settlement holds its vouchers (maybe none)
    SinRecalculo,  // the recalculation did not run to its end: nothing listed
    SinLectura     // the procedure could not be read and the operator gave up
};

// The description of a unit (four characters) in V_TA_UNIDADNEGOCIO; "" when
// there is none or it cannot be read.
QString DescripcionUnidad(ModGlobal& g, const QString& unidad4);

// A settlement being prepared: recalculates the unit's commissions of the
// period (RecalcularComisiones; `estado` gets its progress texts and
// *recalculo its outcome when given), then reads the unit's vouchers not yet
// settled in that period. Dates are the operator's short form; empty ones
// take the listing's defaults.
EstadoListado ListarPendiente(ModGlobal& g, const QString& fechaDesde, const QString& fechaHasta, const QString& unidad,
                              const std::function<void(const QString&)>& estado, Liquidacion& liquidacion,
                              ResultadoRecalculo* recalculo = nullptr);

// A recorded settlement (a number vouchers carry): its row of V_MV_CORVAN
// (when and by whom, the unit), its recorded figures and period
// (V_MV_CORVAN_CIFRAS; a settlement recorded before figures were kept shows
// the first and last dates of its vouchers), and its vouchers. Nothing is
// recalculated. `numero` must pass NumeroLiquidacionValido.
EstadoListado LeerGrabada(ModGlobal& g, const QString& numero, Liquidacion& liquidacion);

// Reads the vouchers again for the header the settlement has (its number, or
// the unit and period of a listing being prepared) and works the totals out
// anew. Nothing is recalculated.
EstadoListado ReleerComprobantes(ModGlobal& g, Liquidacion& liquidacion);

}  // namespace corvan
