#pragma once
// LookupDialog: the pick-list component. Start-up tells it the connection,
// enables it and names its lookup definition file ("consultas.tqr"); a screen
// then names the key column and shows the pick list over a table or a SELECT
// statement, and reads back the key value of the row the operator picked.
//
// The rows are read through the program's own DataAccess (FijarDatos), not
// through a connection of its own opened from ConexionConsultas: that text
// never holds the password, and the program's connection is already open on
// the right engine. ConexionConsultas is kept for the callers that set and
// show it. Failures reach the operator through the Operador seam
// (FijarOperador); without one they are only logged.

#include "VentanaConsulta.h"

#include <QString>

class QWidget;

namespace corvan {

class DataAccess;
class Operador;

class LookupDialog {
public:
    // The connection text it reads with (never holds a password).
    void FijarConexionConsultas(const QString& v) { conexion_ = v; }
    QString ConexionConsultas() const { return conexion_; }
    bool Habilitado() const { return habilitado_; }
    void FijarHabilitado(bool v) { habilitado_ = v; }
    QString ArchivoConsultas() const { return archivo_; }
    void FijarArchivoConsultas(const QString& v) { archivo_ = v; }

    // The connection the rows are read with (the program's main one); not
    // owned.
    void FijarDatos(DataAccess* da) { datos_ = da; }
    // Where refusals and read errors are shown; not owned.
    void FijarOperador(Operador* operador) { operador_ = operador; }

    // Name of the column whose value the pick reports (any case). Empty: the
    // first column.
    void FijarCampoClave(const QString& v) { campoClave_ = v; }
    QString CampoClave() const { return campoClave_; }

    // The key column's value of the picked row, as trimmed text (whole
    // numbers without decimals, dates dd/mm/yyyy); "" when nothing was
    // picked. Cleared by every MostrarConsulta.
    QString Seleccion() const { return seleccion_; }

    // Shows the modal pick list "Consulta" over `origen`, a table name or a
    // SELECT statement, and returns when the operator picked a row (Enter or
    // a double click) or left the list (Esc). Returns true when a row was
    // picked. Returns false without showing the list when the component is
    // not enabled, when `origen` is refused (see SentenciaDeOrigen; the
    // operator is told), when there is no connection or the read fails (the
    // operator is shown the engine's description), or when the result has
    // no column named CampoClave.
    bool MostrarConsulta(const QString& origen, QWidget* padre = nullptr);

    // Shows the pick list over rows the caller read (its key column named
    // as CampoClave); true when a row was picked, Seleccion its key.
    bool MostrarFilas(FilasConsulta filas, QWidget* padre = nullptr);

    // The statement a pick list over `origen` reads: a SELECT statement
    // (one statement; a trailing ";" is allowed) as it is; a plain table
    // name (letters, digits and "_", not starting with a digit, optionally
    // prefixed "dbo.") as "SELECT * FROM " + name. "" for anything else:
    // such a source is refused, never spliced into a statement.
    static QString SentenciaDeOrigen(const QString& origen);

private:
    void Avisar(const QString& texto, bool error);

    QString conexion_;
    bool habilitado_ = false;
    QString archivo_;
    DataAccess* datos_ = nullptr;
    Operador* operador_ = nullptr;
    QString campoClave_;
    QString seleccion_;
};

}  // namespace corvan
