#pragma once
// The pictures of the banner's animation, drawn here rather than loaded from
// files: a parcel inside a ring of twelve dots whose bright head moves one
// dot clockwise per frame, with a fading tail behind it.

#include <QColor>
#include <QList>
#include <QPixmap>

namespace corvan {

inline constexpr int CantidadFotogramas = 12;

// Returns the CantidadFotogramas frames, in order (frame 1 first), each a
// square of `lado` device-independent pixels drawn at `escala` device pixels
// per pixel (the screen's device pixel ratio) on a transparent ground.
// Frame n has the ring's head at the n-th dot from twelve o'clock.
QList<QPixmap> DibujarFotogramasAnimacion(int lado, qreal escala, const QColor& color);

}  // namespace corvan
