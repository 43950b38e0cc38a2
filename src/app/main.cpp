// corvan: the settlement program. Starts the session on the main connection
// (command line, settings, configuration, access log) and shows the
// settlement screen. When the main connection cannot be opened it says why
// on standard error, and in a message box when there is a screen to show it
// on, and ends with exit code 1 before showing anything else.
//
// SIGINT and SIGTERM close the screen as its own close button does, so the
// access log gets its exit time also when the program runs without a window
// (QT_QPA_PLATFORM=offscreen) and is stopped with Ctrl-C; then they end every
// event loop, so a message box or prompt that is open does not keep the
// program alive.

#include "FrmCorvan.h"
#include "LineaComandos.h"
#include "ModGlobal.h"
#include "OperadorQt.h"
#include "SoloLectura.h"
#include "frmPlanillaDatos.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <vector>
#include <cstdio>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int tuberiaSenales[2] = {-1, -1};
// A signal came before the main loop ran: main must not start it.
bool terminacionPedida = false;

// Only async-signal-safe work here: one byte into the pipe; the event loop
// does the rest.
void AlRecibirSenal(int) {
    const char uno = 1;
    [[maybe_unused]] const auto escrito = ::write(tuberiaSenales[0], &uno, 1);
}

// From now on SIGINT and SIGTERM close `pantalla` (once it is shown) and
// quit the application, whatever event loop is running.
void TerminarConSenales(QApplication& app, QWidget* pantalla) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, tuberiaSenales) != 0) return;
    auto* aviso = new QSocketNotifier(tuberiaSenales[1], QSocketNotifier::Read, &app);
    QObject::connect(aviso, &QSocketNotifier::activated, &app, [pantalla = QPointer<QWidget>(pantalla)] {
        char byte = 0;
        [[maybe_unused]] const auto leido = ::read(tuberiaSenales[1], &byte, 1);
        terminacionPedida = true;
        if (pantalla && pantalla->isVisible()) pantalla->close();
        // Ends the main loop and every nested one (a modal dialog's); loops
        // started after this return at once.
        QCoreApplication::exit(0);
    });
    struct sigaction accion = {};
    accion.sa_handler = AlRecibirSenal;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    sigaction(SIGINT, &accion, nullptr);
    sigaction(SIGTERM, &accion, nullptr);
}

// Covers the "@Password" values of the arguments with "*" once they have
// been read, so that the process list (ps, /proc/<pid>/cmdline) no longer
// shows them for the rest of the program's life. A value is covered up to
// the next key of the line (or the argument's end), not only up to its
// first ";": a password holding ";" is read only in part, but all of it is
// the operator's secret.
void TaparPassword(int argc, char** argv) {
    static const char kClave[] = "@password";
    const size_t largoClave = sizeof kClave - 1;
    std::vector<QByteArray> otras;
    for (const QString& c : corvan::ClavesLineaComandos())
        if (c.compare(QLatin1String(kClave), Qt::CaseInsensitive) != 0) otras.push_back(c.toLatin1());
    const auto esOtraClave = [&otras](const char* p) {
        for (const QByteArray& c : otras)
            if (::strncasecmp(p, c.constData(), static_cast<size_t>(c.size())) == 0) return true;
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        for (char* p = argv[i]; *p; ++p) {
            if (::strncasecmp(p, kClave, largoClave) != 0) continue;
            p += largoClave;
            if (*p == '=') ++p;
            char* fin = p;
            while (*fin && !esOtraClave(fin)) ++fin;
            // The ";" that closes the value stays, as the line was written.
            char* tapado = fin;
            if (tapado > p && tapado[-1] == ';') --tapado;
            for (char* q = p; q < tapado; ++q) *q = '*';
            if (!*fin) break;
            p = fin - 1;  // the next key is read from its "@"
        }
    }
}

// A platform that shows nothing (tests, a service) gets no message box.
bool HayPantalla() {
    const QString plataforma = QGuiApplication::platformName();
    return plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal");
}

// The datasheet as the main screen; 1 when its statement file cannot be
// used (said on standard error, and in a message box when there is a screen).
int AbrirPlanilla(QApplication& app, corvan::ModGlobal& g, corvan::OperadorQt& operador,
                  corvan::FrmCorvan& pantalla) {
    const corvan::ConsultaPlanillaArchivo consulta =
        corvan::LeerConsultaPlanilla(qEnvironmentVariable("CORVAN_PLANILLA_SQL"));
    if (!consulta.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", consulta.error.toLocal8Bit().constData());
        std::fflush(stderr);
        if (HayPantalla()) {
            operador.FijarPadre(nullptr);
            operador.Mensaje(QStringLiteral("Corvan"), consulta.error, corvan::IconoMensaje::Critico,
                             corvan::BotonesMensaje::Aceptar);
        }
        pantalla.close();
        return 1;
    }
    int codigo = 0;
    {
        // The file's statement only reads: the engine refuses any write
        // while the datasheet is open.
        const corvan::ConexionSoloLectura soloLectura(g.Datos());
        if (!soloLectura.Activa()) {
            const QString error =
                QStringLiteral("No se pudo abrir la planilla: la conexión no admite el modo de solo lectura (%1).")
                    .arg(soloLectura.Error());
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            std::fflush(stderr);
            pantalla.close();
            return 1;
        }
        corvan::frmPlanillaDatos planilla(g);
        planilla.ConsultaPlanilla = consulta.sql;
        planilla.ClavePlanilla = consulta.clave;
        operador.FijarPadre(&planilla);
        TerminarConSenales(app, &planilla);
        planilla.show();
        codigo = terminacionPedida ? 0 : app.exec();
        operador.FijarPadre(nullptr);
    }
    pantalla.close();
    return codigo;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvan"));
    QApplication::setApplicationVersion(QStringLiteral(CORVAN_VERSION));
    // The standard dialogs (print preview, printing, files, the message
    // boxes' buttons) in Spanish, from Qt's own translations.
    QTranslator traduccionQt;
    if (traduccionQt.load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduccionQt);

    corvan::OperadorQt operador;
    corvan::ModGlobal g(corvan::EntornoPrograma::DelProceso(), &operador);
    TaparPassword(argc, argv);
    corvan::FrmCorvan pantalla(g);
    operador.FijarPadre(&pantalla);
    TerminarConSenales(app, &pantalla);

    if (pantalla.Cargar() == corvan::ModGlobal::ResultadoInicio::Terminar) {
        const QString motivo = g.FalloConexion();
        std::fprintf(stderr, "%s\n", motivo.toLocal8Bit().constData());
        std::fflush(stderr);
        if (HayPantalla()) {
            operador.FijarPadre(nullptr);
            operador.Mensaje(QStringLiteral("Corvan"), motivo, corvan::IconoMensaje::Critico,
                             corvan::BotonesMensaje::Aceptar);
        }
        return 1;
    }
    if (terminacionPedida) {
        // Start-up was stopped by a signal: leave as the close button would.
        g.CerrarSesion();
        return 0;
    }
    // "@Menu=PLANILLA" opens the datasheet as the program's screen, on the
    // statement file that CORVAN_PLANILLA_SQL names; the settlement screen
    // stays hidden and is closed last, so the access log gets its exit time.
    const corvan::ParametrosLinea linea = corvan::LeerLineaComandos(g.Entorno().lineaComandos);
    if (linea.menu.trimmed().compare(QLatin1String("PLANILLA"), Qt::CaseInsensitive) == 0)
        return AbrirPlanilla(app, g, operador, pantalla);
    pantalla.show();
    return app.exec();
}
