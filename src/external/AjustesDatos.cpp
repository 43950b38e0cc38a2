/*
 * Builds the data layer's settings in layers: built-in defaults, then the [DataAccess] group of
 * corvan-datos.ini in the program folder, then any non-empty CORVAN_* environment variables, each
 * layer overriding the one before. It also resolves the data folder in use and masks passwords in
 * text meant for display or logs.
 */
#include "AjustesDatos.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace corvan {

AjustesDatos AjustesDatos::Leer(const QString& carpetaPrograma) {
    AjustesDatos a;
    if (!carpetaPrograma.isEmpty()) {
        const QString ini = QDir(carpetaPrograma).filePath(QStringLiteral("corvan-datos.ini"));
        // A missing INI file is not an error, so the defaults stand. Each key is read with the
        // current value as its fallback, so an absent key keeps the default.
        if (QFile::exists(ini)) {
            QSettings s(ini, QSettings::IniFormat);
            s.beginGroup(QStringLiteral("DataAccess"));
            a.proveedor = s.value(QStringLiteral("Proveedor"), a.proveedor).toString();
            a.carpetaDatos = s.value(QStringLiteral("CarpetaDatos"), a.carpetaDatos).toString();
            a.baseDefecto = s.value(QStringLiteral("BaseDefecto"), a.baseDefecto).toString();
            a.esperaBloqueoMs = s.value(QStringLiteral("EsperaBloqueoMs"), a.esperaBloqueoMs).toInt();
        }
    }
    // Only a non-empty variable overrides. An empty or unset one leaves the INI or default value
    // in place.
    auto env = [](const char* nombre, QString* destino) {
        const QString v = qEnvironmentVariable(nombre);
        if (!v.isEmpty()) *destino = v;
    };
    env("CORVAN_PROVEEDOR", &a.proveedor);
    env("CORVAN_DATOS", &a.carpetaDatos);
    env("CORVAN_BASE", &a.baseDefecto);
    const QString espera = qEnvironmentVariable("CORVAN_ESPERA_BLOQUEO_MS");
    // toInt gives 0 for text that is not a number, so a value like "abc" sets the lock wait to 0
    // instead of keeping the earlier value.
    if (!espera.isEmpty()) a.esperaBloqueoMs = espera.toInt();
    return a;
}

QString AjustesDatos::CarpetaDatosEfectiva() const {
    if (!carpetaDatos.trimmed().isEmpty()) return carpetaDatos.trimmed();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // With no folder configured, the result is the platform's generic data location plus "corvan".
    // When the platform reports no such location, it is the home folder plus "corvan".
    return QDir(base.isEmpty() ? QDir::homePath() : base).filePath(QStringLiteral("corvan"));
}

QString OcultarClaves(const QString& texto, const QString& password) {
    QString r = texto;
    // Group 1 keeps the key and its '=' (any case, spaces allowed). Group 2 is either a quoted
    // value or the run of characters up to the next ';' or whitespace. Example: "User=u;Pwd =
    // 'a;b';Server=x" becomes "User=u;Pwd = ****;Server=x".
    static const QRegularExpression clave(QStringLiteral("((?:password|pwd)\\s*=\\s*)('[^']*'|[^;\\s]*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    r.replace(clave, QStringLiteral("\\1****"));
    // The literal replacement also catches the password where it appears outside a key=value pair,
    // such as inside an engine message.
    if (!password.isEmpty() && password != QLatin1String("****")) r.replace(password, QStringLiteral("****"));
    return r;
}

}  // namespace corvan
