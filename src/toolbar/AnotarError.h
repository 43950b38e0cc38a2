#pragma once
// AnotarError: the error-log line of a failure the program gets past on its
// own, without asking the operator.

#include "ErrorPrograma.h"

#include <QString>

namespace corvan {

class ModGlobal;

// Appends to TQERR.LOG (in ModGlobal::CarpetaLog()) the line the error dialog
// of ModGlobal::MensajeError writes, with the same layout and the answer
// "Ignorar", and shows nothing. An error numbered 0 writes nothing; a log that
// cannot be opened loses the line.
void AnotarErrorIgnorado(ModGlobal& g, const ErrorPrograma& error, const QString& rutina);

}  // namespace corvan
