#pragma once
// TrabajoEnCurso: what the screen shows while one of its long presses works
// (listing, viewing, recording, annulling): the busy pointer and a status
// line saying what is being done from the first moment; once the work has
// taken more than a second, the status bar's progress bar, moved by the
// work's own steps. Everything is undone when the object goes.

#include <QElapsedTimer>
#include <QString>
#include <functional>

class QProgressBar;

namespace corvan {

class FormKit;

class TrabajoEnCurso {
public:
    // `estado` writes the status line; `barra` (may be null) is the status
    // bar's progress bar, hidden while nothing runs.
    TrabajoEnCurso(FormKit& formularios, QProgressBar* barra, std::function<void(const QString&)> estado,
                   const QString& texto);
    ~TrabajoEnCurso();
    TrabajoEnCurso(const TrabajoEnCurso&) = delete;
    TrabajoEnCurso& operator=(const TrabajoEnCurso&) = delete;

    // `hechos` of `total` steps are done (total 0: how many is not known).
    // Repaints at most every tenth of a second; the operator's keys and
    // clicks wait for the work to end.
    void Avance(qint64 hechos, qint64 total);
    // A new status line for the next stage.
    void Etapa(const QString& texto);

    // What a step callback of the data operations calls.
    std::function<void(qint64, qint64)> Aviso() {
        return [this](qint64 hechos, qint64 total) { Avance(hechos, total); };
    }

private:
    void Repintar();

    FormKit& formularios_;
    QProgressBar* barra_;
    std::function<void(const QString&)> estado_;
    QElapsedTimer reloj_;
    qint64 ultimoRepintado_ = -1000;
};

}  // namespace corvan
