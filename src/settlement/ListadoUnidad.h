#pragma once
// One business unit's settlement being prepared, listed with the screen's
// own steps and kept whole: the commissions of the period recalculated, the
// voucher procedure run for the unit (settlement "0"), every row it returned
// held, and the totals of the settlement worked out from those rows. The
// month-end run lists each unit with this; nothing here opens a window
// (messages go through g.operador() and the error dialog).

#include "ModGlobal.h"
#include "ResultadoRetenido.h"
#include "TotalesLiquidacion.h"

#include <QString>
#include <functional>
#include <map>

namespace corvan {

// The title and subtitle of a listed settlement's report (the screen's
// REPORTE): the unit and its description; "Liquidación de Comisiones".
QString TituloReporte(ModGlobal& g, const QString& unidad4);
QString SubtituloReporte();

struct ListadoUnidad {
    // What the procedure was given: the period with its defaults applied,
    // the unit padded to four.
    QString desde, hasta, unidad;
    ResultadoRetenido filas;            // every voucher listed, in the procedure's order
    TotalesLiquidacion totales;         // over all of them (CalcularTotales)
    std::map<QString, Importe> sumasT;  // the "T_" columns' sums by header
    int Comprobantes() const { return filas.CantidadFilas(); }
};

enum class EstadoListado {
    Listado,       // `listado` holds the unit's vouchers (maybe none)
    SinRecalculo,  // the recalculation did not run to its end: nothing listed
    SinLectura     // the procedure could not be read and the operator gave up
};

// Recalculates the unit's commissions for the period (RecalcularComisiones;
// `estado` gets its progress texts), then lists the unit's vouchers not yet
// settled in that period. Dates are the operator's short form; empty ones
// take the listing's defaults.
EstadoListado ListarUnidad(ModGlobal& g, const QString& fechaDesde, const QString& fechaHasta, const QString& unidad,
                           const std::function<void(const QString&)>& estado, ListadoUnidad& listado);

}  // namespace corvan
