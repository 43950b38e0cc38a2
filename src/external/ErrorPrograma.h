#pragma once
// ErrorPrograma: an error as the program's routines hand it to the operator's
// error dialog and to the error log: a number, a description and the source
// (the component or module that raised it).

#include "Errores.h"

#include <QString>

namespace corvan {

struct ErrorPrograma {
    long numero = 0;
    QString descripcion;
    QString origen;

    bool Hay() const { return numero != 0; }

    // The error a data-access operation left: its first error, with the
    // engine as source. An error without a number gets the generic 
    // "command failed" code, so that it is never mistaken for "no error".
    static ErrorPrograma DeAdo(const ErrorAdo& e) {
        ErrorPrograma r;
        r.numero = e.Number != 0 ? e.Number : -2147217900;
        r.descripcion = e.Description;
        r.origen = e.Source.isEmpty() ? QStringLiteral("DataAccess") : e.Source;
        return r;
    }
};

// Numbers of the errors the program's own routines raise.
namespace numeroError {
constexpr long ArgumentoInvalido = 5;  // invalid procedure call or argument
constexpr long TiposNoCoinciden = 13;  // type mismatch
constexpr long ArchivoNoEncontrado = 53;
constexpr long PermisoDenegado = 70;
constexpr long ErrorDeRutaOArchivo = 75;
}  // namespace numeroError

}  // namespace corvan
