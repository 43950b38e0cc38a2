#pragma once
// What every export test needs: a program around an optional test database,
// an export folder of its own (CORVAN_CARPETA_EXPORTACION), and an opener
// that records what it was asked to open instead of launching anything.

#include "ImpresionQt.h"
#include "LibroLeido.h"
#include "ModExportarExcel.h"
#include "ProgramaDePrueba.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace corvan::prueba {

class EscenaExportacion {
public:
    // base: connected as the main connection when given.
    explicit EscenaExportacion(const BaseDePrueba* base = nullptr);

    ModGlobal& g() { return programa_.g(); }
    OperadorGuionado& operador() { return programa_.operador(); }
    ModExportarExcel& exportar() { return *exportar_; }
    ProgramaDePrueba& programa() { return programa_; }
    VariablesDeEntorno& entorno() { return entorno_; }

    // The export folder and every file in it (hidden ones too), by name.
    QString Carpeta() const { return carpeta_.path(); }
    QStringList Archivos() const;

    // Paths handed to the opener, in order; what the opener answers.
    QStringList abiertos;
    bool abridorResponde = true;

private:
    QTemporaryDir carpeta_;
    VariablesDeEntorno entorno_;
    ProgramaDePrueba programa_;
    std::unique_ptr<ModExportarExcel> exportar_;
};

}  // namespace corvan::prueba
