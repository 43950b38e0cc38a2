#include "Dll_Display.h"

#include "Lbf_CtrlDisplay.h"
#include "ModGlobal.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace corvan {

Dll_Display::Dll_Display(std::function<void()> procesarEventos, QWidget* padre)
    : procesarEventos_(std::move(procesarEventos)), padre_(padre) {
    if (!procesarEventos_) procesarEventos_ = [] { QCoreApplication::processEvents(); };
}

Dll_Display::Dll_Display(ModGlobal& global, QWidget* padre)
    : Dll_Display([&global] { global.ProcesarEventos(); }, padre) {}

Dll_Display::~Dll_Display() {
    CartelCerrar();
}

Lbf_CtrlDisplay* Dll_Display::Ventana() const {
    return ventana_.data();
}

Lbf_CtrlDisplay* Dll_Display::VentanaCargada() {
    if (!ventana_) ventana_ = new Lbf_CtrlDisplay(padre_.data());
    return ventana_.data();
}

void Dll_Display::CartelInicio(const QString& titulo, bool permiteCancelar) {
    Lbf_CtrlDisplay* ventana = VentanaCargada();
    ventana->setWindowTitle(titulo);
    ventana->CmdDisplayCancelar()->setVisible(permiteCancelar);
    ventana->show();
}

void Dll_Display::CartelMostrar(bool& cancelado, const std::optional<QString>& linea1,
                                const std::optional<QString>& linea2, const std::optional<QString>& linea3) {
    Lbf_CtrlDisplay* ventana = VentanaCargada();
    const std::optional<QString>* lineas[] = {&linea1, &linea2, &linea3};
    for (int i = 0; i < 3; ++i) {
        if (lineas[i]->has_value()) ventana->LblCtrol(i)->setText(**lineas[i]);
    }
    ventana->repaint();
    cancelado = ventana->CancelacionPedida();
    procesarEventos_();
}

void Dll_Display::CartelCerrar() {
    if (!ventana_) return;
    // Not deleteLater: the long task may not return to the event loop for a
    // while, and the window must be gone now. No handler of the window calls
    // back into the banner, so it is never destroyed from inside its own
    // event handling.
    Lbf_CtrlDisplay* ventana = ventana_.data();
    ventana_.clear();
    ventana->hide();
    delete ventana;
}

}  // namespace corvan
