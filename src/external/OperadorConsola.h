#pragma once
// OperadorConsola: the operator of a program run from a terminal or a
// script. Every message is written as one line to a stream (standard error)
// and answered at once with the answer that gives up or declines: OK for a
// plain message, Abort in the error dialog, Cancel or No otherwise. Input
// boxes, the date picker and the login prompt are cancelled. Nothing ever
// waits for a person.

#include "Operador.h"

#include <QStringList>
#include <cstdio>

namespace corvan {

class OperadorConsola : public Operador {
public:
    explicit OperadorConsola(std::FILE* salida = stderr) : salida_(salida) {}

    // Text written before every line ("" none), e.g. the item being worked on.
    void FijarPrefijo(const QString& prefijo) { prefijo_ = prefijo; }
    // The lines written since the last call of Vaciar (title and text).
    const QStringList& Mensajes() const { return mensajes_; }
    void Vaciar() { mensajes_.clear(); }

    // The answer given to a message box with these buttons.
    static int RespuestaPara(BotonesMensaje botones);

    int Mensaje(const QString& titulo, const QString& texto, IconoMensaje icono, BotonesMensaje botones,
                int botonPorDefecto = 0) override;
    std::optional<QString> PedirTexto(const QString& titulo, const QString& texto, const QString& inicial) override;
    std::optional<QDate> PedirFecha(const QString& titulo, const QDate& inicial) override;
    std::optional<Credenciales> PedirLogin(const QString& servidor, const QString& baseDeDatos,
                                           const QString& usuario) override;

private:
    void Escribir(const QString& titulo, const QString& texto);

    std::FILE* salida_;
    QString prefijo_;
    QStringList mensajes_;
};

}  // namespace corvan
