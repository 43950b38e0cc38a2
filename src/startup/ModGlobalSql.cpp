// SQL builders and the routines around them: the Oracle rewrite, the
// column/value list and the statements built from it, the script runner, the
// money format, the server's date, the file test and the pause.

#include "DialectoOracle.h"
#include "ModGlobal.h"
#include "TiposAdo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace corvan {

namespace {

const QString kCr = QStringLiteral("\r");

std::optional<QString> RenglonesDeError(const Errores& errores) {
    if (errores.Count() == 0) return std::nullopt;
    // With several errors the last one is the engine's closing notice, not
    // part of the failure.
    const int usados = errores.Count() > 1 ? errores.Count() - 1 : 1;
    QString mensaje;
    for (int i = 0; i < usados; ++i) {
        const ErrorAdo e = errores.Item(i);
        mensaje += QString::number(e.NativeError) + QStringLiteral(" : ") + e.Description + QStringLiteral("\r\n");
    }
    return mensaje;
}

// Undoes whatever the script left pending. The ROLLBACK's own failure is of no
// consequence when there is nothing left to undo (the BEGIN itself failed, or
// the engine already ended the transaction), so it is not reported.
void DeshacerPendiente(DataAccess& da) { da.Ejecutar(QStringLiteral("ROLLBACK TRANSACTION")); }

}  // namespace

std::optional<QString> AdaptarParaOracle(const QString& texto) {
    if (FormKit::ContarPalabras(texto) < 2) {
        if (texto.trimmed().compare(QLatin1String("LEN"), Qt::CaseInsensitive) == 0) return QStringLiteral("LENGTH");
        return texto;
    }
    if (!texto.contains(QLatin1String("top "), Qt::CaseInsensitive)) return texto;
    const int p = texto.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    const int asterisco = texto.indexOf(QLatin1Char('*'), p);
    if (asterisco < 0) return std::nullopt;
    return texto.left(p) + QStringLiteral(" * ") + texto.mid(asterisco + 1) + QStringLiteral(" WHERE ROWNUM <= ") +
           texto.mid(p + 3, asterisco - (p + 3));
}

QString ModGlobal::AdaptarDialecto(const QString& texto) {
    if (!datos_.CadenaConexion().contains(QLatin1String("oracle"), Qt::CaseInsensitive)) return texto;
    // A TOP statement without "*" cannot be rewritten; it goes as written and
    // the engine reports it.
    return AdaptarParaOracle(texto).value_or(texto);
}

void ModGlobal::AgregarCampo(const QString& columna, const QString& valor, const QString& tipo, bool primero) {
    if (primero) listaCampos_.clear();
    QString limpio = valor;
    limpio.remove(QLatin1Char('\''));
    const QString literal = limpio.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("Null")
                                : DataAccess::ValorSQL(Valor(limpio), tipo);
    listaCampos_.append({columna, literal});
}

void ModGlobal::ArmarSentencia(const QString& tabla, bool esUpdate, const QString& condicion, bool conservar) {
    QString sentencia;
    if (esUpdate) {
        QStringList pares;
        for (const Campo& c : listaCampos_) pares << c.columna + QStringLiteral(" = ") + c.literal;
        QString donde = condicion;
        if (!donde.contains(QLatin1String("WHERE"), Qt::CaseInsensitive)) donde = QStringLiteral(" WHERE ") + donde;
        sentencia = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + pares.join(QLatin1Char(',')) +
                    QLatin1Char(' ') + donde;
    } else {
        QStringList columnas, literales;
        for (const Campo& c : listaCampos_) {
            columnas << c.columna;
            literales << c.literal;
        }
        sentencia = QStringLiteral("INSERT INTO ") + tabla + QLatin1Char(' ') + QLatin1Char('(') +
                    columnas.join(QLatin1Char(',')) + QLatin1Char(')') + QStringLiteral(" VALUES (") +
                    literales.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    ListaSentencias << sentencia << QString();
    if (!conservar) listaCampos_.clear();
}

void ModGlobal::GActualizarDatoScript(const QStringList& script, const std::function<void()>& antesDeConfirmar) {
    QString unido;
    for (const QString& s : script)
        if (!s.trimmed().isEmpty()) unido += kCr + s;
    if (unido.isEmpty()) return;
    const QString enviado = QStringLiteral("BEGIN TRANSACTION ") + kCr + kCr + unido + kCr;

    // The data layer never throws: the steps that can fail report it by their
    // result. The script's own failure is handled as it always was (roll back,
    // AUX_ERR row, one message box). Of the steps after it, the ROLLBACK's
    // failure is ignored (see DeshacerPendiente) and GrabaAuxErr swallows its
    // own; the one step left that can fail is the COMMIT (a deferred
    // constraint, a serialization failure, a lost connection). Its failure goes
    // to MensajeError. Whatever the engine still holds is rolled back before
    // the dialog opens, so that no other workstation waits on our locks while
    // the operator reads it; hence retry runs the whole script again (its
    // failing step, the COMMIT, needs the script's work in front of it),
    // ignore goes on with what a failed script gets next (its AUX_ERR row) and
    // abort leaves at once.
    for (;;) {
        datos_.Ejecutar(enviado);
        Errores& errores = datos_.Conexion()->Errors();
        if (const auto renglones = RenglonesDeError(errores)) {
            const long numero = errores.Item(0).NativeError;
            const QString mensaje = OcultarClaves(*renglones, datos_.Password());
            errores.Clear();
            DeshacerPendiente(datos_);
            GrabaAuxErr(enviado, numero, mensaje);
            if (!mensaje.trimmed().isEmpty())
                operador().Mensaje(QStringLiteral("Aviso al Operador!"), mensaje, IconoMensaje::Critico,
                                   BotonesMensaje::Aceptar);
            return;
        }

        if (antesDeConfirmar) antesDeConfirmar();
        if (datos_.Ejecutar(QStringLiteral("COMMIT TRANSACTION"))) return;

        const ErrorAdo fallo = datos_.UltimoError();
        const QString mensaje =
            OcultarClaves(RenglonesDeError(datos_.Conexion()->Errors()).value_or(QString()), datos_.Password());
        DeshacerPendiente(datos_);
        const int respuesta = MensajeError(ErrorPrograma::DeAdo(fallo), QStringLiteral("GActualizarDatoScript"));
        if (respuesta == Respuesta::Reintentar) continue;
        if (respuesta == Respuesta::Ignorar) GrabaAuxErr(enviado, fallo.NativeError, mensaje);
        return;
    }
}

QString ModGlobal::FmtMoneda(const QString& valor, int decimales, bool conMiles) {
    if (decimales == -3) return valor;
    int d = decimales;
    if (decimales == -1) d = static_cast<int>(formKit_.ValorNumerico(CantidadDecimales).Redondeado(0).ParteEntera());
    if (decimales == 0 || (decimales == -1 && d == 0)) d = regional_.DecimalesMoneda();
    else if (decimales == -2) d = 0;
    // A pattern cannot have fewer than no decimals.
    if (d < 0) d = 0;

    // Amounts hold four decimals; further places of the pattern can only be
    // zeros.
    const int exactos = qMin(d, 4);
    const Importe numero = formKit_.ValorNumerico(valor).Redondeado(exactos);
    QString texto = regional_.FormatearNumero(numero, exactos, conMiles);
    if (d > exactos) texto += QString(d - exactos, QLatin1Char('0'));
    if (d == 0 && (texto.endsWith(QLatin1Char('.')) || texto.endsWith(QLatin1Char(',')))) texto.chop(1);
    return texto;
}

QDateTime ModGlobal::FechaServidor() {
    Recordset rs;
    if (datos_.AbrirConsulta(QStringLiteral("select  getDate() as fecha"), rs, nullptr, ado::adOpenForwardOnly,
                             ado::adLockReadOnly) &&
        !rs.Eof()) {
        const QDateTime d = rs[QStringLiteral("fecha")].ComoFechaHora();
        datos_.CerrarRecordset(rs);
        // Read to the second, as the old "dd/mm/yyyy hh:mm:ss" round trip did.
        if (d.isValid()) return FechaHoraNaive(d.date(), QTime(d.time().hour(), d.time().minute(), d.time().second()));
    }
    datos_.CerrarRecordset(rs);
    if (UtilizarFechaDia) {
        const QString hasta = Cfg(QStringLiteral("FECHAOPERHASTA")).trimmed();
        if (const auto d = regional_.LeerFecha(hasta)) return *d;
        const QDateTime iso = LeerFechaIso(hasta);
        if (iso.isValid()) return iso;
    }
    return Ahora();
}

bool ModGlobal::ExisteArchivo(const QString& ruta) {
    QString limpia = ruta;
    limpia.remove(QLatin1Char('"'));
    if (limpia.isEmpty()) return false;
    QFile f(limpia);
    const bool abierto = f.open(QIODevice::ReadOnly);
    f.close();
    return abierto;
}

void ModGlobal::Esperar(int milisegundos) {
    QElapsedTimer reloj;
    reloj.start();
    for (;;) {
        ProcesarEventos();
        const qint64 restante = milisegundos - reloj.elapsed();
        if (restante <= 0) return;
        // A short nap between rounds, so that waiting does not spin the processor.
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(restante, 5)));
    }
}

}  // namespace corvan
