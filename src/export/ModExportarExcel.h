#pragma once
// ModExportarExcel: the spreadsheet exports. ExportarGrilla copies the
// visible columns and every data row of a table of cells into a new workbook
// under an optional two-line title; ExportarConsulta does the same with the
// records of a query, typed by their fields, every other row shaded and an
// optional totals row. One export runs at a time; the module state
// (TituloExportacion, SubtituloExportacion, FilaEncabezado) is shared by the
// building blocks AbrirLibro and EscribirEncabezado.
//
// The workbook is a file: written under a temporary name in the export
// folder (ArchivoExportacion.h) and renamed to a name that says what it is
// and when, then opened with the desktop's application for spreadsheets. A
// "print preview" opens it the same way. Where nothing can open it, the
// operator is told where it is.
//
// Single cells follow skip-and-go-on: a value the sheet refuses is left out
// and the export goes on. A workbook that cannot be created or saved is
// reported to the operator once (Operador) and the export returns "".
//
// Values are stored typed: where the old automation wrote "1234.56" or
// "2021/03/25" for the spreadsheet to convert, the cell holds the number or
// the date with its format.

#include "LibroExcel.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace corvan {

class CuadroDibujo;
class Dll_Display;
class ModGlobal;
class TablaCeldas;

class ModExportarExcel {
public:
    // Opens the finished workbook for the operator; false when nothing could
    // open it.
    using Abridor = std::function<bool(const QString& ruta)>;

    explicit ModExportarExcel(ModGlobal& g);
    ~ModExportarExcel();
    ModExportarExcel(const ModExportarExcel&) = delete;
    ModExportarExcel& operator=(const ModExportarExcel&) = delete;

    // Exports the table's visible columns (width > 50 twips or -1) and every
    // data row; a date column of 1 or more gets the date format "d/m/yyyy;@"
    // for the whole sheet column, 0 and -1 mean none. A cell whose text is a
    // number greater than 0 becomes a number, a date (dd/mm/yyyy) a date shown
    // "dd/mm/yyyy", anything else its trimmed text. The workbook is opened at
    // the end whether or not `vistaPrevia`. Returns the written file's path,
    // "" when nothing was written (the operator has been told why).
    QString ExportarGrilla(const TablaCeldas& grilla, bool vistaPrevia, const QString& titulo,
                           const QString& subtitulo, int columnaFecha1 = -1, int columnaFecha2 = -1,
                           int columnaFecha3 = -1);

    // Exports every record of the query, one sheet row per record and one
    // column per field (a field named exactly "ID" is left out of header,
    // data and totals alike). `archivo`: when given, an existing file of that
    // name is deleted first and the workbook is written there; with
    // `vistaPrevia` false it is then not opened. Without `archivo` the
    // workbook goes to the export folder and is opened. `progreso`: the
    // surface progress is drawn on (no cancelling); none: the banner, with
    // its cancel button, which stops the reading of records (no totals row
    // then; the rows written stay). `totales`: field names separated by ","
    // whose columns get a sum formula under the last record. An empty result
    // or a query that cannot be read writes nothing and returns "".
    QString ExportarConsulta(QString& sql, bool vistaPrevia, QString titulo = {}, QString subtitulo = {},
                             QString archivo = {}, CuadroDibujo* progreso = nullptr, int reservado = 0,
                             QString totales = {});

    // A workbook of the caller's own layout: `escribir` fills the open
    // workbook's first sheet (and may set its page and column settings).
    // Named after `descripcion` and the time in the export folder, written
    // under a temporary name and renamed into place, opened when `abrir`.
    // Returns the written file's path; "" when nothing was written (the
    // operator has been told why, unless `escribir` returned false).
    QString ExportarLibro(const QString& descripcion, bool abrir, const std::function<bool(LibroExcel&)>& escribir);

    // ---- Building blocks --------------------------------------------------
    // Starts a new workbook at `ruta` with `hojas` sheets (0 becomes 2, and
    // the caller's variable then holds 2); writes go to its first sheet.
    // False when the workbook could not be created.
    bool AbrirLibro(int& hojas, const QString& ruta);
    // Title block, header row and column widths for n = encabezados.size()
    // columns (anchos in twips, one per header; width ÷ 90 characters, a
    // width the sheet refuses leaves the default). Sets FilaEncabezado to the
    // header's sheet row.
    void EscribirEncabezado(const QStringList& encabezados, const QList<int>& anchos);
    // The letter of sheet column indice + 1 from the list A..Z, AA..AZ; ""
    // for any other index.
    static QString LetraColumna(int indice);

    // ---- Module state -----------------------------------------------------
    QString TituloExportacion;     // first title line; "" none
    QString SubtituloExportacion;  // second title line; "" none
    int FilaEncabezado = 1;        // sheet row of the header row

    // ---- Seams ------------------------------------------------------------
    // Replaces how the workbook is opened (tests never launch anything).
    void FijarAbridor(Abridor abridor) { abridor_ = std::move(abridor); }
    // The folder workbooks without a file of their own go to; empty (the
    // default): the export folder (CarpetaExportacion).
    void FijarCarpeta(const QString& carpeta) { carpeta_ = carpeta; }
    // The program's banner; until one is given the module keeps its own.
    void FijarCartel(Dll_Display* cartel);
    Dll_Display& Cartel();
    // Shortest time between two progress updates (banner or surface), in
    // milliseconds; 0 updates twice per cell, as the exports always did. The
    // first cell always updates.
    void FijarIntervaloAvance(int milisegundos) { intervaloAvance_ = milisegundos; }
    // Writes the rows to disk as they are done (the default) rather than
    // keeping the sheet in memory.
    void FijarMemoriaConstante(bool activa) { memoriaConstante_ = activa; }

private:
    // Paces the progress updates: the first call and then one per interval.
    struct Avance {
        explicit Avance(int intervalo) : intervaloMs(intervalo) {}
        bool Toca() {
            if (ultimoMs < 0) {
                reloj.start();
                ultimoMs = 0;
                return true;
            }
            const qint64 ahora = reloj.elapsed();
            if (ahora - ultimoMs < intervaloMs) return false;
            ultimoMs = ahora;
            return true;
        }
        QElapsedTimer reloj;
        qint64 ultimoMs = -1;
        int intervaloMs;
    };
    // Number format a cell gets by the column's format, then the cell's own.
    int EstiloDato(int columna, const QString& formatoPropio, int relleno);
    void FormatoDeColumna(int columna, const QString& formato);
    // The final path for a workbook described so, in the export folder;
    // "" (operator told) when the folder cannot be made.
    QString DestinoEnCarpeta(const QString& descripcion);
    // Closes, puts the workbook in place and opens it when `abrir`; "" when
    // it could not be saved (operator told).
    QString Terminar(const QString& temporal, const QString& destino, bool abrir, bool autoAjustar);
    void AvisarNoSeCreo(const QString& ruta);
    void Abrir(const QString& ruta);

    ModGlobal& g_;
    std::unique_ptr<LibroExcel> libro_;
    std::unique_ptr<Dll_Display> cartelPropio_;
    Dll_Display* cartel_ = nullptr;
    Abridor abridor_;
    QString carpeta_;
    int intervaloAvance_ = 100;
    bool memoriaConstante_ = true;
    // Per sheet column (index column - 1): the number format the column has
    // been given; cells written under it take it unless they carry their own.
    std::vector<QString> formatosColumna_;
    std::vector<double> sumas_;  // per sheet column, of the numbers written (totals' shown value)
};

}  // namespace corvan
