#pragma once
// FormKit: text and number utilities, the operator's error dialog and the
// main screen's hooks. Dialogs go through the Operador seam; numbers and
// dates through Regional.

#include "ErrorPrograma.h"
#include "Regional.h"
#include "Valor.h"

#include <QString>

class QWidget;

namespace corvan {

class Operador;

class FormKit {
public:
    // `ajustesPantallas`: the INI file where the screen hooks keep each
    // window's geometry (one section per workstation user and window); empty
    // means the user's configuration folder ("corvan-pantallas.ini").
    FormKit(Operador* operador, const Regional* regional, QString ajustesPantallas = QString());

    void FijarOperador(Operador* operador) { operador_ = operador; }
    // The workstation user the screen hooks store geometry for.
    void FijarUsuarioEstacion(const QString& usuario) { usuarioEstacion_ = usuario; }

    // The folder ending in the platform's separator. An empty folder stays
    // empty, so that a file name appended to it stays relative instead of
    // landing in the root.
    static QString AgregarBarra(const QString& carpeta);
    static QString QuitarCaracter(const QString& texto, QChar caracter);
    static QString Reemplazar(const QString& texto, const QString& buscado, const QString& reemplazo);
    // At most `largo` leading characters (none for a negative length).
    static QString Truncar(const QString& texto, int largo);
    // Right-aligned to `ancho`, filled with "0" on the left; a longer code is
    // returned unchanged; an empty code stays empty.
    static QString RellenarCeros(const QString& codigo, int ancho);
    // The number a text holds (see Regional::LeerNumero); 0 for a text that is
    // not wholly a number. Never throws.
    Importe ValorNumerico(const QString& texto) const;
    Importe ValorNumerico(const Valor& valor) const;
    // The value as text, "" when it is null.
    static QString NoNulo(const Valor& valor);
    // Words separated by blanks (tabs and line breaks count as blanks).
    static int ContarPalabras(const QString& texto);

    // Shows the error (title: its source; text: number and description) with
    // Abort/Retry/Ignore and the critical icon; returns 3, 4 or 5 and stores
    // it in *respuesta when given.
    int MostrarError(const ErrorPrograma& error, int* respuesta = nullptr);
    // 1 shows the busy pointer, 0 restores the normal one. Calls do not
    // stack: one 0 undoes any number of 1.
    void CursorEspera(int estado);
    // A date chosen by the operator in the short form; "" when cancelled.
    QString PedirFecha();

    // Screen hooks: before dressing, after loading (restores the stored
    // geometry of the window for this workstation user), first thing on
    // unload (stores it).
    void PrepararFormulario(QWidget* pantalla, int modo);
    void RestaurarFormulario(QWidget* pantalla, const QString& clave);
    void GuardarFormulario(QWidget* pantalla, const QString& clave);

    const Regional& regional() const { return *regional_; }

private:
    QString SeccionDe(QWidget* pantalla, const QString& clave) const;
    QString RutaAjustesPantallas() const;

    Operador* operador_;
    const Regional* regional_;
    QString ajustesPantallas_;
    QString usuarioEstacion_;
    bool esperando_ = false;
};

}  // namespace corvan
