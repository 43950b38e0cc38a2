#pragma once
// The statement of a settlement, the page the agency signs: drawn from the
// settlement document (Liquidacion.h), never from what a screen shows, on
// any paged device (a printer, the print preview, a PDF file), A4 landscape.
//
//  - a header with the business's name, "Liquidación de Comisiones N° <n>"
//    (or "Borrador - sin grabar", also written across every page, for a
//    listing not yet recorded), the agency (code and name), the period, and
//    when and by whom it was recorded;
//  - the vouchers as a table in the listing's order (date, type, number,
//    sender, receiver, payment condition, destination unit, TOTAL,
//    COMISION), its header row repeated at the top of every page, the money
//    right-aligned in the operator's regional format;
//  - the totals block with the screen's labels (the recorded figures of a
//    recorded settlement: what was handed over), the amount to hand over in
//    figures and in words, and two signature lines ("Por la agencia", "Por
//    la empresa");
//  - "Página x de y" at the foot of every page.

#include "Liquidacion.h"
#include "Regional.h"

#include <QDateTime>
#include <QString>

class QPagedPaintDevice;

namespace corvan {

class ModGlobal;

// The business's name for the header: the configuration key "EMPRESA"
// (ModGlobal::Cfg); kEmpresaPorDefecto when absent or empty.
inline const QString kEmpresaPorDefecto = QStringLiteral("Corvan - Encomiendas");
QString EmpresaConfigurada(ModGlobal& g);

struct DatosConstancia {
    QString empresa;
    QDateTime emitida;  // printed beside the page numbers
};

// The statement as rich text (the document that is paginated); for a look at
// its contents without painting.
QString HtmlConstancia(const Liquidacion& l, const Regional& regional, const DatosConstancia& d);

// Sets the device to A4 landscape and paints the statement on it, one device
// page after the other. Returns the number of pages; 0 when the device could
// not be painted on.
int ImprimirConstancia(QPagedPaintDevice& dispositivo, const Liquidacion& l, const Regional& regional,
                       const DatosConstancia& d);

// Writes the statement as a PDF file at `ruta`, under a temporary name first
// and renamed into place. False, with the reason in *error, when it could not
// be written (nothing is left at `ruta` then).
bool EscribirConstanciaPdf(const QString& ruta, const Liquidacion& l, const Regional& regional,
                           const DatosConstancia& d, QString* error = nullptr);

// The PDF's file name: "<unit> <name> - Liquidación <n>.pdf", or
// "<unit> <name> - Borrador.pdf" for a listing not yet recorded (made safe
// for a file name).
QString NombreConstanciaPdf(const Liquidacion& l);

}  // namespace corvan
