#pragma once
// DibujoIconos: the eight command icons of the toolbar, drawn with QPainter
// from vector shapes, in the five styles of the program's icon strips.
//
// A strip is one row of eight square icons in the display order of the
// toolbar's buttons: new, delete, report, query, datasheet, cancel, save,
// close. Backgrounds are fully transparent; edges are antialiased into the
// alpha channel.

#include <QImage>
#include <QString>
#include <QList>

namespace corvan::iconos {

enum class Estilo {
    Azul,        // "ABM2021B.bmp": every icon in shades of blue
    Monocromo,   // "ABM2021M.bmp": slate grey glyphs
    Verde,       // "ABM2021V.bmp": every icon in shades of green
    Mosaico,     // "ABM2021i.bmp": white glyphs on coloured rounded tiles
    Clasico,     // "ABM2021.bmp": each command in its own colour
};

struct DefinicionTira {
    Estilo estilo;
    QString archivo;
};

// The five strips the program ships, with their file names.
QList<DefinicionTira> Tiras();

inline constexpr int CantidadIconos = 8;

// One icon (indice 0..7, display order) of `lado` x `lado` pixels,
// ARGB32 with straight alpha.
QImage DibujarIcono(Estilo estilo, int indice, int lado);

// The strip: eight icons side by side, 8*lado x lado pixels.
QImage DibujarTira(Estilo estilo, int lado);

// Writes the image as a 32-bit bitmap with an alpha channel (BITMAPV5HEADER,
// bottom-up rows, BI_BITFIELDS masks). Returns false when the file could not
// be written.
bool GuardarBmpConAlfa(const QImage& imagen, const QString& ruta);

}  // namespace corvan::iconos
