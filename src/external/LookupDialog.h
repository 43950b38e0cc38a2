#pragma once
// LookupDialog: the pick-list component. Start-up tells it the connection,
// enables it and names its lookup definition file ("consultas.tqr"); the
// pick-list window itself belongs to the settlement screen's work.

#include <QString>

namespace corvan {

class LookupDialog {
public:
    // The connection text it reads with (never holds a password).
    void FijarConexionConsultas(const QString& v) { conexion_ = v; }
    QString ConexionConsultas() const { return conexion_; }
    bool Habilitado() const { return habilitado_; }
    void FijarHabilitado(bool v) { habilitado_ = v; }
    QString ArchivoConsultas() const { return archivo_; }
    void FijarArchivoConsultas(const QString& v) { archivo_ = v; }

private:
    QString conexion_;
    bool habilitado_ = false;
    QString archivo_;
};

}  // namespace corvan
