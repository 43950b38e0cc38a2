#include "ModGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace corvan {

EntornoPrograma EntornoPrograma::DelProceso() {
    EntornoPrograma e;
    e.carpetaPrograma = QCoreApplication::applicationDirPath();
    e.nombrePrograma = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    e.lineaComandos = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    e.passwordEntorno = qEnvironmentVariable("CORVAN_PASSWORD");
    const QStringList version = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    e.versionMayor = version.value(0).toInt();
    e.versionMenor = version.value(1).toInt();
    e.versionRevision = version.value(2).toInt();
    e.ajustesDatos = AjustesDatos::Leer(e.carpetaPrograma);
    e.procesarEventos = [] {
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
            c.base = s.value(QStringLiteral("Base"), c.base).toString();
            c.usuario = s.value(QStringLiteral("Usuario"), c.usuario).toString();
            c.password = s.value(QStringLiteral("Password"), c.password).toString();
        }
    }
    if (qEnvironmentVariableIsSet("CORVAN_ESTADISTICAS_BASE"))
        c.base = qEnvironmentVariable("CORVAN_ESTADISTICAS_BASE");
    if (qEnvironmentVariableIsSet("CORVAN_ESTADISTICAS_USUARIO"))
        c.usuario = qEnvironmentVariable("CORVAN_ESTADISTICAS_USUARIO");
    if (qEnvironmentVariableIsSet("CORVAN_ESTADISTICAS_PASSWORD"))
        c.password = qEnvironmentVariable("CORVAN_ESTADISTICAS_PASSWORD");
    return c;
}

ModGlobal::ModGlobal(EntornoPrograma entorno, Operador* operador)
    : entorno_(std::move(entorno)),
      operador_(operador),
      ini_(entorno_.carpetaPrograma),
      formKit_(operador, &regional_, entorno_.ajustesPantallas),
      loginEstadisticas_(CredencialesEstadisticas::Leer(entorno_.carpetaPrograma)),
      datos_(operador, entorno_.ajustesDatos),
      estadisticas_(operador, entorno_.ajustesDatos) {
    formKit_.FijarUsuarioEstacion(sistema_.UsuarioWindows());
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
