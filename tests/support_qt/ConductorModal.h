#pragma once
// Acts on the next modal window from inside its event loop, so that a test
// never blocks on exec(): polls for the window with single-shot timers, runs
// `accion` on it once, and closes a window still open a good while later
// (Forzado() then reports it; a test counts that as a failure).

#include <QWidget>

#include <functional>
#include <memory>

namespace corvan::prueba {

class ConductorModal {
public:
    explicit ConductorModal(std::function<void(QWidget*)> accion);
    ~ConductorModal();
    ConductorModal(const ConductorModal&) = delete;
    ConductorModal& operator=(const ConductorModal&) = delete;

    bool Actuo() const { return actuo_; }
    bool Forzado() const { return forzado_; }

private:
    void Programar();
    void Paso();

    std::function<void(QWidget*)> accion_;
    // Cleared by the destructor, so a timer that fires later does nothing.
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
    bool actuo_ = false;
    bool forzado_ = false;
    int esperas_ = 0;
    int pasos_ = 0;
};

}  // namespace corvan::prueba
