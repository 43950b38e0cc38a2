// corvan-iconos: draws the toolbar's five icon strips and writes them into
// the folder given as the only argument (the folder of the program's
// executables), creating it when needed.
//
//   corvan-iconos CARPETA [LADO]
//
// LADO is the side of one icon in pixels (32 by default).

#include "DibujoIconos.h"

#include <QDir>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "uso: corvan-iconos CARPETA [LADO]\n");
        return 2;
    }
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    int lado = 32;
    if (argc == 3) {
        bool ok = false;
        lado = QString::fromLocal8Bit(argv[2]).toInt(&ok);
        if (!ok || lado < 8 || lado > 256) {
            std::fprintf(stderr, "corvan-iconos: lado no valido: %s\n", argv[2]);
            return 2;
        }
    }
    if (!QDir().mkpath(carpeta)) {
        std::fprintf(stderr, "corvan-iconos: no se pudo crear la carpeta %s\n", argv[1]);
        return 1;
    }
    const QDir dir(carpeta);
    for (const auto& tira : corvan::iconos::Tiras()) {
        const QString ruta = dir.filePath(tira.archivo);
        if (!corvan::iconos::GuardarBmpConAlfa(corvan::iconos::DibujarTira(tira.estilo, lado), ruta)) {
            std::fprintf(stderr, "corvan-iconos: no se pudo escribir %s\n", qPrintable(ruta));
            return 1;
        }
    }
    return 0;
}
