// Error reporting: the operator's error dialog with its line in TQERR.LOG,
// and the AUX_ERR row of a failed script.

#include "ModGlobal.h"
#include "TiposAdo.h"

#include <QDir>
#include <QFile>

namespace corvan {

namespace {

const QString kArchivoLog = QStringLiteral("TQERR.LOG");

bool TerminaEnSeparador(const QString& carpeta) {
    return carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QDir::separator());
}

QString TextoRespuesta(int respuesta) {
    switch (respuesta) {
        case Respuesta::Reintentar: return QStringLiteral("Reintentar");
        case Respuesta::Ignorar: return QStringLiteral("Ignorar");
        default: return QStringLiteral("Abortar");
    }
}

}  // namespace

QString ModGlobal::CarpetaLog() const {
    // The old rule, kept as it was: "temp" only decides whether "tmp" is read.
    // The names are looked up exactly as written.
    QString carpeta;
    if (!qEnvironmentVariable("temp").isEmpty()) carpeta = qEnvironmentVariable("tmp");
    carpeta = carpeta.trimmed();
    if (carpeta.isEmpty()) carpeta = sistema_.CarpetaTemporal();
    carpeta = FormKit::AgregarBarra(carpeta);
    // With no folder at all the file goes by its bare name (the working
    // folder) rather than into the root.
    if (!carpeta.isEmpty() && !TerminaEnSeparador(carpeta)) carpeta += QDir::separator();
    return carpeta;
}

int ModGlobal::MensajeError(const ErrorPrograma& error, const QString& rutina) {
    // The file is opened before anything else, so that it exists even when
    // there turns out to be nothing to write. A file that cannot be opened
    // only loses the line.
    QFile log(CarpetaLog() + kArchivoLog);
    const bool abierto = log.open(QIODevice::WriteOnly | QIODevice::Append);

    const QString clave = datos_.Password();
    const QString mensaje = OcultarClaves(QStringLiteral("Ha ocurrido el Siguiente Error (") +
                                              QString::number(error.numero) + QStringLiteral(") ") +
                                              error.descripcion.trimmed(),
                                          clave);
    const QString origen = error.origen.isEmpty() ? QStringLiteral("Corvan") : error.origen;
    const QString titulo =
        OcultarClaves(origen + QStringLiteral(" - ") + rutina + QStringLiteral(" Aviso al operador!!! - 2 "), clave);

    if (error.numero == 0) return 0;

    int respuesta =
        operador().Mensaje(titulo, mensaje, IconoMensaje::Critico, BotonesMensaje::AbortarReintentarIgnorar);
    // The dialog offers only these three; anything else (a dialog closed
    // without a choice) counts as abort, so callers never get a fourth code.
    if (respuesta != Respuesta::Reintentar && respuesta != Respuesta::Ignorar) respuesta = Respuesta::Abortar;

    if (abierto) {
        const QDateTime ahora = Ahora();
        const QString linea = ahora.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') +
                              ahora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") +
                              (QStringLiteral(" - ") + rutina.trimmed()).trimmed() + QStringLiteral(" Mensaje ") +
                              mensaje.trimmed() + QStringLiteral(" Respondió : ") + TextoRespuesta(respuesta) +
                              QStringLiteral("\r\n");
        log.write(linea.toLatin1());
    }
    return respuesta;
}

void ModGlobal::GrabaAuxErr(const QString& sql, long numero, const QString& descripcion) {
    // Every failure here is swallowed: a row that cannot be written is lost.
    Recordset rs;
    if (!datos_.AbrirConsulta(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, nullptr,
                              ado::adOpenDynamic, ado::adLockOptimistic)) {
        return;
    }
    if (rs.AddNew()) {
        const QString clave = datos_.Password();
        const auto fijar = [&rs](const char* columna, const Valor& valor) {
            if (corvan::Campo* c = rs.Fields(QString::fromLatin1(columna))) c->SetValue(valor);
        };
        fijar("Proceso", entorno_.nombrePrograma);
        fijar("fecha", regional_.FormatearFecha(Ahora(), FormatoFechaHora));
        fijar("Error", static_cast<qint64>(numero));
        // Masked before it is cut, so that no piece of a secret survives the cut.
        fijar("Descripcion", FormKit::Truncar(OcultarClaves(descripcion, clave), 250));
        fijar("SQL", OcultarClaves(sql, clave));
        fijar("pc", sistema_.NombreMaquina());
        fijar("Usuario", datos_.Usuario());
        if (!rs.Update()) rs.CancelUpdate();
    }
    datos_.CerrarRecordset(rs);
}

}  // namespace corvan
