#include "BarraEstado.h"

#include "Regional.h"

#include <QDate>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace corvan {

namespace {

// Room between a panel's text and its edges, in pixels.
constexpr int kMargenHorizontal = 6;
constexpr int kMargenVertical = 3;
// "dd/mm/yyyy": the date panel never gets narrower than that.
constexpr int kCaracteresFecha = 10;

}  // namespace

PanelEstado::PanelEstado(const QString& clave, int anchoMinimo, int anchoMaximo, QWidget* parent)
    : QLabel(parent), clave_(clave.trimmed()), anchoMinimo_(qMax(0, anchoMinimo)), anchoMaximo_(qMax(0, anchoMaximo)) {
    setObjectName(clave_);
    // Texts come from the database and the command line: never markup.
    setTextFormat(Qt::PlainText);
    setContentsMargins(kMargenHorizontal, kMargenVertical, kMargenHorizontal, kMargenVertical);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int PanelEstado::Pixeles(int caracteres) const {
    const QMargins m = contentsMargins();
    return fontMetrics().horizontalAdvance(QLatin1Char('0')) * caracteres + m.left() + m.right();
}

QSize PanelEstado::sizeHint() const {
    const QMargins m = contentsMargins();
    int ancho = qMax(fontMetrics().horizontalAdvance(text()) + m.left() + m.right(), Pixeles(anchoMinimo_));
    if (anchoMaximo_ > 0) ancho = qMin(ancho, qMax(Pixeles(anchoMaximo_), Pixeles(anchoMinimo_)));
    return {ancho, fontMetrics().height() + m.top() + m.bottom()};
}

QSize PanelEstado::minimumSizeHint() const {
    return {Pixeles(anchoMinimo_), sizeHint().height()};
}

bool PanelEstado::TextoCompletoVisible() const {
    return fontMetrics().horizontalAdvance(text()) <= contentsRect().width();
}

void PanelEstado::paintEvent(QPaintEvent*) {
    // QLabel would clip a long text at the edge; cutting it with an ellipsis
    // tells the operator there is more (the tooltip holds the whole text).
    QPainter p(this);
    // A sunken box around each panel, as status-bar panels are drawn
    // (the desktop styles draw none around status-bar items).
    qDrawShadePanel(&p, rect(), palette(), true, 1);
    const QRect r = contentsRect();
    const QString visible = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), visible, foregroundRole());
}

PanelFecha::PanelFecha(const QString& clave, std::function<QString()> fechaDeHoy, QWidget* parent)
    : PanelEstado(clave, kCaracteresFecha, 0, parent), fechaDeHoy_(std::move(fechaDeHoy)) {
    if (!fechaDeHoy_) {
        fechaDeHoy_ = [regional = Regional()] { return regional.FechaCorta(QDate::currentDate()); };
    }
    setAlignment(Qt::AlignCenter);
    ActualizarFecha();
}

void PanelFecha::ActualizarFecha() {
    const QString hoy = fechaDeHoy_();
    if (hoy != text()) setText(hoy);
}

void PanelFecha::showEvent(QShowEvent* evento) {
    ActualizarFecha();
    PanelEstado::showEvent(evento);
}

void PanelFecha::paintEvent(QPaintEvent* evento) {
    // A new day is noticed here but written after the paint: changing the
    // text while painting would lay the bar out again in the middle of it.
    if (fechaDeHoy_() != text()) QMetaObject::invokeMethod(this, &PanelFecha::ActualizarFecha, Qt::QueuedConnection);
    PanelEstado::paintEvent(evento);
}

BarraEstado::BarraEstado(QWidget* parent) : QStatusBar(parent) {}

BarraEstado* BarraEstado::Principal(QWidget* parent, std::function<QString()> fechaDeHoy) {
    auto* barra = new BarraEstado(parent);
    barra->setObjectName(QStringLiteral("sbStatusBar"));
    // Widths in characters: each panel as wide as its text within these
    // bounds, so that the message panel keeps the most room a 1024-pixel
    // screen allows; longer texts are cut with an ellipsis and read whole
    // in the tooltip.
    barra->AgregarPanel(QStringLiteral("MENSAJE"), 16, 16, true);
    barra->AgregarPanel(QStringLiteral("SERVER"), 6, 28);
    barra->AgregarPanel(QStringLiteral("USUARIO"), 6, 24);
    barra->AgregarPanel(QStringLiteral("BASEDEDATOS"), 8, 32);
    barra->AgregarPanel(QStringLiteral("CAJA"), 3, 28);
    if (PanelEstado* version = barra->AgregarPanel(QStringLiteral("VERSION"), 7, 12))
        version->setAlignment(Qt::AlignCenter);
    barra->AgregarPanelFecha(QStringLiteral("FECHA"), std::move(fechaDeHoy));
    return barra;
}

bool BarraEstado::ClaveLibre(const QString& clave) const {
    return !clave.trimmed().isEmpty() && Panel(clave) == nullptr;
}

void BarraEstado::Colocar(PanelEstado* panel, bool estira) {
    // Permanent widgets: QStatusBar hides its ordinary ones while it shows a
    // temporary message, and the panels must stay.
    addPermanentWidget(panel, estira ? 1 : 0);
}

PanelEstado* BarraEstado::AgregarPanel(const QString& clave, int anchoMinimo, int anchoMaximo, bool estira) {
    if (!ClaveLibre(clave)) return nullptr;
    auto* panel = new PanelEstado(clave, anchoMinimo, anchoMaximo);
    Colocar(panel, estira);
    return panel;
}

PanelFecha* BarraEstado::AgregarPanelFecha(const QString& clave, std::function<QString()> fechaDeHoy) {
    if (!ClaveLibre(clave)) return nullptr;
    auto* panel = new PanelFecha(clave, std::move(fechaDeHoy));
    Colocar(panel, false);
    return panel;
}

PanelEstado* BarraEstado::Panel(const QString& clave) const {
    const QString buscada = clave.trimmed();
    for (PanelEstado* p : findChildren<PanelEstado*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (p->Clave().compare(buscada, Qt::CaseInsensitive) == 0) return p;
    }
    return nullptr;
}

QStringList BarraEstado::Claves() const {
    QStringList claves;
    for (const PanelEstado* p : findChildren<PanelEstado*>(QString(), Qt::FindDirectChildrenOnly))
        claves << p->Clave();
    return claves;
}

}  // namespace corvan
