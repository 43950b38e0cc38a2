/*
 * Keeps an off-screen RGB image the size of the frame's contents, draws into it and paints the
 * widget from it. AjustarImagen is the only place that resizes the image. Every drawing, measuring
 * and painting method calls it first, so the image follows the contents rectangle and the device
 * pixel ratio even before any resize event. Horizontal positions are converted between EscalaAncho
 * units and pixels through the contents width; vertical ones are plain pixels.
 */
#include "CuadroDibujo.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace corvan {

CuadroDibujo::CuadroDibujo(QWidget* parent)
    : QFrame(parent), frente_(Qt::black), fondo_(Qt::white) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The widget paints every pixel of its area from the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CuadroDibujo::sizeHint() const {
    const QMargins m = contentsMargins();
    return {200, fontMetrics().height() + 8 + m.top() + m.bottom()};
}

void CuadroDibujo::AjustarImagen() const {
    const qreal dpr = devicePixelRatioF();
    // expandedTo keeps the size from going negative when the frame is larger than the widget.
    const QSize logico = contentsRect().size().expandedTo(QSize(0, 0));
    // A logical 200 x 30 at ratio 1.5 gives a physical 300 x 45.
    const QSize fisico = (QSizeF(logico) * dpr).toSize();
    if (imagen_.size() == fisico && imagen_.devicePixelRatio() == dpr) return;
    QImage nueva(fisico, QImage::Format_RGB32);
    // A zero-sized area gives a null image; the drawing methods return early when the image is
    // null.
    if (nueva.isNull()) {
        imagen_ = QImage();
        return;
    }
    nueva.setDevicePixelRatio(dpr);
    nueva.fill(fondo_);
    // The old picture is copied at the top-left, so shrinking crops it and growing leaves the back
    // colour along the new edges.
    if (autoRedibujo_ && !imagen_.isNull()) {
        QPainter p(&nueva);
        p.drawImage(QPointF(0, 0), imagen_);
    }
    imagen_ = std::move(nueva);
}

const QImage& CuadroDibujo::Imagen() const {
    AjustarImagen();
    return imagen_;
}

double CuadroDibujo::EscalaAncho() const {
    return escalaAncho_ > 0 ? escalaAncho_ : double(contentsRect().width());
}

void CuadroDibujo::FijarEscalaAncho(double unidades) {
    if (unidades > 0) escalaAncho_ = unidades;
}

double CuadroDibujo::EscalaAlto() const { return contentsRect().height(); }

int CuadroDibujo::ColumnaDe(double x) const {
    const double escala = EscalaAncho();
    // With a scale of 1000 over a 250-pixel area, x = 400 maps to column 100.
    return escala > 0 ? qRound(x * contentsRect().width() / escala) : 0;
}

int CuadroDibujo::FilaDe(double y) const { return qRound(y); }

void CuadroDibujo::Limpiar() {
    AjustarImagen();
    imagen_.fill(fondo_);
}

double CuadroDibujo::AnchoTexto(const QString& texto) const {
    const int ancho = contentsRect().width();
    if (ancho <= 0) return 0;
    AjustarImagen();
    // Metrics are taken against the image when there is one; a null image falls back to the
    // widget's font alone.
    const QFontMetricsF fm = imagen_.isNull() ? QFontMetricsF(font()) : QFontMetricsF(font(), &imagen_);
    // Pixels go back to units: 50 px over a 250-px area at scale 1000 is 200 units.
    return fm.horizontalAdvance(texto) * EscalaAncho() / ancho;
}

double CuadroDibujo::AltoTexto(const QString&) const {
    AjustarImagen();
    const QFontMetricsF fm = imagen_.isNull() ? QFontMetricsF(font()) : QFontMetricsF(font(), &imagen_);
    return fm.height();
}

void CuadroDibujo::Imprimir(double x, double y, const QString& texto) {
    AjustarImagen();
    if (imagen_.isNull()) return;
    const int ancho = contentsRect().width();
    QPainter p(&imagen_);
    p.setFont(font());
    p.setPen(frente_);
    const QFontMetricsF fm(font(), &imagen_);
    // y is the top of the text; adding the ascent puts the baseline below it.
    p.drawText(QPointF(x * ancho / EscalaAncho(), y + fm.ascent()), texto);
}

void CuadroDibujo::Cuadro(double x1, double y1, double x2, double y2) {
    AjustarImagen();
    if (imagen_.isNull()) return;
    const int izquierda = ColumnaDe(std::min(x1, x2)), derecha = ColumnaDe(std::max(x1, x2));
    const int arriba = FilaDe(std::min(y1, y2)), abajo = FilaDe(std::max(y1, y2));
    // A box that rounds to no width or height draws nothing.
    if (derecha <= izquierda || abajo <= arriba) return;
    QPainter p(&imagen_);
    // (NOT pen) XOR screen is NOT (pen XOR screen): the old not-XOR pen.
    p.setCompositionMode(modo_ == ModoDibujo::NoXor ? QPainter::RasterOp_NotSourceXorDestination
                                                     : QPainter::CompositionMode_Source);
    p.fillRect(QRect(izquierda, arriba, derecha - izquierda, abajo - arriba), frente_);
}

void CuadroDibujo::Refrescar() { repaint(); }

void CuadroDibujo::resizeEvent(QResizeEvent* evento) {
    QFrame::resizeEvent(evento);
    AjustarImagen();
}

void CuadroDibujo::paintEvent(QPaintEvent* evento) {
    QFrame::paintEvent(evento);
    AjustarImagen();
    QPainter p(this);
    p.drawImage(contentsRect().topLeft(), imagen_);
}

}  // namespace corvan
