/*
 * Draws the banner's animation frames in code instead of loading pictures. Each of the
 * CantidadFotogramas frames is a transparent square with a ring of dots whose brightest, larger
 * dot is the frame's own index, with older dots fading behind it, and a parcel box painted last
 * over the centre. The canvas is sized in device pixels and tagged with `escala`, so drawing uses
 * `lado` logical units and stays sharp on high-density screens.
 */
#include "FotogramasAnimacion.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace corvan {

namespace {

// The parcel in the middle: a box seen from the front with its tape.
void DibujarEncomienda(QPainter& p, const QRectF& caja) {
    const QColor carton(0xC8, 0x95, 0x5A);
    const QColor borde(0x8A, 0x5F, 0x2E);
    const QColor cinta(0xEF, 0xD9, 0xA8);
    const qreal radio = caja.width() * 0.12;

    p.setPen(QPen(borde, caja.width() * 0.06));
    p.setBrush(carton);
    p.drawRoundedRect(caja, radio, radio);

    // The lid's seam, and the tape running over it.
    const qreal alturaTapa = caja.height() * 0.32;
    p.drawLine(QPointF(caja.left(), caja.top() + alturaTapa), QPointF(caja.right(), caja.top() + alturaTapa));
    const qreal anchoCinta = caja.width() * 0.22;
    const QRectF tira(caja.center().x() - anchoCinta / 2, caja.top(), anchoCinta, caja.height());
    p.setPen(Qt::NoPen);
    p.setBrush(cinta);
    // The tape is inset at top and bottom by 3% of the width, which is half the 6% outline pen, so
    // it stops at the inner edge of the border instead of painting over it.
    p.drawRect(tira.adjusted(0, caja.width() * 0.03, 0, -caja.width() * 0.03));
}

}  // namespace

QList<QPixmap> DibujarFotogramasAnimacion(int lado, qreal escala, const QColor& color) {
    QList<QPixmap> fotogramas;
    fotogramas.reserve(CantidadFotogramas);
    const qreal centro = lado / 2.0;
    const qreal radioAnillo = lado * 0.39;
    const qreal radioPunto = lado * 0.062;

    for (int f = 0; f < CantidadFotogramas; ++f) {
        // The canvas is in device pixels: lado 64 at escala 1.5 gives qCeil(96) = 96 pixels, while
        // setDevicePixelRatio keeps the painting coordinates at 0..64.
        QPixmap lienzo(qCeil(lado * escala), qCeil(lado * escala));
        lienzo.setDevicePixelRatio(escala);
        lienzo.fill(Qt::transparent);

        QPainter p(&lienzo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (int punto = 0; punto < CantidadFotogramas; ++punto) {
            // 0 for the head, 11 for the dot just ahead of it (the oldest).
            const int edad = (f - punto + CantidadFotogramas) % CantidadFotogramas;
            QColor tono = color;
            // Alpha falls by 1/8 per step of age: age 0 gives 1.0 and age 4 gives 0.5. Age 7 would
            // give 0.125 and is raised to the 0.15 floor, so the far tail stays faintly visible.
            tono.setAlphaF(qMax(0.15, 1.0 - edad / 8.0));
            const qreal angulo = 2 * M_PI * punto / CantidadFotogramas;
            // Angle 0 is twelve o'clock, and x uses sin while y subtracts cos, so the dots go
            // clockwise. For example, dot 3 has angle π/2 and sits at the ring's right edge.
            const QPointF posicion(centro + radioAnillo * qSin(angulo), centro - radioAnillo * qCos(angulo));
            const qreal radio = edad == 0 ? radioPunto * 1.3 : radioPunto;
            p.setBrush(tono);
            p.drawEllipse(posicion, radio, radio);
        }
        const qreal ladoCaja = lado * 0.36;
        DibujarEncomienda(p, QRectF(centro - ladoCaja / 2, centro - ladoCaja / 2, ladoCaja, ladoCaja));
        p.end();
        fotogramas.append(lienzo);
    }
    return fotogramas;
}

}  // namespace corvan
