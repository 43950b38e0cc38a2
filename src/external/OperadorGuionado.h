#pragma once
// OperadorGuionado: an operator that answers from a script and records every
// dialog it was shown. Tests use it so that no test ever waits on a modal
// window; the console tool uses it with an empty script.

#include "Operador.h"

#include <QList>
#include <variant>

namespace corvan {

class OperadorGuionado : public Operador {
public:
    enum class Clase { Mensaje, Texto, Fecha, Login };

    struct Dialogo {
        Clase clase = Clase::Mensaje;
        QString titulo;
        QString texto;
        IconoMensaje icono = IconoMensaje::Ninguno;
        BotonesMensaje botones = BotonesMensaje::Aceptar;
        int botonPorDefecto = 0;
    };

    // One scripted answer: a button code, a typed text, a date, a login, or
    // "cancel" (std::monostate) for the input dialogs.
    using Respuesta = std::variant<std::monostate, int, QString, QDate, Credenciales>;

    // Appends answers, consumed in order by the dialogs that follow.
    void Responder(Respuesta r) { guion_.append(std::move(r)); }

    // Answer given to a message box when the script has run out; without
    // one such dialogs count as unexpected and get Cancelar (2).
    void ResponderSiempre(int codigo) { porDefecto_ = codigo; }

    const QList<Dialogo>& Dialogos() const { return dialogos_; }
    int Inesperados() const { return inesperados_; }
    int RespuestasPendientes() const { return guion_.size(); }
    void Limpiar() { dialogos_.clear(); guion_.clear(); inesperados_ = 0; }

    int Mensaje(const QString& titulo, const QString& texto, IconoMensaje icono, BotonesMensaje botones,
                int botonPorDefecto = 0) override;
    std::optional<QString> PedirTexto(const QString& titulo, const QString& texto,
                                      const QString& inicial) override;
    std::optional<QDate> PedirFecha(const QString& titulo, const QDate& inicial) override;
    std::optional<Credenciales> PedirLogin(const QString& servidor, const QString& baseDeDatos,
                                           const QString& usuario) override;

private:
    std::optional<Respuesta> Siguiente();
    // The next scripted answer as a T; nullopt for a scripted cancel or when
    // the script ran out (which counts as unexpected).
    template <typename T>
    std::optional<T> Tomar();

    QList<Dialogo> dialogos_;
    QList<Respuesta> guion_;
    std::optional<int> porDefecto_;
    int inesperados_ = 0;
};

}  // namespace corvan
