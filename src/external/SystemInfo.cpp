#include "SystemInfo.h"

#include <QDir>
#include <QSysInfo>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace corvan {

namespace {

QString UsuarioDelSistema() {
    // The environment first, as the session sets it; the account database
    // only when the process runs without one (a service, a bare container).
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        const QString v = qEnvironmentVariable(variable).trimmed();
        if (!v.isEmpty()) return v;
    }
#ifdef Q_OS_UNIX
    if (const passwd* cuenta = getpwuid(geteuid()); cuenta && cuenta->pw_name)
        return QString::fromLocal8Bit(cuenta->pw_name);
#endif
    return {};
}

QString SinSeparadorFinal(QString carpeta) {
    carpeta = QDir::toNativeSeparators(carpeta);
    // The root keeps its separator: without it the path would name nothing.
    while (carpeta.size() > 1 && carpeta.endsWith(QDir::separator())) carpeta.chop(1);
    return carpeta;
}

}  // namespace

SystemInfo::SystemInfo()
    : maquina_(QSysInfo::machineHostName()),
      usuario_(UsuarioDelSistema()),
      temporal_(SinSeparadorFinal(QDir::tempPath())) {}

}  // namespace corvan
