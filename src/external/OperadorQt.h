#pragma once
// OperadorQt: the operator at a real screen. Every call opens a modal Qt
// dialog in Spanish and returns when the operator answers it; closing a
// dialog counts as cancelling it (or, for a message box, as its Cancelar or
// No button when it has one).

#include "Operador.h"

#include <QPointer>
#include <QWidget>

namespace corvan {

class OperadorQt : public Operador {
public:
    // `padre`: the window the dialogs are centred on and modal to when none
    // of the program's windows is active (may be null, and may go away:
    // then they have no parent). While one of them is active (the
    // datasheet, a preview) the dialogs are its own, so that they open in
    // front of it and leave it in front when they close.
    explicit OperadorQt(QWidget* padre = nullptr) : padre_(padre) {}
    void FijarPadre(QWidget* padre) { padre_ = padre; }
    // The window the next dialog belongs to.
    QWidget* PadreDialogos() const;

    int Mensaje(const QString& titulo, const QString& texto, IconoMensaje icono, BotonesMensaje botones,
                int botonPorDefecto = 0) override;
    std::optional<QString> PedirTexto(const QString& titulo, const QString& texto,
                                      const QString& inicial) override;
    std::optional<QDate> PedirFecha(const QString& titulo, const QDate& inicial) override;
    std::optional<Credenciales> PedirLogin(const QString& servidor, const QString& baseDeDatos,
                                           const QString& usuario) override;

private:
    QPointer<QWidget> padre_;
};

}  // namespace corvan
