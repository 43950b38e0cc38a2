/*
 * Answers each dialog from the front of the script, after recording what the dialog showed in
 * dialogos_. Mensaje wants an int answer, and Tomar<T> wants a value of the dialog's own type. A
 * missing answer or one of the wrong kind adds to inesperados_. There are two exceptions: a
 * message box with an empty script falls back to the ResponderSiempre code, and monostate is a
 * plain cancel for the input dialogs.
 */
#include "OperadorGuionado.h"

namespace corvan {

// Consumes the front answer; an empty script gives nullopt and removes nothing.
std::optional<OperadorGuionado::Respuesta> OperadorGuionado::Siguiente() {
    if (guion_.isEmpty()) return std::nullopt;
    return guion_.takeFirst();
}

int OperadorGuionado::Mensaje(const QString& titulo, const QString& texto, IconoMensaje icono,
                              BotonesMensaje botones, int botonPorDefecto) {
    dialogos_.append({Clase::Mensaje, titulo, texto, icono, botones, botonPorDefecto});
    if (auto r = Siguiente()) {
        // An answer out of step, such as a QString where a button code was expected, is still
        // consumed, counts as unexpected and gets Cancelar.
        if (const int* codigo = std::get_if<int>(&*r)) return *codigo;
        ++inesperados_;
        return corvan::Respuesta::Cancelar;
    }
    // The fallback code is used only once the script is empty, never in place of a scripted answer
    // of the wrong kind.
    if (porDefecto_) return *porDefecto_;
    ++inesperados_;
    return corvan::Respuesta::Cancelar;
}

template <typename T>
std::optional<T> OperadorGuionado::Tomar() {
    auto r = Siguiente();
    if (!r) {
        ++inesperados_;
        return std::nullopt;
    }
    if (const T* v = std::get_if<T>(&*r)) return *v;
    // monostate is a deliberate cancel and is not counted; any other wrong type, for example a
    // QDate given to PedirTexto, is counted.
    if (!std::holds_alternative<std::monostate>(*r)) ++inesperados_;
    return std::nullopt;  // a scripted cancel
}

std::optional<QString> OperadorGuionado::PedirTexto(const QString& titulo, const QString& texto,
                                                    const QString& inicial) {
    Q_UNUSED(inicial);
    dialogos_.append({Clase::Texto, titulo, texto, IconoMensaje::Ninguno, BotonesMensaje::AceptarCancelar, 0});
    return Tomar<QString>();
}

std::optional<QDate> OperadorGuionado::PedirFecha(const QString& titulo, const QDate& inicial) {
    Q_UNUSED(inicial);
    // The date record has no text because the picker shows only a title.
    dialogos_.append({Clase::Fecha, titulo, {}, IconoMensaje::Ninguno, BotonesMensaje::AceptarCancelar, 0});
    return Tomar<QDate>();
}

std::optional<Credenciales> OperadorGuionado::PedirLogin(const QString& servidor, const QString& baseDeDatos,
                                                         const QString& usuario) {
    // The record keeps what the prompt showed: never a password.
    dialogos_.append({Clase::Login, servidor + QLatin1Char('/') + baseDeDatos, usuario, IconoMensaje::Ninguno,
                      BotonesMensaje::AceptarCancelar, 0});
    return Tomar<Credenciales>();
}

}  // namespace corvan
