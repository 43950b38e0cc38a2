#pragma once
// What a listed settlement must show, worked out with plain SQL over the
// vouchers (never by the program's code), and the screen's totals block read
// back by hand, for the settlement screen's tests.

#include "EscenaPantalla.h"
#include "Importe.h"

#include <QString>
#include <map>

namespace corvan::prueba {

// What a settlement of a unit being prepared for a period covers and adds up to.
struct Bloque {
    qint64 comprobantes = 0;
    Importe total, cuentaCorriente, pagoDestino, comision;
    Importe Cobrado() const {
        const Importe c = total - cuentaCorriente - pagoDestino;
        return c < Importe() ? Importe() : c;
    }
};

// The vouchers of `unidad` a settlement being prepared for [desde, hasta]
// (ISO dates) covers, as an SQL condition on V_MV_CPTE c.
QString CondicionListado(const QString& unidad, const QString& desde, const QString& hasta);

// The block of such a settlement; the commissions by the formula over the
// task kinds (as the recalculation before the listing writes them).
Bloque Esperado(DataAccess& da, const QString& unidad, const QString& desde, const QString& hasta);

// An amount as the grid shows it ("1.234,5", "1234,50" or "-3"), read by hand.
Importe Monto(const QString& texto);

// The summary block under the totals row: label -> amount, the final
// "TOTAL A RENDIR" under the key "A RENDIR FINAL".
std::map<QString, Importe> Resumen(FrmCorvan& frm);

// The screen's summary block (its six amounts) against the expected one, to
// the cent.
void MismoBloque(FrmCorvan& frm, const Bloque& b);

}  // namespace corvan::prueba
