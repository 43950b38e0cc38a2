#pragma once
// TiraIconos: which icon strip the toolbar uses, and the strip cut into its
// icons.
//
// The strip is chosen by the workstation user's style value in the program's
// INI file: section <USER IN UPPER CASE>Styles, key Styles, default "1".
// The value is compared as exact text: "1" ABM2021B.bmp, "2" ABM2021M.bmp,
// "3" ABM2021V.bmp, "4" ABM2021i.bmp, anything else (" 1", "01", "5", "")
// ABM2021.bmp.

#include "ErrorPrograma.h"

#include <QImage>
#include <QList>
#include <QString>

namespace corvan {

class IniFile;

inline const QString kArchivoIniEstilos = QStringLiteral("zl914vk.ini");

// The style value of the workstation user (default "1").
QString LeerEstiloIconos(const IniFile& ini, const QString& usuarioWindows);

// The strip file name of a style value.
QString ArchivoTiraDeEstilo(const QString& estilo);

// Where a strip file is in the program folder: the name as written when that
// file exists, else an existing file whose name matches it without regard to
// case (strips copied from other workstations come in any case), else the
// name as written.
QString RutaTira(const QString& carpetaPrograma, const QString& archivo);

struct TiraIconos {
    QList<QImage> iconos;  // left to right; empty when the strip was not read
    ErrorPrograma error;   // why it was not: 53 no such file, 481 not an image
    bool Cargada() const { return !iconos.isEmpty(); }
};

// Reads the strip and cuts it into `cantidad` icons of width/cantidad x
// height pixels, left to right. Transparency: a strip with an alpha channel
// keeps it; a strip without one (or whose alpha is zero everywhere, as some
// tools write it) takes the colour of its top left pixel as the transparent
// colour, the rule of the platform's image lists.
TiraIconos CargarTiraIconos(const QString& ruta, int cantidad);

}  // namespace corvan
