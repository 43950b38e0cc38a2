#pragma once
// The command line with which the suite's menu starts the program: named
// parameters "@Key=value;" in one string. Each key is looked up, in a fixed
// order, by a case-insensitive search anywhere in the line; the first
// occurrence wins, even inside a longer key ("@Usuario" inside
// "@UsuarioLogeado"). The value is the text up to the next ";" after the
// key, with every "=" removed and blanks trimmed.

#include <QString>
#include <QStringList>

namespace corvan {

struct ParametrosLinea {
    QString parametroAdicional;  // "@ParametroAdicional"
    QString menu;                // "@Menu" (read, not used)
    QString servidor;            // "@Server"
    QString baseDeDatos;         // "@DbName"
    QString usuario;             // "@Usuario"
    QString password;            // "@Password"
    QString usuarioLogeado;      // "@UsuarioLogeado" (replaced after connecting)
    QString caja;                // "@Caja"
    // Keys present with no ";" after them, in lookup order. Reading such a
    // key is an invalid-argument error: its value is not taken and the field
    // keeps what it held ("" — so "@Caja" without ";" leaves caja empty),
    // except "@ParametroAdicional", which then takes the 19 characters after
    // the key.
    QStringList sinPuntoYComa;
};

// The parameters of a command line. Absent keys give "" (caja: "1").
ParametrosLinea LeerLineaComandos(const QString& linea);

// A server name "prefix/host:port" reduced to "host": the text after the
// first "/" (when there is one), then the text before the first ":".
QString NormalizarServidor(const QString& servidor);

}  // namespace corvan
