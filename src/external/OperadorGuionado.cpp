#include "OperadorGuionado.h"

namespace corvan {

std::optional<OperadorGuionado::Respuesta> OperadorGuionado::Siguiente() {
    if (guion_.isEmpty()) return std::nullopt;
    return guion_.takeFirst();
}

int OperadorGuionado::Mensaje(const QString& titulo, const QString& texto, IconoMensaje icono,
                              BotonesMensaje botones, int botonPorDefecto) {
    dialogos_.append({Clase::Mensaje, titulo, texto, icono, botones, botonPorDefecto});
    if (auto r = Siguiente()) {
        if (const int* codigo = std::get_if<int>(&*r)) return *codigo;
        ++inesperados_;
        return corvan::Respuesta::Cancelar;
    }
    if (porDefecto_) return *porDefecto_;
    ++inesperados_;
    return corvan::Respuesta::Cancelar;
}

std::optional<QString> OperadorGuionado::PedirTexto(const QString& titulo, const QString& texto,
                                                    const QString& inicial) {
    Q_UNUSED(inicial);
    dialogos_.append({Clase::Texto, titulo, texto, IconoMensaje::Ninguno, BotonesMensaje::AceptarCancelar, 0});
    auto r = Siguiente();
    if (!r) ++inesperados_;
    if (r) {
        if (const QString* s = std::get_if<QString>(&*r)) return *s;
        if (!std::holds_alternative<std::monostate>(*r)) ++inesperados_;
    }
    return std::nullopt;
}

std::optional<QDate> OperadorGuionado::PedirFecha(const QString& titulo, const QDate& inicial) {
    Q_UNUSED(inicial);
    dialogos_.append({Clase::Fecha, titulo, {}, IconoMensaje::Ninguno, BotonesMensaje::AceptarCancelar, 0});
    auto r = Siguiente();
    if (!r) ++inesperados_;
    if (r) {
        if (const QDate* d = std::get_if<QDate>(&*r)) return *d;
        if (!std::holds_alternative<std::monostate>(*r)) ++inesperados_;
    }
    return std::nullopt;
}

std::optional<Credenciales> OperadorGuionado::PedirLogin(const QString& servidor, const QString& baseDeDatos,
                                                         const QString& usuario) {
    // The record keeps what the prompt showed: never a password.
    dialogos_.append({Clase::Login, servidor + QLatin1Char('/') + baseDeDatos, usuario, IconoMensaje::Ninguno,
                      BotonesMensaje::AceptarCancelar, 0});
    auto r = Siguiente();
    if (!r) ++inesperados_;
    if (r) {
        if (const Credenciales* c = std::get_if<Credenciales>(&*r)) return *c;
        if (!std::holds_alternative<std::monostate>(*r)) ++inesperados_;
    }
    return std::nullopt;
}

}  // namespace corvan
