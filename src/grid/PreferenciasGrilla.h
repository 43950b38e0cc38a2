#pragma once
// PreferenciasGrilla: the user's choice of grid columns, kept in one row of
// TA_CONFIG_FORM per program invocation and user. The row is found by
// FORMULARIO (executable name followed directly by the whole command line,
// so a program started with other parameters finds no stored choice),
// USUARIO and NOMBRE.
//
// The command line is stored without the value of "@Password"
// (LineaSinPassword): the password never reaches the table, and lines that
// differ only in it share the row. Rows written before with the password in
// clear (any password, and possibly cut inside it at 100 characters) are
// found as the same row; storing the choice again replaces them with the
// masked one.
//
// Every value enters the statements as a quoted literal with its quotes
// doubled (DataAccess::ValorSQL). A failing step does not stop the next one;
// the functions report the failures so that the widget can show them.

#include "Errores.h"

#include <QList>
#include <QString>

namespace corvan {

class DataAccess;

// The seven values of the preference row.
struct FilaPreferencia {
    QString Formulario;  // executable + command line without the password's value, cut to 100
    QString Usuario;     // the login, cut to 50
    QString TipoObjeto;  // "@TqDbGrid"
    QString Nombre;      // "@TQDBGRID"
    QString Propiedad;   // "CamposSel"
    QString DataField;   // "@TqDbGrid"
    QString ValorCampo;  // CamposSel with "," turned into "|" and every blank removed (not cut)
};

// The grid's own row name, and the property its choice is stored under.
inline const QString kNombrePreferencia = QStringLiteral("@TQDBGRID");
inline const QString kPropiedadCampos = QStringLiteral("CamposSel");
// A grid's companion row: the columns its statement returned when the choice
// was stored (under NOMBRE = the grid's name + this suffix), so that a column
// the statement returns later is told apart from one the user left out.
inline const QString kSufijoConocidas = QStringLiteral(".CONOCIDAS");
inline const QString kPropiedadConocidas = QStringLiteral("CamposConocidos");

// `nombre`: the grid's row name (each kind of grid keeps its own choice);
// `propiedad`: what the row holds.
FilaPreferencia ArmarFilaPreferencia(const QString& ejecutable, const QString& lineaComandos,
                                     const QString& usuario, const QString& camposSel,
                                     const QString& nombre = kNombrePreferencia,
                                     const QString& propiedad = kPropiedadCampos);

// True when a stored FORMULARIO is the row of `formulario` (what
// ArmarFilaPreferencia gives for executable + line): equal to it without
// regard to case once its password value is taken out, or, for a value cut
// at 100 characters while it still held a password, a prefix of the whole
// masked executable + line (`completo`).
bool EsFormularioDeLaLinea(const QString& guardado, const QString& formulario, const QString& completo);

// The stored VALOR as a SELECT list: every "|" becomes ",".
QString CamposDeValor(const QString& valor);

// The failures of the steps that failed, in the order they ran; empty when
// every step succeeded.
struct ResultadoPreferencia {
    QList<ErrorAdo> errores;
    bool ok() const { return errores.isEmpty(); }
};

// Reads the stored choice into camposSel. No row leaves camposSel as it is;
// a query that fails sets it to "" (all columns) and reports the failure.
ResultadoPreferencia LeerCampos(DataAccess& da, const QString& ejecutable, const QString& lineaComandos,
                                const QString& usuario, QString& camposSel,
                                const QString& nombre = kNombrePreferencia);

// Replaces the stored choice with camposSel: deletes the row, then inserts
// it. The insert runs even when the delete fails. The delete also removes the
// same invocation's rows written with the password in clear.
ResultadoPreferencia GrabaCampos(DataAccess& da, const QString& ejecutable, const QString& lineaComandos,
                                 const QString& usuario, const QString& camposSel,
                                 const QString& nombre = kNombrePreferencia,
                                 const QString& propiedad = kPropiedadCampos);

}  // namespace corvan
