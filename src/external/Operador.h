#pragma once
// Operador: the one way the program talks to the person at the screen. Every
// message box, input box, confirmation, error dialog, date picker and login
// prompt goes through it. The desktop program installs one that shows real
// dialogs; tests install a scripted one (OperadorGuionado). Data code never
// opens a window of its own.

#include <QDate>
#include <QString>
#include <optional>

namespace corvan {

enum class IconoMensaje { Ninguno, Informacion, Advertencia, Critico, Pregunta };

enum class BotonesMensaje {
    Aceptar,
    AceptarCancelar,
    AbortarReintentarIgnorar,
    SiNoCancelar,
    SiNo,
    ReintentarCancelar
};

// Answer codes of a message box, with the numbers the program has always used.
namespace Respuesta {
constexpr int Aceptar = 1;
constexpr int Cancelar = 2;
constexpr int Abortar = 3;
constexpr int Reintentar = 4;
constexpr int Ignorar = 5;
constexpr int Si = 6;
constexpr int No = 7;
}  // namespace Respuesta

struct Credenciales {
    QString usuario;
    QString password;
};

class Operador {
public:
    virtual ~Operador() = default;

    // Shows a message and returns the answer code of the button pressed.
    // botonPorDefecto: the code of the default button, 0 for the first one.
    virtual int Mensaje(const QString& titulo, const QString& texto, IconoMensaje icono,
                        BotonesMensaje botones, int botonPorDefecto = 0) = 0;

    // Asks for a line of text; nullopt when the operator cancels.
    virtual std::optional<QString> PedirTexto(const QString& titulo, const QString& texto,
                                              const QString& inicial) = 0;

    // Asks for a date; nullopt when the operator cancels.
    virtual std::optional<QDate> PedirFecha(const QString& titulo, const QDate& inicial) = 0;

    // Asks for the database login; nullopt when the operator cancels. The
    // password is never shown back nor logged.
    virtual std::optional<Credenciales> PedirLogin(const QString& servidor, const QString& baseDeDatos,
                                                   const QString& usuario) = 0;
};

}  // namespace corvan
