#include "DibujoIconos.h"

#include <QSaveFile>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <array>

namespace corvan::iconos {

namespace {

// Every drawing is laid out on a 32 x 32 grid; the painter scales it to the
// requested size. Outlines of 1 unit sit on half units and solid edges on
// whole units, so at 32 pixels they fall on pixel boundaries and stay sharp.
constexpr qreal kGrilla = 32.0;

// The colours one icon is drawn with, by the role each part plays.
struct Colores {
    QColor papel;       // light surfaces: sheets, the door, the lens
    QColor linea;       // outline of the light surfaces
    QColor detalle;     // text lines and rules on a sheet
    QColor marca;       // coloured marks on a sheet: bars, the header row
    QColor marcaSuave;  // lighter marks on a sheet
    QColor solido;      // the icon's solid shape: badge, can, disc, circle, arrow
    QColor sobreSolido; // marks on the solid shape: plus, slots, cross
    QColor halo;        // thin ring that separates a solid shape from what lies under it
    QColor metal;       // neutral areas: the diskette's shutter, the door's panel
    QColor etiqueta;    // the floppy's label
    QColor mango;       // the magnifier's handle
    qreal grosor = 1.0; // multiplies line widths (the tiles draw the glyph smaller)
};

QColor Mezcla(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

const QColor kBlanco(255, 255, 255);

// Palette of the plain styles: one accent per icon on white sheets.
struct Paleta {
    QColor linea;
    QColor detalle;
    std::array<QColor, CantidadIconos> acento;
};

Paleta PaletaDe(Estilo estilo) {
    switch (estilo) {
        case Estilo::Azul:
            return {QColor(0x23, 0x3A, 0x5E), QColor(0x9D, 0xB1, 0xCA),
                    {QColor(0x1F, 0x6F, 0xD1), QColor(0x1D, 0x5F, 0xB8), QColor(0x2A, 0x7D, 0xE1),
                     QColor(0x1F, 0x6F, 0xD1), QColor(0x23, 0x69, 0xC6), QColor(0x2A, 0x7D, 0xE1),
                     QColor(0x1D, 0x5F, 0xB8), QColor(0x1F, 0x6F, 0xD1)}};
        case Estilo::Monocromo:
            return {QColor(0x33, 0x3A, 0x42), QColor(0xA4, 0xAB, 0xB3),
                    {QColor(0x4E, 0x58, 0x64), QColor(0x4E, 0x58, 0x64), QColor(0x4E, 0x58, 0x64),
                     QColor(0x4E, 0x58, 0x64), QColor(0x4E, 0x58, 0x64), QColor(0x4E, 0x58, 0x64),
                     QColor(0x4E, 0x58, 0x64), QColor(0x4E, 0x58, 0x64)}};
        case Estilo::Verde:
            return {QColor(0x1E, 0x40, 0x2F), QColor(0x9C, 0xB8, 0xA7),
                    {QColor(0x2C, 0x8C, 0x57), QColor(0x24, 0x78, 0x4A), QColor(0x34, 0x9F, 0x66),
                     QColor(0x2C, 0x8C, 0x57), QColor(0x29, 0x83, 0x52), QColor(0x34, 0x9F, 0x66),
                     QColor(0x24, 0x78, 0x4A), QColor(0x2C, 0x8C, 0x57)}};
        case Estilo::Mosaico:
        case Estilo::Clasico:
            break;
    }
    // Each command in its own colour: new green, delete red, report blue,
    // query teal, datasheet spreadsheet green, cancel orange, save blue,
    // close red.
    return {QColor(0x3B, 0x47, 0x55), QColor(0xA3, 0xAD, 0xB8),
            {QColor(0x2E, 0x9D, 0x57), QColor(0xD6, 0x45, 0x3B), QColor(0x2F, 0x7E, 0xD8),
             QColor(0x17, 0x8E, 0xAE), QColor(0x1E, 0x8B, 0x58), QColor(0xE0, 0x78, 0x1E),
             QColor(0x2B, 0x63, 0xB8), QColor(0xC9, 0x3C, 0x33)}};
}

Colores ColoresDe(Estilo estilo, int indice) {
    const Paleta paleta = PaletaDe(estilo);
    const QColor acento = paleta.acento[static_cast<size_t>(indice)];
    Colores c;
    if (estilo == Estilo::Mosaico) {
        // White glyph on a tile of the command's colour: what is light on
        // the plain styles turns white, what is coloured takes the tile's
        // colour.
        c.papel = kBlanco;
        c.linea = kBlanco;
        c.detalle = Mezcla(acento, kBlanco, 0.35);
        c.marca = acento;
        c.marcaSuave = Mezcla(acento, kBlanco, 0.55);
        c.solido = kBlanco;
        c.sobreSolido = acento;
        c.halo = acento;
        c.metal = Mezcla(acento, kBlanco, 0.55);
        c.etiqueta = Mezcla(acento, kBlanco, 0.75);
        c.mango = kBlanco;
        c.grosor = 1.3;
        return c;
    }
    c.papel = kBlanco;
    c.linea = paleta.linea;
    c.detalle = paleta.detalle;
    c.marca = acento;
    c.marcaSuave = Mezcla(acento, kBlanco, 0.55);
    c.solido = acento;
    c.sobreSolido = kBlanco;
    c.halo = kBlanco;
    c.metal = Mezcla(paleta.linea, kBlanco, 0.8);
    c.etiqueta = kBlanco;
    c.mango = paleta.linea;
    return c;
}

QPen Trazo(const QColor& color, qreal ancho, Qt::PenCapStyle extremo = Qt::FlatCap,
           Qt::PenJoinStyle union_ = Qt::MiterJoin) {
    QPen pen(color, ancho, Qt::SolidLine, extremo, union_);
    return pen;
}

// A sheet of paper with its top right corner folded over.
QPainterPath Hoja(qreal izquierda, qreal arriba, qreal derecha, qreal abajo, qreal doblez) {
    QPainterPath p;
    p.moveTo(izquierda, arriba);
    p.lineTo(derecha - doblez, arriba);
    p.lineTo(derecha, arriba + doblez);
    p.lineTo(derecha, abajo);
    p.lineTo(izquierda, abajo);
    p.closeSubpath();
    return p;
}

void DibujarHoja(QPainter& p, const Colores& c, qreal izquierda, qreal arriba, qreal derecha, qreal abajo,
                 qreal doblez) {
    p.setPen(Trazo(c.linea, 1.0 * c.grosor));
    p.setBrush(c.papel);
    p.drawPath(Hoja(izquierda, arriba, derecha, abajo, doblez));
    QPainterPath pliegue;
    pliegue.moveTo(derecha - doblez, arriba);
    pliegue.lineTo(derecha - doblez, arriba + doblez);
    pliegue.lineTo(derecha, arriba + doblez);
    pliegue.closeSubpath();
    p.setBrush(c.detalle);
    p.drawPath(pliegue);
}

// 1: Nuevo. A sheet with a round "+" badge at its lower right corner.
void Nuevo(QPainter& p, const Colores& c) {
    DibujarHoja(p, c, 5.5, 2.5, 22.5, 27.5, 6.0);
    p.setPen(Trazo(c.detalle, 1.0 * c.grosor));
    p.drawLine(QPointF(9, 11.5), QPointF(18, 11.5));
    p.drawLine(QPointF(9, 15.5), QPointF(16, 15.5));
    p.drawLine(QPointF(9, 19.5), QPointF(14, 19.5));

    const QPointF centro(24, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(c.halo);
    p.drawEllipse(centro, 8.0, 8.0);
    p.setBrush(c.solido);
    p.drawEllipse(centro, 6.75, 6.75);
    p.setPen(Trazo(c.sobreSolido, 2.0));
    p.drawLine(QPointF(24, 20), QPointF(24, 28));
    p.drawLine(QPointF(20, 24), QPointF(28, 24));
}

// 2: Borrar. A waste bin with its lid and handle.
void Borrar(QPainter& p, const Colores& c) {
    const QColor borde = c.solido.darker(118);
    // Handle, then lid.
    p.setPen(Trazo(c.solido, 2.0 * c.grosor, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPainterPath asa;
    asa.moveTo(12.5, 7);
    asa.lineTo(12.5, 4);
    asa.lineTo(19.5, 4);
    asa.lineTo(19.5, 7);
    p.drawPath(asa);
    p.setPen(Trazo(borde, 1.0));
    p.setBrush(c.solido);
    p.drawRoundedRect(QRectF(5.5, 6.5, 21, 4), 1.2, 1.2);
    // Body, narrowing to the bottom.
    QPainterPath cuerpo;
    cuerpo.moveTo(7.5, 12.5);
    cuerpo.lineTo(24.5, 12.5);
    cuerpo.lineTo(22.9, 27.2);
    cuerpo.quadTo(22.8, 28.5, 21.5, 28.5);
    cuerpo.lineTo(10.5, 28.5);
    cuerpo.quadTo(9.2, 28.5, 9.1, 27.2);
    cuerpo.closeSubpath();
    p.drawPath(cuerpo);
    p.setPen(Trazo(c.sobreSolido, 2.0, Qt::RoundCap));
    p.drawLine(QPointF(12, 16), QPointF(12.4, 25));
    p.drawLine(QPointF(16, 16), QPointF(16, 25));
    p.drawLine(QPointF(20, 16), QPointF(19.6, 25));
}

// 3: Reporte. A sheet with a bar chart.
void Reporte(QPainter& p, const Colores& c) {
    DibujarHoja(p, c, 5.5, 2.5, 26.5, 29.5, 6.0);
    p.setPen(Trazo(c.detalle, 1.0 * c.grosor));
    p.drawLine(QPointF(9, 7.5), QPointF(17, 7.5));
    p.drawLine(QPointF(9, 11.5), QPointF(14, 11.5));
    p.setPen(Qt::NoPen);
    p.setBrush(c.marcaSuave);
    p.drawRect(QRectF(9, 19, 4, 7));
    p.setBrush(c.marca);
    p.drawRect(QRectF(14, 14, 4, 12));
    p.setBrush(c.marcaSuave);
    p.drawRect(QRectF(19, 17, 4, 9));
    p.setPen(Trazo(c.linea, 1.0 * c.grosor));
    p.drawLine(QPointF(8, 26.5), QPointF(24, 26.5));
}

// 4: Consultar. A magnifying glass.
void Consultar(QPainter& p, const Colores& c) {
    const QPointF centro(13, 13);
    p.setPen(Trazo(c.mango, 5.0, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(27, 27));
    p.setPen(Trazo(c.solido, 3.0 * c.grosor));
    p.setBrush(Mezcla(c.marca, kBlanco, 0.85));
    p.drawEllipse(centro, 8.5, 8.5);
    // A glint on the glass.
    p.setPen(Trazo(kBlanco, 1.6 * c.grosor, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(centro.x() - 5, centro.y() - 5, 10, 10), 100 * 16, 70 * 16);
}

// 5: Planilla. A datasheet: header row, first column and ruled cells.
void Planilla(QPainter& p, const Colores& c) {
    const QRectF hoja(3.5, 5.5, 25, 21);
    p.setPen(Qt::NoPen);
    p.setBrush(c.papel);
    p.drawRect(hoja);
    p.setBrush(c.marca);
    p.drawRect(QRectF(4, 6, 24, 5));
    p.setBrush(c.marcaSuave);
    p.drawRect(QRectF(4, 11, 7, 15));
    p.setPen(Trazo(c.detalle, 1.0 * c.grosor));
    p.drawLine(QPointF(11, 16.5), QPointF(28, 16.5));
    p.drawLine(QPointF(11, 21.5), QPointF(28, 21.5));
    p.drawLine(QPointF(19.5, 11), QPointF(19.5, 26));
    p.setPen(Trazo(Mezcla(c.marca, kBlanco, 0.8), 1.0));
    p.drawLine(QPointF(4, 16.5), QPointF(11, 16.5));
    p.drawLine(QPointF(4, 21.5), QPointF(11, 21.5));
    p.setPen(Trazo(c.papel, 1.0));
    p.drawLine(QPointF(11.5, 6), QPointF(11.5, 11));
    p.drawLine(QPointF(19.5, 6), QPointF(19.5, 11));
    p.setPen(Trazo(c.linea, 1.0 * c.grosor));
    p.setBrush(Qt::NoBrush);
    p.drawRect(hoja);
}

// 6: Cancelar. A round sign with a cross.
void Cancelar(QPainter& p, const Colores& c) {
    p.setPen(Trazo(c.solido.darker(115), 1.0));
    p.setBrush(c.solido);
    p.drawEllipse(QPointF(16, 16), 12.0, 12.0);
    p.setPen(Trazo(c.sobreSolido, 3.0, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 11.5), QPointF(20.5, 20.5));
    p.drawLine(QPointF(20.5, 11.5), QPointF(11.5, 20.5));
}

// 7: Grabar. A diskette: body, shutter and label.
void Grabar(QPainter& p, const Colores& c) {
    QPainterPath cuerpo;
    cuerpo.moveTo(6, 4);
    cuerpo.lineTo(23, 4);
    cuerpo.lineTo(28, 9);
    cuerpo.lineTo(28, 27);
    cuerpo.quadTo(28, 28, 27, 28);
    cuerpo.lineTo(5, 28);
    cuerpo.quadTo(4, 28, 4, 27);
    cuerpo.lineTo(4, 5);
    cuerpo.quadTo(4, 4, 5, 4);
    cuerpo.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c.solido);
    p.drawPath(cuerpo);
    // Shutter with its window.
    p.setBrush(c.metal);
    p.drawRect(QRectF(9, 4, 13, 8));
    p.setBrush(c.solido.darker(125));
    p.drawRect(QRectF(17, 5.5, 3, 5));
    // Label with two written lines.
    p.setBrush(c.etiqueta);
    p.drawRoundedRect(QRectF(8, 16, 16, 12), 1, 1);
    p.setPen(Trazo(c.detalle, 1.0 * c.grosor));
    p.drawLine(QPointF(11, 19.5), QPointF(21, 19.5));
    p.drawLine(QPointF(11, 23.5), QPointF(21, 23.5));
}

// 8: Cerrar. A door with an arrow leaving through it.
void Cerrar(QPainter& p, const Colores& c) {
    p.setPen(Trazo(c.linea, 1.0 * c.grosor));
    p.setBrush(c.papel);
    p.drawRect(QRectF(4.5, 3.5, 14, 25));
    p.setBrush(c.metal);
    p.drawRect(QRectF(7.5, 6.5, 8, 19));
    p.setPen(Qt::NoPen);
    p.setBrush(c.linea);
    p.drawEllipse(QPointF(13.5, 16.5), 1.2, 1.2);

    QPainterPath flecha;
    flecha.moveTo(11, 14);
    flecha.lineTo(20, 14);
    flecha.lineTo(20, 9);
    flecha.lineTo(28.5, 16);
    flecha.lineTo(20, 23);
    flecha.lineTo(20, 18);
    flecha.lineTo(11, 18);
    flecha.closeSubpath();
    p.setPen(Trazo(c.halo, 3.0, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(c.halo);
    p.drawPath(flecha);
    p.setPen(Qt::NoPen);
    p.setBrush(c.solido);
    p.drawPath(flecha);
}

using Dibujo = void (*)(QPainter&, const Colores&);
constexpr std::array<Dibujo, CantidadIconos> kDibujos = {Nuevo,    Borrar,   Reporte, Consultar,
                                                         Planilla, Cancelar, Grabar,  Cerrar};

void EscribirU16(QByteArray& b, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&le), sizeof le);
}
void EscribirU32(QByteArray& b, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    b.append(reinterpret_cast<const char*>(&le), sizeof le);
}

}  // namespace

QList<DefinicionTira> Tiras() {
    return {{Estilo::Azul, QStringLiteral("ABM2021B.bmp")},
            {Estilo::Monocromo, QStringLiteral("ABM2021M.bmp")},
            {Estilo::Verde, QStringLiteral("ABM2021V.bmp")},
            {Estilo::Mosaico, QStringLiteral("ABM2021i.bmp")},
            {Estilo::Clasico, QStringLiteral("ABM2021.bmp")}};
}

QImage DibujarIcono(Estilo estilo, int indice, int lado) {
    QImage imagen(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagen.fill(Qt::transparent);
    if (indice < 0 || indice >= CantidadIconos) return imagen.convertToFormat(QImage::Format_ARGB32);

    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / kGrilla, lado / kGrilla);
    const Colores colores = ColoresDe(estilo, indice);
    if (estilo == Estilo::Mosaico) {
        p.setPen(Qt::NoPen);
        p.setBrush(PaletaDe(estilo).acento[static_cast<size_t>(indice)]);
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        // The glyph, three quarters of its size, centred on the tile.
        p.translate(16, 16);
        p.scale(0.74, 0.74);
        p.translate(-16, -16);
    }
    kDibujos[static_cast<size_t>(indice)](p, colores);
    p.end();
    return imagen.convertToFormat(QImage::Format_ARGB32);
}

QImage DibujarTira(Estilo estilo, int lado) {
    QImage tira(lado * CantidadIconos, lado, QImage::Format_ARGB32);
    tira.fill(Qt::transparent);
    QPainter p(&tira);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (int i = 0; i < CantidadIconos; ++i) p.drawImage(i * lado, 0, DibujarIcono(estilo, i, lado));
    p.end();
    return tira;
}

bool GuardarBmpConAlfa(const QImage& imagen, const QString& ruta) {
    const QImage fuente = imagen.convertToFormat(QImage::Format_ARGB32);
    const quint32 ancho = static_cast<quint32>(fuente.width());
    const quint32 alto = static_cast<quint32>(fuente.height());
    const quint32 bytesImagen = ancho * alto * 4;
    constexpr quint32 kCabeceraArchivo = 14;
    constexpr quint32 kCabeceraV5 = 124;

    QByteArray b;
    b.reserve(static_cast<qsizetype>(kCabeceraArchivo + kCabeceraV5 + bytesImagen));
    // BITMAPFILEHEADER
    b.append("BM", 2);
    EscribirU32(b, kCabeceraArchivo + kCabeceraV5 + bytesImagen);
    EscribirU16(b, 0);
    EscribirU16(b, 0);
    EscribirU32(b, kCabeceraArchivo + kCabeceraV5);
    // BITMAPV5HEADER
    EscribirU32(b, kCabeceraV5);
    EscribirU32(b, ancho);
    EscribirU32(b, alto);  // positive: rows bottom-up
    EscribirU16(b, 1);     // planes
    EscribirU16(b, 32);    // bits per pixel
    EscribirU32(b, 3);     // BI_BITFIELDS
    EscribirU32(b, bytesImagen);
    EscribirU32(b, 2835);  // 72 dpi
    EscribirU32(b, 2835);
    EscribirU32(b, 0);
    EscribirU32(b, 0);
    EscribirU32(b, 0x00FF0000);  // red, green, blue, alpha masks
    EscribirU32(b, 0x0000FF00);
    EscribirU32(b, 0x000000FF);
    EscribirU32(b, 0xFF000000);
    EscribirU32(b, 0x73524742);  // 'sRGB'
    for (int i = 0; i < 9 + 3; ++i) EscribirU32(b, 0);  // endpoints, gamma
    EscribirU32(b, 4);                                  // LCS_GM_IMAGES
    EscribirU32(b, 0);
    EscribirU32(b, 0);
    EscribirU32(b, 0);
    // Pixels, BGRA, last row first.
    for (int y = fuente.height() - 1; y >= 0; --y) {
        const auto* fila = reinterpret_cast<const QRgb*>(fuente.constScanLine(y));
        for (int x = 0; x < fuente.width(); ++x) EscribirU32(b, fila[x]);
    }

    // Written under a temporary name and renamed into place, so that an
    // interrupted build never leaves a truncated strip behind.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return false;
    if (archivo.write(b) != b.size()) return false;
    return archivo.commit();
}

}  // namespace corvan::iconos
