#pragma once
// Liquidacion: one settlement as a document, the one thing every view of it
// shows (the screen's grid and totals block, the report workbook, the
// month-end table). It is read once, by the functions of
// ServicioLiquidacion.h, and never rebuilt from what a view displays:
//
//  - the header: the number (empty for a listing not yet recorded), the unit
//    (four characters) and its description, the period in the operator's
//    short form, and for a recorded settlement when and by whom;
//  - the vouchers as the voucher procedure returned them, typed values
//    exactly as stored, in the procedure's order;
//  - the totals block worked out once from those exact values;
//  - for a recorded settlement, the figures it was recorded with (none for a
//    settlement recorded before figures were kept).

#include "HuellaListado.h"
#include "Importe.h"
#include "OperacionesLiquidacion.h"
#include "ResultadoRetenido.h"
#include "TotalesLiquidacion.h"

#include <QString>
#include <map>
#include <optional>

namespace corvan {

struct CabeceraLiquidacion {
    QString numero;             // "" for a listing not yet recorded
    QString unidad;             // four characters
    QString descripcionUnidad;  // V_TA_UNIDADNEGOCIO.DESCRIPCION ("" when unknown)
    QString desde, hasta;       // the period, operator's short form
    QString grabadaEl, grabadaPor;  // V_MV_CORVAN's FECHA and USUARIO ("" when not recorded)
    bool conFila = false;           // V_MV_CORVAN has the settlement's row
};

class Liquidacion {
public:
    CabeceraLiquidacion cabecera;
    ResultadoRetenido filas;            // every voucher, in the procedure's order
    TotalesLiquidacion totales;         // over every voucher (column indexes are CeldasRetenidas')
    std::map<QString, Importe> sumasT;  // each "T_" column's sum, by its upper-case name
    std::optional<CifrasGrabadas> grabadas;

    bool Grabada() const { return !cabecera.numero.isEmpty(); }
    int Comprobantes() const { return filas.CantidadFilas(); }
    // The totals block's figures as the vouchers give them today.
    CifrasLiquidacion Actuales() const { return CifrasDe(totales, Comprobantes()); }
    // Whether the recorded figures exist and differ from today's.
    bool CifrasCambiaron() const { return grabadas && !(grabadas->cifras == Actuales()); }
    // "0001 CASA CENTRAL" (the code alone when the description is unknown).
    QString UnidadConNombre() const;

    // Works the totals out from `filas` (after they were read or replaced).
    void Totalizar(const Regional& regional, const FormKit& fk);
};

}  // namespace corvan
