#pragma once
// CuadroDibujo: a drawing surface in the manner of the old picture box. What
// is drawn goes into an image the widget keeps and paints from, so it
// survives being covered and uncovered. Positions are given in units of the
// surface's scale: horizontally EscalaAncho() units span the drawing area
// (its pixel width until FijarEscalaAncho changes it); vertically one unit is
// one pixel.
//
// Boxes are drawn with the current drawing mode: Copiar paints the fore
// colour, NoXor makes each pixel the inverse of (fore colour XOR what lies
// under it), so with a black pen a box inverts the colours it covers and
// drawing the same box twice restores the picture. Text is always drawn in
// the fore colour, whatever the mode.
//
// Nothing here reports errors: drawing outside the area is clipped, and a
// scale that is not positive is ignored.

#include <QColor>
#include <QFrame>
#include <QImage>
#include <QString>

namespace corvan {

class CuadroDibujo : public QFrame {
    Q_OBJECT
public:
    enum class ModoDibujo { Copiar, NoXor };

    explicit CuadroDibujo(QWidget* parent = nullptr);

    // Persistent redraw. On: a resize keeps the picture (cropped or padded
    // with the back colour). Off: a resize starts from a cleared picture.
    // Off by default.
    bool AutoRedibujo() const { return autoRedibujo_; }
    void FijarAutoRedibujo(bool activo) { autoRedibujo_ = activo; }

    // Units across the drawing area (> 0).
    double EscalaAncho() const;
    void FijarEscalaAncho(double unidades);
    // Height of the drawing area in vertical units (pixels).
    double EscalaAlto() const;

    ModoDibujo Modo() const { return modo_; }
    void FijarModo(ModoDibujo modo) { modo_ = modo; }

    QColor ColorFrente() const { return frente_; }
    void FijarColorFrente(const QColor& c) { frente_ = c; }
    QColor ColorFondo() const { return fondo_; }
    void FijarColorFondo(const QColor& c) { fondo_ = c; }

    // Fills the picture with the back colour.
    void Limpiar();
    // Width and height the text takes with the surface's font, in units.
    double AnchoTexto(const QString& texto) const;
    double AltoTexto(const QString& texto) const;
    // Draws the text with its top-left corner at (x, y).
    void Imprimir(double x, double y, const QString& texto);
    // A box filled with the fore colour between two corners given in any
    // order, drawn in the current mode. Edges fall on the nearest pixel
    // boundary, so a box from 0 to EscalaAncho() covers every column.
    void Cuadro(double x1, double y1, double x2, double y2);
    // Repaints the widget now from the picture.
    void Refrescar();

    // The picture, as large as the drawing area (the widget less its frame).
    const QImage& Imagen() const;

    // Pixel column or row of a position in units.
    int ColumnaDe(double x) const;
    int FilaDe(double y) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    // Gives the picture the size of the drawing area; a widget that is not
    // shown yet gets no resize event, so every drawing call checks.
    void AjustarImagen() const;

    mutable QImage imagen_;
    bool autoRedibujo_ = false;
    double escalaAncho_ = 0;  // 0: pixels
    ModoDibujo modo_ = ModoDibujo::Copiar;
    QColor frente_;
    QColor fondo_;
};

}  // namespace corvan
