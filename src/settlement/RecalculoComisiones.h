#pragma once
// The recalculation of agency commissions: for a business unit and a period,
// the issuing unit's commission (ComOrig) of every task line of its own
// vouchers, then the delivering unit's commission (ComDest) of every task line
// of other units' vouchers it delivered. A settlement records money already
// handed over: the lines of vouchers already settled in a phase's column
// keep the commission they were settled with. The lines are written in batches
// with the effect of one UPDATE per task line.

#include "ModGlobal.h"

#include <QString>
#include <functional>

namespace corvan {

struct EntradaRecalculo {
    bool liquidacionExistente = false;  // a recorded settlement is shown
    // The screen's trimmed field texts; unidad as typed (the operation pads it
    // with RellenarCeros(…, 4)). An empty date takes the listing's default:
    // from 01/01/2000, up to the server's date.
    QString fechaDesde, fechaHasta, unidad;
};

struct ResultadoRecalculo {
    enum class Estado {
        Completo,
        Rechazado,  // a recorded settlement is shown: nothing done, the refusal shown
        SinUnidad,  // the unit is empty: "Debe Informar el código de Unidad de Negocio" shown
        ErrorBase,  // an update was refused: the run stopped after the message; lines written keep their values
        Abortado    // a read failed and the operator left through the error dialog
    };
    Estado estado = Estado::Completo;
    // The values the screen stores (all but Rechazado): the period
    // recalculated (defaults applied), the unit padded to four.
    QString fechaDesde, fechaHasta, unidadNegocio;
    qint64 lineasOrigen = 0, lineasDestino = 0;  // task lines written in each phase
    // Task lines of the period left as they were settled: the unit's own
    // vouchers already in a settlement of the unit (RETGAN_NRO), and the
    // vouchers it delivered already in one of its delivery settlements
    // (RETGAN_NRO_DEST).
    qint64 lineasLiquidadas = 0;
};

// The whole operation, messages included ("No se puede recalcular las
// comisiones ya liquidadas" …); estado(texto) writes the status-bar message
// (" " clears it); the busy pointer via g.Formularios().CursorEspera.
//
// The updates run inside transactions committed every kLineasPorTransaccion
// lines, each transaction's lines sent together; pending events run, and the status message is written, once every
// kLineasPorAviso lines or kMilisegundosPorAviso milliseconds, whichever comes
// first (and for the first line). When an update is refused the run stops
// with the "NO SE PUEDE COMPLETAR EL PROCESO…" message; every line before the
// refused one stays written.
// Each commit waits for the disk (a PostgreSQL commit costs several
// milliseconds): a few thousand lines per transaction keep that wait small
// beside the writing, while a transaction still holds its lines' locks for
// only some tens of milliseconds.
inline constexpr int kLineasPorTransaccion = 5000;
inline constexpr int kLineasPorAviso = 100;
inline constexpr int kMilisegundosPorAviso = 50;

ResultadoRecalculo RecalcularComisiones(ModGlobal& g, const EntradaRecalculo& e,
                                        const std::function<void(const QString&)>& estado);

}  // namespace corvan
