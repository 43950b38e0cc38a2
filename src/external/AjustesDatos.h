#pragma once
// The data layer's own settings: which engine (provider), where SQLite files
// live, which database an empty name means, how long to wait on a lock.
// Read from the environment (CORVAN_PROVEEDOR, CORVAN_DATOS, CORVAN_BASE,
// CORVAN_ESPERA_BLOQUEO_MS) or, failing that, from the section [DataAccess]
// of "corvan-datos.ini" in the program folder; defaults otherwise.

#include <QString>

namespace corvan {

struct AjustesDatos {
    QString proveedor = QStringLiteral("SQLite");
    QString carpetaDatos;  // empty: the user's data folder for the program
    QString baseDefecto = QStringLiteral("CORVAN");
    int esperaBloqueoMs = 30000;

    // Settings as the environment and the INI file in `carpetaPrograma`
    // give them.
    static AjustesDatos Leer(const QString& carpetaPrograma = QString());
    // The data folder in use (carpetaDatos, or the default one).
    QString CarpetaDatosEfectiva() const;
};

// Hides secrets in a text that is about to be shown or logged: every
// "Password=..." / "Pwd=..." value of a connection string and every
// occurrence of the given password become "****".
QString OcultarClaves(const QString& texto, const QString& password = QString());

}  // namespace corvan
