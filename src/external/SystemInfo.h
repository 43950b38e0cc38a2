#pragma once
// SystemInfo: what the program asks of the workstation. Read once from the
// system; tests set each value.

#include <QString>

namespace corvan {

class SystemInfo {
public:
    SystemInfo();  // reads the host name, the logged-on user and the temporary folder

    // The computer's name.
    QString NombreMaquina() const { return maquina_; }
    // The name of the user logged on to the workstation (not the database login).
    QString UsuarioWindows() const { return usuario_; }
    // The temporary folder, without a trailing separator.
    QString CarpetaTemporal() const { return temporal_; }

    void FijarNombreMaquina(const QString& v) { maquina_ = v; }
    void FijarUsuarioWindows(const QString& v) { usuario_ = v; }
    void FijarCarpetaTemporal(const QString& v) { temporal_ = v; }

private:
    QString maquina_, usuario_, temporal_;
};

}  // namespace corvan
