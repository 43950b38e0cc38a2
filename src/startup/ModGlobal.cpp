/*
 * Gathers what the running process supplies (program folder, executable name, joined arguments,
 * environment password, version numbers, data settings, an event pump) and builds the program-wide
 * object from it. `CredencialesEstadisticas::Leer` starts from the built-in login, lets the INI
 * file's [Estadisticas] section replace it, then lets the environment variables replace that. The
 * constructor hands the operator, settings and clock to the components.
 */
#include "ModGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace corvan {

namespace {

// The folder of the program's own files (the toolbar's icon strips, the
// settings file): beside the executable in a build tree; installed, the
// executables are in <prefix>/bin and the files in <prefix>/share/corvan.
QString CarpetaDelPrograma(bool* instalado) {
    const QString ejecutable = QCoreApplication::applicationDirPath();
    // This file marks the program folder: the executable's own folder is tried first, then the
    // share folder; when neither holds it, the executable's folder is returned with instalado
    // false.
    const QString marca = QStringLiteral("ABM2021.bmp");
    *instalado = false;
    if (QFileInfo::exists(QDir(ejecutable).filePath(marca))) return ejecutable;
    const QString compartida = QDir::cleanPath(ejecutable + QStringLiteral("/../share/corvan"));
    if (QFileInfo::exists(QDir(compartida).filePath(marca))) {
        *instalado = true;
        return compartida;
    }
    return ejecutable;
}

}  // namespace

EntornoPrograma EntornoPrograma::DelProceso() {
    EntornoPrograma e;
    e.carpetaPrograma = CarpetaDelPrograma(&e.instalado);
    e.nombrePrograma = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // mid(1) drops the program name; joining by blanks loses the quoting, so arguments "a b" and
    // "c" give the same "a b c" as three separate ones.
    e.lineaComandos = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    e.passwordEntorno = qEnvironmentVariable("CORVAN_PASSWORD");
    // A missing or non-numeric part reads 0: version "2.3" gives 2, 3, 0, and an empty version
    // gives 0.0.0, not the struct's 1.0.0.
    const QStringList version = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    e.versionMayor = version.value(0).toInt();
    e.versionMenor = version.value(1).toInt();
    e.versionRevision = version.value(2).toInt();
    e.ajustesDatos = AjustesDatos::Leer(e.carpetaPrograma);
    e.procesarEventos = [] {
        // Skipped when no application object exists, as in a test without one.
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    };
    return e;
}

CredencialesEstadisticas CredencialesEstadisticas::Leer(const QString& carpetaPrograma) {
    CredencialesEstadisticas c;
    if (!carpetaPrograma.isEmpty()) {
        const QString ini = QDir(carpetaPrograma).filePath(QStringLiteral("corvan-datos.ini"));
        if (QFileInfo::exists(ini)) {
            QSettings s(ini, QSettings::IniFormat);
            s.beginGroup(QStringLiteral("Estadisticas"));
            // Each key falls back to the value already held, so a missing key keeps the default.
            c.base = s.value(QStringLiteral("Base"), c.base).toString();
            c.usuario = s.value(QStringLiteral("Usuario"), c.usuario).toString();
            c.password = s.value(QStringLiteral("Password"), c.password).toString();
        }
    }
    // A variable that is set, even to an empty value, replaces the file's value.
    if (qEnvironmentVariableIsSet("CORVAN_ESTADISTICAS_BASE"))
        c.base = qEnvironmentVariable("CORVAN_ESTADISTICAS_BASE");
    if (qEnvironmentVariableIsSet("CORVAN_ESTADISTICAS_USUARIO"))
        c.usuario = qEnvironmentVariable("CORVAN_ESTADISTICAS_USUARIO");
    if (qEnvironmentVariableIsSet("CORVAN_ESTADISTICAS_PASSWORD"))
        c.password = qEnvironmentVariable("CORVAN_ESTADISTICAS_PASSWORD");
    return c;
}

// entorno_ is declared first, so the later initializers read the moved-in copy, not the moved-from
// argument.
ModGlobal::ModGlobal(EntornoPrograma entorno, Operador* operador)
    : entorno_(std::move(entorno)),
      operador_(operador),
      ini_(entorno_.carpetaPrograma),
      formKit_(operador, &regional_, entorno_.ajustesPantallas),
      loginEstadisticas_(CredencialesEstadisticas::Leer(entorno_.carpetaPrograma)),
      datos_(operador, entorno_.ajustesDatos),
      estadisticas_(operador, entorno_.ajustesDatos) {
    formKit_.FijarUsuarioEstacion(sistema_.UsuarioWindows());
    // Only a given clock is passed on; otherwise both connections keep their own.
    if (entorno_.reloj) {
        datos_.FijarReloj(entorno_.reloj);
        estadisticas_.FijarReloj(entorno_.reloj);
    }
}

ModGlobal::~ModGlobal() = default;

QDateTime ModGlobal::Ahora() const {
    return entorno_.reloj ? entorno_.reloj() : QDateTime::currentDateTime();
}

void ModGlobal::ProcesarEventos() {
    if (entorno_.procesarEventos) entorno_.procesarEventos();
}

}  // namespace corvan
