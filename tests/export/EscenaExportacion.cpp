/*
 * Sets up each export test's scene: the export variable points at a fresh temporary folder, the
 * program connects only when given a database, and the exporter's opener records paths and answers
 * abridorResponde.
 */
#include "EscenaExportacion.h"

#include <gtest/gtest.h>

#include <QDir>

namespace corvan::prueba {

EscenaExportacion::EscenaExportacion(const BaseDePrueba* base) : programa_(base) {
    EXPECT_TRUE(carpeta_.isValid());
    entorno_.Fijar("CORVAN_CARPETA_EXPORTACION", carpeta_.path());
    if (base) programa_.Conectar();
    exportar_ = std::make_unique<ModExportarExcel>(programa_.g());
    exportar_->FijarAbridor([this](const QString& ruta) {
        abiertos << ruta;
        return abridorResponde;
    });
}

QStringList EscenaExportacion::Archivos() const {
    return QDir(carpeta_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace corvan::prueba
