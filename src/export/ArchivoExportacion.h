#pragma once
// Where an export's workbook goes and under which name. The operator finds
// the workbooks in one folder, each named after what it holds and when it was
// made; a workbook is written under a temporary name next to its final one
// and renamed into place, so a failed export never leaves a truncated file
// where the operator looks.

#include <QDateTime>
#include <QString>

namespace corvan {

// The export folder: the environment variable CORVAN_CARPETA_EXPORTACION,
// else the key Carpeta of the section [Exportacion] of "corvan-datos.ini" in
// the program folder, else the user's documents folder (the home folder when
// the platform names none). Not created here.
QString CarpetaExportacion(const QString& carpetaPrograma);

// The name with every character that a file name cannot hold (path
// separators, control characters and : * ? " < > |) turned into "_", blanks
// collapsed, leading and trailing blanks and dots removed, and at most 150
// characters long; "Exportacion" when nothing is left.
QString NombreArchivoSeguro(const QString& nombre);

// What an export holds, for its file name: the title and the subtitle that
// are not blank, joined by " - "; "" when both are.
QString DescripcionExportacion(const QString& titulo, const QString& subtitulo);

// "<descripcion> yyyy-MM-dd HHmmss.xlsx", made safe.
QString NombreArchivoExportacion(const QString& descripcion, const QDateTime& instante);

// The path of `nombre` in `carpeta`, or, when a file already has it, the
// first of "name (2).xlsx", "name (3).xlsx", ... that is free.
QString RutaLibre(const QString& carpeta, const QString& nombre);

// A scratch path in the folder of `destino` (a hidden name no file uses) to
// write the workbook to before it is renamed into place.
QString RutaTemporal(const QString& destino);

// Removes from `carpeta` the temporary files of RutaTemporal left by a
// process that no longer runs (killed while it wrote). Returns how many.
int QuitarTemporalesAbandonados(const QString& carpeta);

// Renames `temporal` to `destino`, replacing a file that is there, in one
// step. False, with the reason in *error, when it could not; `temporal` is
// then removed.
bool ColocarArchivo(const QString& temporal, const QString& destino, QString* error = nullptr);

// Why a workbook could not be written into `carpeta`, in one Spanish
// sentence for the operator: the folder is gone, nothing can be written in
// it (permissions, a read-only disk), or the write itself failed (a full
// disk). Probes the folder by creating and removing a scratch file.
QString MotivoSinGuardar(const QString& carpeta);

}  // namespace corvan
