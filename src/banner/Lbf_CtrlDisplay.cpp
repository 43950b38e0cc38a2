/*
 * Builds the progress banner window: a frameless tool window with a coloured title band, an
 * animation label, three text lines and a cancel button. The constructor lays out the widgets,
 * fixes the size, draws the frames once, centres the window and starts a timer that cycles through
 * the frames. A cancel request is kept only as the button's caption changing to CaptionAbortado,
 * which CancelacionPedida reads back. Close requests are ignored, so the window goes away only
 * when its owner hides or destroys it.
 */
#include "Lbf_CtrlDisplay.h"

#include "FotogramasAnimacion.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace corvan {

namespace {

// The designed client area, 7845 x 2970 twips, at 15 twips per pixel.
constexpr QSize TamanoDisenado(523, 198);
constexpr int LadoAnimacion = 64;

const QColor ColorBanda(0x1F, 0x4E, 0x79);
const QColor ColorTexto(0x1E, 0x1E, 0x1E);

QLabel* NuevaEtiqueta(QWidget* padre, const QString& nombre, const QFont& fuente, const QColor& color) {
    auto* etiqueta = new QLabel(padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setTextFormat(Qt::PlainText);  // progress text is shown as given, never as markup
    etiqueta->setFont(fuente);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
    // A long line is cut at the window's edge instead of widening the window.
    etiqueta->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return etiqueta;
}

}  // namespace

Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget* padre)
    : QWidget(padre, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    // This runs before lblTitulo_ exists, so changeEvent cannot copy it. The label is therefore
    // given the title explicitly once it is built.
    setWindowTitle(CaptionInicial);
    setAttribute(Qt::WA_ShowWithoutActivating);  // the operator's focus stays on the screen at work
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, Qt::white);
    setPalette(paleta);

    QFont fuenteTexto = font();
    fuenteTexto.setPointSizeF(10.5);
    QFont fuenteTitulo = fuenteTexto;
    fuenteTitulo.setPointSizeF(11);
    fuenteTitulo.setBold(true);

    // Title band: the frameless window shows its caption here.
    auto* banda = new QWidget(this);
    banda->setObjectName(QStringLiteral("Banda"));
    banda->setAutoFillBackground(true);
    QPalette paletaBanda = banda->palette();
    paletaBanda.setColor(QPalette::Window, ColorBanda);
    banda->setPalette(paletaBanda);
    lblTitulo_ = NuevaEtiqueta(banda, QStringLiteral("LblTitulo"), fuenteTitulo, Qt::white);
    lblTitulo_->setText(windowTitle());
    auto* filaBanda = new QHBoxLayout(banda);
    filaBanda->setContentsMargins(14, 7, 14, 7);
    filaBanda->addWidget(lblTitulo_);

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setFixedSize(LadoAnimacion, LadoAnimacion);

    auto* lineas = new QVBoxLayout;
    lineas->setSpacing(8);
    for (int i = 0; i < int(lblCtrol_.size()); ++i) {
        lblCtrol_[i] = NuevaEtiqueta(this, QStringLiteral("LblCtrol%1").arg(i), fuenteTexto, ColorTexto);
        lineas->addWidget(lblCtrol_[i]);
    }
    lineas->addStretch();

    auto* cuerpo = new QHBoxLayout;
    cuerpo->setContentsMargins(16, 12, 16, 6);
    cuerpo->setSpacing(16);
    cuerpo->addWidget(image1_, 0, Qt::AlignTop);
    cuerpo->addLayout(lineas, 1);

    cmdDisplayCancelar_ = new QPushButton(QStringLiteral("&Cancelar "), this);
    cmdDisplayCancelar_->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    cmdDisplayCancelar_->setFont(fuenteTexto);
    cmdDisplayCancelar_->setMinimumWidth(110);
    cmdDisplayCancelar_->setFocusPolicy(Qt::NoFocus);  // a stray Enter or space never aborts a task
    connect(cmdDisplayCancelar_, &QPushButton::clicked, this, &Lbf_CtrlDisplay::PedirCancelacion);
    auto* pie = new QHBoxLayout;
    pie->setContentsMargins(16, 0, 16, 14);
    pie->addStretch();
    pie->addWidget(cmdDisplayCancelar_);

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(1, 1, 1, 1);  // room for the frame paintEvent draws
    columna->setSpacing(0);
    columna->addWidget(banda);
    columna->addLayout(cuerpo, 1);
    columna->addLayout(pie);

    // The designed size, unless the fonts of this workstation need more.
    setFixedSize(TamanoDisenado.expandedTo(sizeHint()));

    // The frames are drawn once, at the device pixel ratio the window has at construction.
    imageList1_ = DibujarFotogramasAnimacion(LadoAnimacion, devicePixelRatioF(), ColorBanda);

    // Load.
    Centrar();
    // The caption the constructor gave the button is replaced here by CaptionCancelar. A fresh
    // window therefore reports no cancel request until the button is clicked.
    cmdDisplayCancelar_->setText(CaptionCancelar);
    MostrarFotograma(1);
    // Opacidad is on a 0–255 scale. It is divided by 255 to get the 0–1 range that
    // setWindowOpacity takes.
    setWindowOpacity(Opacidad / 255.0);

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(IntervaloAnimacion);
    connect(timer1_, &QTimer::timeout, this, &Lbf_CtrlDisplay::AvanzarFotograma);
    timer1_->start();
}

Lbf_CtrlDisplay::~Lbf_CtrlDisplay() = default;

void Lbf_CtrlDisplay::Centrar() {
    // The window is centred on the owner's top-level window when that is visible, otherwise on its
    // screen or the primary screen. With no screen it stays where it is. For example, an area 1920
    // wide gives a left edge of (1920 − 523) / 2 = 698.
    QWidget* dueno = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    if (dueno && dueno->isVisible()) {
        area = dueno->frameGeometry();
    } else {
        QScreen* pantalla = dueno ? dueno->screen() : QGuiApplication::primaryScreen();
        if (!pantalla) return;
        area = pantalla->geometry();
    }
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

bool Lbf_CtrlDisplay::CancelacionPedida() const {
    // Cancellation is reported whenever the caption equals CaptionAbortado, including when it was
    // set by any code other than PedirCancelacion.
    return cmdDisplayCancelar_->text() == CaptionAbortado;
}

void Lbf_CtrlDisplay::AvanzarFotograma() {
    ++contador_;
    MostrarFotograma(contador_);
    // After frame 12 is shown the counter returns to 0, so the next tick shows frame 1 again.
    if (contador_ == CantidadFotogramas) contador_ = 0;
}

void Lbf_CtrlDisplay::MostrarFotograma(int numero) {
    // Numbers outside 1..size, such as 0 or 13, or any number while the list is empty, leave the
    // current picture as it is.
    if (numero < 1 || numero > imageList1_.size()) return;
    fotogramaVisible_ = numero;
    image1_->setPixmap(imageList1_.at(numero - 1));
}

void Lbf_CtrlDisplay::PedirCancelacion() {
    cmdDisplayCancelar_->setText(CaptionAbortado);
}

void Lbf_CtrlDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The white ground is painted first, then a 1-pixel frame in the band colour. The rectangle is
    // shrunk by one pixel so the right and bottom lines fall inside the widget, and the layout's
    // 1-pixel margin keeps the child widgets off it.
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(QPen(ColorBanda, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Lbf_CtrlDisplay::closeEvent(QCloseEvent* evento) {
    // Ignoring every close request means neither Alt+F4 nor close() removes the banner during a
    // task.
    evento->ignore();
}

void Lbf_CtrlDisplay::changeEvent(QEvent* evento) {
    // Keeps the band's label in step with setWindowTitle. The null check covers title changes made
    // before the label is built.
    if (evento->type() == QEvent::WindowTitleChange && lblTitulo_) lblTitulo_->setText(windowTitle());
    QWidget::changeEvent(evento);
}

}  // namespace corvan
