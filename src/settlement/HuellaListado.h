#pragma once
// What a listing of a settlement showed, in a form that recording can check
// and keep: the keys of the vouchers the voucher procedure returned and the
// figures of the totals block worked out from them. No widget is involved, so
// any program that lists a unit through the procedure (the settlement screen,
// a program that settles every unit) fills it the same way:
//
//   Recordset rs;  // "exec TQ_TAREAS_ENCOMIENDAS ..." with settlement '0'
//   g.Datos().AbrirConsulta(SentenciaProcedimiento(desde, hasta, unidad4, "0"), rs, nullptr, 0, 1);
//   ResultadoRetenido filas;
//   filas.Cargar(rs);
//   EntradaGrabacion e{numero, unidad4, desde, hasta};
//   e.huella = HuellaDe(filas, unidad4, g.RegionalUsuario(), g.Formularios());
//   GrabarLiquidacion(g, e);  // Cambiada when the vouchers changed meanwhile
//
// The figures are the ones the screen's totals block shows (CalcularTotales
// over every held row), so a recording that passes the check keeps exactly
// the block the operator saw.

#include "FormKit.h"
#include "Importe.h"
#include "Regional.h"
#include "ResultadoRetenido.h"
#include "TotalesLiquidacion.h"

#include <QString>
#include <vector>

namespace corvan {

// The figures of a settlement's totals block.
struct CifrasLiquidacion {
    qint64 comprobantes = 0;  // rows the procedure returned
    Importe neto, iva, total;  // the totals row's NETO, IVA, TOTAL
    Importe cuentaCorriente;   // "TOTAL CTA.CTE"
    Importe pagoDestino;       // "TOTAL PAGO DEST."
    Importe cobrado;           // "TOTAL COBRADO"
    Importe comision;          // "TOTAL COMISIONES"
    Importe aRendir;           // the final "TOTAL A RENDIR"
    bool operator==(const CifrasLiquidacion&) const = default;
};

// The block's figures from the sums and the number of vouchers.
CifrasLiquidacion CifrasDe(const TotalesLiquidacion& t, qint64 comprobantes);

// The fingerprint of a listing.
struct HuellaListado {
    // One key per returned row, "TC" + '/' + "IDCOMPROBANTE" (both trimmed,
    // upper case), sorted; a voucher listed twice appears twice.
    std::vector<QString> claves;
    CifrasLiquidacion cifras;
    bool operator==(const HuellaListado&) const = default;
};

// The fingerprint of the procedure's rows as held (every row, whatever
// filter or order a grid applied to them). `unidad4` is the unit as given to
// the procedure (four characters): the rows' UNEGOCIO is compared with it for
// the amounts paid at destination. Amounts are read exactly (through the
// regional settings' plain number text and fk.ValorNumerico, as the screen
// reads them).
HuellaListado HuellaDe(const ResultadoRetenido& filas, const QString& unidad4, const Regional& regional,
                       const FormKit& fk);

}  // namespace corvan
