#pragma once
// Lbf_CtrlDisplay: the progress banner's window. A frameless, semi-transparent
// (200 of 255) white window centred on its owner's window, or on the screen
// when it has none, with the task's title in a band along the top, three
// lines of progress text, an animation of twelve frames advanced by a 100 ms
// timer and a cancel button.
//
// The cancel request lives only in the button's caption: clicking the button
// turns "&Cancelar" into "Abortado", and the banner counts as cancelled while
// the caption is exactly that. Nothing stops by itself; whoever drives the
// banner (Dll_Display) reads the caption and decides.
//
// The window refuses close requests (Alt+F4, close()): it goes away only when
// its owner hides and destroys it.

#include <QList>
#include <QPixmap>
#include <QWidget>
#include <array>

class QLabel;
class QPushButton;
class QTimer;

namespace corvan {

class Lbf_CtrlDisplay : public QWidget {
    Q_OBJECT

public:
    static inline const QString CaptionInicial = QStringLiteral("Procesando Datos");
    static inline const QString CaptionCancelar = QStringLiteral("&Cancelar");
    static inline const QString CaptionAbortado = QStringLiteral("Abortado");
    static constexpr int IntervaloAnimacion = 100;  // milliseconds per frame
    static constexpr int Opacidad = 200;            // out of 255

    // Builds, centres and loads the window (first frame showing, timer
    // running) without showing it. `padre`, when given, is the window it is
    // centred on and kept above; the banner stays a window of its own.
    explicit Lbf_CtrlDisplay(QWidget* padre = nullptr);
    ~Lbf_CtrlDisplay() override;

    // Centres the window on its owner's window when that is visible, else on
    // the owner's screen or the primary screen.
    void Centrar();

    // True exactly when the cancel button's caption is "Abortado" (case
    // matters).
    bool CancelacionPedida() const;

    // The controls, by their design names.
    QLabel* LblCtrol(int indice) const { return lblCtrol_.at(indice); }  // indice 0, 1 or 2
    QLabel* LblTitulo() const { return lblTitulo_; }
    QPushButton* CmdDisplayCancelar() const { return cmdDisplayCancelar_; }
    QLabel* Image1() const { return image1_; }
    QTimer* Timer1() const { return timer1_; }
    const QList<QPixmap>& ImageList1() const { return imageList1_; }

    // The frame counter: 0 at load, up by one per tick, back to 0 after 12.
    int Contador() const { return contador_; }
    // The frame Image1 shows, 1 to 12.
    int FotogramaVisible() const { return fotogramaVisible_; }

public slots:
    // One timer tick: the counter goes up and Image1 shows that frame; at 12
    // the counter starts over, so the frames run 1, 2, ..., 12, 1, ...
    void AvanzarFotograma();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    void MostrarFotograma(int numero);
    void PedirCancelacion();

    std::array<QLabel*, 3> lblCtrol_{};
    QLabel* lblTitulo_ = nullptr;
    QPushButton* cmdDisplayCancelar_ = nullptr;
    QLabel* image1_ = nullptr;
    QTimer* timer1_ = nullptr;
    QList<QPixmap> imageList1_;
    qint16 contador_ = 0;
    int fotogramaVisible_ = 0;
};

}  // namespace corvan
