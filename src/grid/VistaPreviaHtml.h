#pragma once
// The extended grid's printable view: colour numbers as HTML colours, the
// page head and the whole .htm text of a table, and the file it goes to.
//
// Colour numbers are the platform's: red + 256 green + 65536 blue, or a
// system colour with the high bit set (0x80000005 the window background,
// 0x8000000F the button face). The grid shows the default background for
// the first and the button face's stand-in for the shaded rows and the
// header row.

#include "TablaCeldas.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace corvan {

inline constexpr qint64 kColorVentana = 0x80000005;
inline constexpr qint64 kColorCaraBoton = 0x8000000F;

// The colour the grid paints where the platform's button face is meant
// (shaded rows).
QColor ColorCaraBoton();

// The colour number given as decimal text as "#RRGGBB": its hexadecimal
// form (32 bits), left-padded to six digits with the last six kept, read as
// blue, green and red pairs. "255" gives "#FF0000"; the window background
// gives "#050000".
QString ColorARGB(const QString& colorDecimal);
// The platform's colour number of an RGB colour.
qint64 NumeroColor(const QColor& color);
// A colour number as a colour (system colours as the grid shows them).
QColor ColorDeNumero(qint64 numero);
// The colour number a cell is shown with: its own background, or the
// window background for a data cell and the button face for a header cell
// that has none; the shaded rows' colour counts as the button face.
qint64 NumeroColorCelda(const QColor& fondo, int fila);

// The opening of a cell of the view for a colour from ColorARGB.
QString AperturaCelda(const QString& colorHtml);

// The view's head, one text without line breaks; `producto` is the
// program's product name.
QString getCabeceraHTML(const QString& titulo, bool marcos, const QString& producto, const QDate& hoy);

// The whole view of a table: the head, then one row per table row (the
// header row included), the row-number column left out and the last column
// too when `sinUltima` (the grid's key, which it adds last). Cell texts are
// escaped for HTML.
QString TextoVistaPrevia(const TablaCeldas& tabla, const QString& cabecera, bool sinUltima = true);

// The file name in the temporary folder: "C", day, month, year, hour,
// minute, second without leading zeros, ".htm".
QString ArchivoVistaPrevia(const QString& carpetaTemporal, const QDateTime& ahora);

// Writes `texto` to `ruta` in ISO 8859-1 (characters outside it as
// numeric references) through a temporary name renamed into place; false
// and *error set when it could not be written.
bool EscribirVistaPrevia(const QString& ruta, const QString& texto, QString* error);

}  // namespace corvan
