/*
 * Drives the on-screen feedback of one long operation. The constructor starts a clock, sets the
 * busy pointer and writes the first status line. Etapa and Avance then repaint through Repintar,
 * which runs pending events but not user input. The destructor resets and hides the bar and puts
 * the pointer back.
 */
#include "TrabajoEnCurso.h"

#include "FormKit.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <algorithm>

namespace corvan {

namespace {

constexpr qint64 kEsperaBarraMs = 1000;
constexpr qint64 kIntervaloMs = 100;

}  // namespace

TrabajoEnCurso::TrabajoEnCurso(FormKit& formularios, QProgressBar* barra, std::function<void(const QString&)> estado,
                               const QString& texto)
    : formularios_(formularios), barra_(barra), estado_(std::move(estado)) {
    reloj_.start();
    formularios_.CursorEspera(1);
    Etapa(texto);
}

TrabajoEnCurso::~TrabajoEnCurso() {
    if (barra_) {
        barra_->reset();
        barra_->hide();
    }
    formularios_.CursorEspera(0);
}

void TrabajoEnCurso::Etapa(const QString& texto) {
    if (estado_) estado_(texto);
    // The pointer may have been put back by a step that ended its own wait.
    formularios_.CursorEspera(1);
    ultimoRepintado_ = -1000;
    Repintar();
}

void TrabajoEnCurso::Avance(qint64 hechos, qint64 total) {
    const qint64 ahora = reloj_.elapsed();
    if (ahora - ultimoRepintado_ < kIntervaloMs) return;
    // The bar stays hidden for the first second; an Avance at 400 ms only repaints.
    if (barra_ && ahora >= kEsperaBarraMs) {
        if (total > 0) {
            // The bar counts in thousandths, whatever the total.
            barra_->setRange(0, 1000);
            // Steps become thousandths, so 3 of 8 gives 375; clamp keeps out-of-range counts
            // within 0..1000.
            barra_->setValue(int(std::clamp<qint64>(hechos * 1000 / total, 0, 1000)));
        } else {
            barra_->setRange(0, 0);
        }
        barra_->show();
    }
    Repintar();
}

void TrabajoEnCurso::Repintar() {
    ultimoRepintado_ = reloj_.elapsed();
    // Skipped when no application object exists.
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace corvan
