#pragma once
// Dll_Display: the progress banner that long tasks show. The program keeps one
// instance; it creates its window (Lbf_CtrlDisplay) when first needed and
// destroys it when the banner is closed.
//
// The long task runs on the user-interface thread, so the banner's animation
// and its cancel button respond only while CartelMostrar lets pending events
// run: callers call it regularly.
//
//     Dll_Display cartel(global);
//     cartel.CartelInicio("Exportando a Excel", true);
//     for (...) {
//         bool cancelado = false;
//         cartel.CartelMostrar(cancelado, std::nullopt, std::nullopt, avance);
//         if (cancelado) break;
//     }
//     cartel.CartelCerrar();

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace corvan {

class Lbf_CtrlDisplay;
class ModGlobal;

class Dll_Display {
public:
    // `procesarEventos` lets pending user-interface events run; when empty,
    // QCoreApplication::processEvents(). `padre`, when given, is the window
    // the banner is centred on and kept above.
    explicit Dll_Display(std::function<void()> procesarEventos = {}, QWidget* padre = nullptr);
    // Lets events run through the program's one place for it,
    // ModGlobal::ProcesarEventos; `global` must outlive the banner.
    explicit Dll_Display(ModGlobal& global, QWidget* padre = nullptr);
    // Destroys the window if the banner is still open.
    ~Dll_Display();
    Dll_Display(const Dll_Display&) = delete;
    Dll_Display& operator=(const Dll_Display&) = delete;

    // The window the next banner is centred on (may be null).
    void FijarPadre(QWidget* padre) { padre_ = padre; }

    // Creates the window if there is none, gives it the caption `titulo`,
    // shows the cancel button only when `permiteCancelar`, and shows the
    // window (not modal). Lets no events run.
    void CartelInicio(const QString& titulo, bool permiteCancelar);

    // Each line that is passed replaces the text of label 0, 1 or 2 (a null
    // or empty text clears it); a line that is omitted (std::nullopt) keeps
    // its text. Then redraws the window, sets `cancelado` to true exactly
    // when the cancel button's caption is "Abortado", and lets pending
    // events run once, which is when a click on the button or a tick of the
    // animation is handled: a click handled during this call is reported by
    // the next one. Without a window, creates one and leaves it hidden.
    void CartelMostrar(bool& cancelado, const std::optional<QString>& linea1 = std::nullopt,
                       const std::optional<QString>& linea2 = std::nullopt,
                       const std::optional<QString>& linea3 = std::nullopt);

    // Hides and destroys the window; the next CartelInicio starts with a
    // fresh one (caption "&Cancelar", no cancel request). Nothing without a
    // window.
    void CartelCerrar();

    // The open window, or null.
    Lbf_CtrlDisplay* Ventana() const;

private:
    Lbf_CtrlDisplay* VentanaCargada();

    std::function<void()> procesarEventos_;
    QPointer<QWidget> padre_;
    // Guarded: a window closed together with its owner leaves no dangling
    // reference behind.
    QPointer<Lbf_CtrlDisplay> ventana_;
};

}  // namespace corvan
