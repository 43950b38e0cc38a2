#pragma once
// The command line with which the suite's menu starts the program: named
// parameters "@Key=value;" in one string. Each key is looked up, in a fixed
// order, by a case-insensitive search anywhere in the line; the first
// occurrence wins, even inside a longer key ("@Usuario" inside
// "@UsuarioLogeado"). The value is the text up to the next ";" after the
// key, with every "=" removed and blanks (spaces) trimmed.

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
    // Keys present with no ";" after them, in lookup order and spelled as
    // ClavesLineaComandos() spells them. Reading such a key is an
    // invalid-argument error: its value is not taken and the field keeps
    // what it held ("" — so "@Caja" without ";" leaves caja empty), except
    // "@ParametroAdicional", which then takes the 19 characters after the
    // key.
    QStringList sinPuntoYComa;
};

// The parameters of a command line. Absent keys give "" (caja: "1").
ParametrosLinea LeerLineaComandos(const QString& linea);

// The command line with the value of "@Password" taken out: the text the
// reader would take as the password (from the key up to the next ";") is
// replaced by "=", so "@Usuario=SA;@Password=Secreto99;@Caja=1;" gives
// "@Usuario=SA;@Password=;@Caja=1;". The key is found as the reader finds
// it (first case-insensitive occurrence). A key with no ";" after it loses
// everything up to the end of the line, as a line cut inside the value
// would. A line without the key, or with an empty value, is returned as it
// is, so lines that differ only in the password give the same text.
QString LineaSinPassword(const QString& linea);

// The eight keys, in the order they are read.
const QStringList& ClavesLineaComandos();

// A server name "prefix/host:port" reduced to "host": the text after the
// first "/" (when there is one), then the text before the first ":".
QString NormalizarServidor(const QString& servidor);

// The connection string of an Oracle data source: the database name is the
// data-source name.
QString CadenaOracle(const QString& baseDeDatos, const QString& usuario, const QString& password);

// What the command line asks of the main connection once the server rules
// are applied: the properties in the order start-up sets them, the
// connection string (only for an Oracle server, marked by a leading "#") and
// the login-prompt flag (the server after the "#" rule, or the login, is
// blank; the server is tested before it is normalized).
struct PeticionConexion {
    QString usuario;
    QString baseDeDatos;
    QString password;
    QString servidor;  // NormalizarServidor of the server without its "#"
    QString cadena;    // CadenaOracle(...) for "#", else ""
    bool pedirLogin = false;
};
PeticionConexion PrepararConexion(const ParametrosLinea& p);

}  // namespace corvan
