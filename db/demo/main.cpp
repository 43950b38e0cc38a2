// corvan-demo: creates the suite's databases with demo data (see
// HerramientaDemo.h for the options).

#include "HerramientaDemo.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    QTextStream errores(stderr);
    // mid(1) drops the program's own path, so only the options are scanned and passed on to
    // LeerOpciones.
    QStringList argumentos = app.arguments().mid(1);
    // A help switch anywhere in the arguments wins over every other option and exits with 0.
    if (argumentos.contains(QLatin1String("--ayuda")) || argumentos.contains(QLatin1String("-h")) ||
        argumentos.contains(QLatin1String("--help"))) {
        salida << corvan::demo::AyudaDemo();
        return 0;
    }
    corvan::demo::OpcionesDemo opciones;
    QString error;
    if (!corvan::demo::LeerOpciones(argumentos, &opciones, &error)) {
        errores << "corvan-demo: " << error << "\n\n" << corvan::demo::AyudaDemo();
        // Unreadable options exit with 2 and the help; a failed run exits with 1.
        return 2;
    }
    if (!corvan::demo::EjecutarDemo(opciones, salida, &error)) {
        // Standard output is flushed first, so what the run already printed is written before the
        // error line.
        salida.flush();
        errores << "corvan-demo: " << error << "\n";
        return 1;
    }
    return 0;
}
