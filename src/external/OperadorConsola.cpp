/*
 * Implements the terminal operator. Every dialog call is flattened into one line by Escribir,
 * which records it in the message list and writes it, with the prefix, to the stream. The call
 * then returns at once, either with the declining code chosen by RespuestaPara or with nullopt for
 * the input prompts.
 */
#include "OperadorConsola.h"

namespace corvan {

// Picks the answer that declines: Aceptar when it is the only button, Abortar for the error
// dialog, No where there is no Cancelar, and Cancelar otherwise. For example, SiNoCancelar gives
// 2.
int OperadorConsola::RespuestaPara(BotonesMensaje botones) {
    switch (botones) {
        case BotonesMensaje::Aceptar: return Respuesta::Aceptar;
        case BotonesMensaje::AbortarReintentarIgnorar: return Respuesta::Abortar;
        case BotonesMensaje::SiNo: return Respuesta::No;
        case BotonesMensaje::AceptarCancelar:
        case BotonesMensaje::SiNoCancelar:
        case BotonesMensaje::ReintentarCancelar: return Respuesta::Cancelar;
    }
    // Reached only for a value outside the enum, which gets Cancelar.
    return Respuesta::Cancelar;
}

void OperadorConsola::Escribir(const QString& titulo, const QString& texto) {
    // One line per message: its own line breaks become blanks.
    QString linea = texto.simplified();
    const QString t = titulo.simplified();
    // When the title is empty after simplifying, the line is just the text, with no leading ": ".
    if (!t.isEmpty()) linea = t + QStringLiteral(": ") + linea;
    // Recorded before the prefix is added, so Mensajes() holds only the title and text.
    mensajes_ << linea;
    if (!prefijo_.isEmpty()) linea = prefijo_ + linea;
    // With a null stream the message is still recorded; only the writing is skipped.
    if (salida_) {
        std::fputs(linea.toLocal8Bit().constData(), salida_);
        std::fputc('\n', salida_);
        // Flushed after each line so that the line is visible at once even when the stream is
        // buffered.
        std::fflush(salida_);
    }
}

int OperadorConsola::Mensaje(const QString& titulo, const QString& texto, IconoMensaje, BotonesMensaje botones,
                             int) {
    Escribir(titulo, texto);
    return RespuestaPara(botones);
}

std::optional<QString> OperadorConsola::PedirTexto(const QString& titulo, const QString& texto, const QString&) {
    Escribir(titulo, texto);
    return std::nullopt;
}

std::optional<QDate> OperadorConsola::PedirFecha(const QString& titulo, const QDate&) {
    // The date prompt has no text argument, so a fixed note fills the line.
    Escribir(titulo, QStringLiteral("(sin respuesta)"));
    return std::nullopt;
}

std::optional<Credenciales> OperadorConsola::PedirLogin(const QString& servidor, const QString& baseDeDatos,
                                                        const QString&) {
    // Only the server and the database are written; the user name passed in is not.
    Escribir(QStringLiteral("Ingreso"), QStringLiteral("no se piden credenciales en esta ejecución (%1 %2)")
                                            .arg(servidor, baseDeDatos));
    return std::nullopt;
}

}  // namespace corvan
