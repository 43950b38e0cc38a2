/*
 * Writes one line to the error log for a failure the program passes over without a dialog, hiding
 * the password in its text and stamping it with the program's clock.
 */
#include "AnotarError.h"

#include "AjustesDatos.h"
#include "ModGlobal.h"

#include <QFile>

namespace corvan {

void AnotarErrorIgnorado(ModGlobal& g, const ErrorPrograma& error, const QString& rutina) {
    if (error.numero == 0) return;
    QFile log(g.CarpetaLog() + QStringLiteral("TQERR.LOG"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append)) return;

    const QString mensaje = OcultarClaves(QStringLiteral("Ha ocurrido el Siguiente Error (") +
                                              QString::number(error.numero) + QStringLiteral(") ") +
                                              error.descripcion.trimmed(),
                                          g.Datos().Password());
    const QDateTime ahora = g.Ahora();
    const QString linea = ahora.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') +
                          ahora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") +
                          (QStringLiteral(" - ") + rutina.trimmed()).trimmed() + QStringLiteral(" Mensaje ") +
                          mensaje.trimmed() + QStringLiteral(" Respondió : Ignorar\r\n");
    // toLatin1 turns characters outside Latin-1 into '?'.
    log.write(linea.toLatin1());
}

}  // namespace corvan
