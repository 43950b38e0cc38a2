#pragma once
// LibroExcel: the small workbook layer the exports write through, on
// libxlsxwriter. It owns one workbook from Crear to Cerrar and closes it
// exactly once (the destructor closes a workbook left open, discarding the
// outcome).
//
// Cells are addressed in sheet coordinates as the operator reads them: row 1
// and column 1 are the top-left cell (A1). Every write goes to the first
// sheet. In constant-memory mode (the default) rows are flushed to disk as
// soon as a later row is written, so rows must be written top to bottom; a
// write to a row above the last one written is lost.
//
// Every libxlsxwriter call is checked: a write returns false and leaves the
// reason in UltimoError() when the library refused it (the callers skip that
// cell and go on). Column widths and column formats are kept here and handed
// to the library once, when the workbook is closed, so a later setting of the
// same column replaces an earlier one.
//
// Auto-fit: every write from FilaMedicion() down records how wide the text it
// shows is; AutoAjustar() turns those measures into column widths.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <tuple>
#include <map>
#include <optional>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace corvan {

// How a cell looks. Colours are 0xRRGGBB; fills are palette indexes of the
// spreadsheet's 56-colour default palette (0: no fill).
struct EstiloCelda {
    bool negrita = false;
    double tamano = 11;
    std::optional<unsigned> colorFuente;  // 0xRRGGBB; none: automatic
    int relleno = 0;                      // palette index 1..56, 0 none
    bool borde = false;                   // thin continuous line on the four edges
    QString formatoNumero;                // "" = General
    bool centrada = false;                // centred in the cell (otherwise texts left, numbers right)

    friend bool operator<(const EstiloCelda& a, const EstiloCelda& b) {
        return std::tie(a.negrita, a.tamano, a.colorFuente, a.relleno, a.borde, a.formatoNumero, a.centrada) <
               std::tie(b.negrita, b.tamano, b.colorFuente, b.relleno, b.borde, b.formatoNumero, b.centrada);
    }
    friend bool operator==(const EstiloCelda&, const EstiloCelda&) = default;
};

class LibroExcel {
public:
    // The palette colour (0xRRGGBB) of an index 1..56; nullopt for any other.
    static std::optional<unsigned> ColorDePaleta(int indice);
    // A colour number in blue-green-red order (255 red) as 0xRRGGBB.
    static unsigned ColorDesdeNumero(long numero);
    // Widest column width the sheet accepts, in character units.
    static constexpr double AnchoMaximo = 255;

    LibroExcel() = default;
    ~LibroExcel();
    LibroExcel(const LibroExcel&) = delete;
    LibroExcel& operator=(const LibroExcel&) = delete;

    // Creates the workbook that Cerrar will write at `ruta`, with `hojas`
    // sheets named "Hoja1", "Hoja2", ... (at least one). False (and
    // UltimoError()) when the library refused; the object then stays closed.
    // `carpetaTemporal`: where the library keeps its scratch files ("" for
    // the system's).
    bool Crear(const QString& ruta, int hojas, bool memoriaConstante = true,
               const QString& carpetaTemporal = QString());
    bool Abierto() const { return libro_ != nullptr; }
    QString Ruta() const { return ruta_; }

    // An id for the style, made once per distinct style; -1 when the
    // library refused one of its settings (cells then get no style).
    int Estilo(const EstiloCelda& estilo);

    // Writes; false when refused (bad coordinates, text too long, closed).
    // `estilo` is an id from Estilo(), -1 for none.
    bool Texto(int fila, int columna, const QString& texto, int estilo = -1);
    bool Numero(int fila, int columna, double valor, int estilo = -1);
    // The date and time as the sheet's serial number; `largoMostrado`: how
    // many characters its format shows (for auto-fit).
    bool FechaHora(int fila, int columna, const QDateTime& fecha, int estilo, int largoMostrado);
    // Only the time of day (a fraction of a day).
    bool Hora(int fila, int columna, const QTime& hora, int estilo, int largoMostrado);
    // An empty cell that carries a style (a fill, a border).
    bool Vacia(int fila, int columna, int estilo);
    // A formula with the value it gives, so that readers that do not
    // calculate show the right figure.
    bool Formula(int fila, int columna, const QString& formula, double resultado, int estilo = -1);

    // Column settings, applied when closing. A width outside 0..255 is
    // refused (false) and the column keeps what it had.
    bool AnchoColumna(int columna, double ancho);
    bool FormatoColumna(int columna, const QString& formatoNumero);
    std::optional<double> Ancho(int columna) const;

    // Page set-up of the sheet for printing: A4, landscape when `apaisada`,
    // scaled to one page wide (as many pages tall as it takes), and sheet
    // row `filaRepetida` (0: none) printed at the top of every page.
    void ConfigurarImpresion(bool apaisada, int filaRepetida);
    // Freezes the rows down to `fila` (sheet row): they stay on screen while
    // the rest scrolls.
    void InmovilizarHasta(int fila);
    // Rows from this one down are measured for auto-fit (1 = all rows).
    void FijarFilaMedicion(int fila) { filaMedicion_ = fila; }
    int FilaMedicion() const { return filaMedicion_; }
    // Gives every measured column the width its widest text needs.
    void AutoAjustar();

    // Applies the column settings and writes the file; false (with
    // UltimoError()) when it could not be written. The workbook is released
    // whatever the outcome; a second call does nothing and returns false.
    bool Cerrar();

    QString UltimoError() const { return ultimoError_; }

private:
    struct Columna {
        std::optional<double> ancho;
        QString formato;
        double medida = 0;  // widest text shown, in character units
    };
    bool Anotar(int codigo, const char* que);
    bool Celda(int fila, int columna) const;
    void Medir(int fila, int columna, double caracteres, int estilo);
    Columna& DeColumna(int columna);

    lxw_workbook* libro_ = nullptr;
    lxw_worksheet* hoja_ = nullptr;
    QString ruta_;
    QByteArray carpetaTemporal_;
    std::map<EstiloCelda, int> ids_;
    std::vector<lxw_format*> formatos_;
    std::vector<double> factorMedida_;  // per style: bold and size widen the text
    std::vector<QString> formatoDeEstilo_;
    std::vector<Columna> columnas_;     // index: sheet column - 1
    int filaMedicion_ = 1;
    QString ultimoError_;
};

}  // namespace corvan
