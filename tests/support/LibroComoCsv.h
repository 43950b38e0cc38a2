#pragma once
// A workbook read by another spreadsheet program: LibreOffice, without a
// display, converts the first sheet to CSV, which holds each cell as that
// program shows it.

#include <QList>
#include <QString>
#include <QStringList>

namespace corvan::prueba {

// The first sheet's cells, row by row (lines that are wholly empty are
// dropped). Empty and *error set when soffice is missing or the conversion
// fails.
QList<QStringList> LibroComoCsv(const QString& soffice, const QString& libro, QString* error);

// One CSV line's fields; quoted fields lose their quotes ("" is a quote).
QStringList CamposCsv(const QString& linea);

}  // namespace corvan::prueba
