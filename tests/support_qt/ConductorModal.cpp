/*
 * Polls for the active modal window on 10 ms single-shot timers and acts on it once. A window
 * still present after 300 more polls is closed, and polling stops after 3000 steps.
 */
#include "ConductorModal.h"

#include <QApplication>
#include <QTimer>

namespace corvan::prueba {

ConductorModal::ConductorModal(std::function<void(QWidget*)> accion) : accion_(std::move(accion)) { Programar(); }

ConductorModal::~ConductorModal() { *vivo_ = false; }

void ConductorModal::Programar() {
    // vivo is captured by value, so a timer that outlives this object sees false and skips Paso.
    QTimer::singleShot(10, [this, vivo = vivo_] {
        if (*vivo) Paso();
    });
}

void ConductorModal::Paso() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !actuo_) {
        actuo_ = true;
        accion_(modal);
    } else if (modal && ++esperas_ > 300) {
        forzado_ = true;
        modal->close();
    }
    if (++pasos_ < 3000) Programar();
}

}  // namespace corvan::prueba
