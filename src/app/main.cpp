// corvan: the settlement program. Starts the session on the main connection
// (command line, settings, configuration, access log) and shows the
// settlement screen; when the main connection cannot be opened it ends with
// exit code 1 before showing anything.
//
// SIGINT and SIGTERM close the screen as its own close button does, so the
// access log gets its exit time also when the program runs without a window
// (QT_QPA_PLATFORM=offscreen) and is stopped with Ctrl-C.

#include "FrmCorvan.h"
#include "ModGlobal.h"
#include "OperadorQt.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int tuberiaSenales[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the pipe; the event loop
// does the rest.
void AlRecibirSenal(int) {
    const char uno = 1;
    [[maybe_unused]] const auto escrito = ::write(tuberiaSenales[0], &uno, 1);
}

// Closes `pantalla` when SIGINT or SIGTERM arrives.
void CerrarConSenales(QWidget* pantalla) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, tuberiaSenales) != 0) return;
    auto* aviso = new QSocketNotifier(tuberiaSenales[1], QSocketNotifier::Read, pantalla);
    QObject::connect(aviso, &QSocketNotifier::activated, pantalla, [pantalla] {
        char byte = 0;
        [[maybe_unused]] const auto leido = ::read(tuberiaSenales[1], &byte, 1);
        pantalla->close();
    });
    struct sigaction accion = {};
    accion.sa_handler = AlRecibirSenal;
    sigemptyset(&accion.sa_mask);
    accion.sa_flags = SA_RESTART;
    sigaction(SIGINT, &accion, nullptr);
    sigaction(SIGTERM, &accion, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvan"));
    QApplication::setApplicationVersion(QStringLiteral(CORVAN_VERSION));

    corvan::OperadorQt operador;
    corvan::ModGlobal g(corvan::EntornoPrograma::DelProceso(), &operador);
    corvan::FrmCorvan pantalla(g);
    operador.FijarPadre(&pantalla);

    if (pantalla.Cargar() == corvan::ModGlobal::ResultadoInicio::Terminar) return 1;
    CerrarConSenales(&pantalla);
    pantalla.show();
    return app.exec();
}
