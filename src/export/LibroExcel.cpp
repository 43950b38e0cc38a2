/*
 * Writes workbooks through libxlsxwriter. Crear opens the workbook and its sheets, Estilo turns
 * each distinct EstiloCelda into one library format, and the write methods map 1-based sheet
 * coordinates to the library's 0-based ones while recording how wide each cell will show. Cerrar
 * hands the gathered column widths and formats to the library and then saves. The style cache
 * keeps four containers in step: the same id indexes the format, its number pattern and its width
 * factor. Library error codes become Spanish reasons through Motivo, and the library's own stderr
 * output is muted while the file is created and saved.
 */
#include "LibroExcel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <xlsxwriter.h>

#include <QFile>

#include <array>
#include <charconv>
#include <cmath>

namespace corvan {

namespace {

// The spreadsheet's default 56-colour palette, indexes 1 to 56.
constexpr std::array<unsigned, 56> kPaleta = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// libxlsxwriter reads colour 0 as "not set"; black has its own value.
lxw_color_t ColorLxw(unsigned rgb) { return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb; }

// The sheet's day 0 is 30/12/1899 (with the 1900 leap-year quirk before
// 01/03/1900, which the exports never meet).
double SerialDeFecha(const QDateTime& fecha) {
    static const QDate kOrigen(1899, 12, 30);
    const QTime t = fecha.time();
    // Whole days from the origin plus the fraction of the day, e.g. noon adds 43200000 / 86400000
    // = 0.5. The date and time are taken as the QDateTime holds them, with no time-zone
    // conversion.
    return static_cast<double>(kOrigen.daysTo(fecha.date())) + t.msecsSinceStartOfDay() / 86400000.0;
}

// Characters a number shows under a format: General shows the shortest text
// (at most 11 characters); a numeric pattern ("#,##0.00") its digits, groups
// and decimals; any other pattern (dates, times) about as many characters as
// the pattern has.
double LargoNumero(double v, const QString& formato) {
    // "@" (text) is measured like General. std::to_chars without a format gives the shortest
    // round-trip text: 1234.5 gives "1234.5" (6), while 0.1 + 0.2 gives a 19-character text that
    // is capped at 11.
    if (formato.isEmpty() || formato == QLatin1String("General") || formato == QLatin1String("@")) {
        char buf[32];
        const auto r = std::to_chars(buf, buf + sizeof buf, v);
        return std::min<double>(11, static_cast<double>(r.ptr - buf));
    }
    // Only the first section of the pattern counts. For example, "#,##0.00" with -1234567.891
    // gives 7 digits, plus 2 group commas, plus 3 for ".00", plus 1 for the sign: 13, the length
    // of "-1,234,567.89".
    const QString seccion = formato.section(QLatin1Char(';'), 0, 0);
    if (seccion.contains(QLatin1Char('0')) || seccion.contains(QLatin1Char('#'))) {
        const double entero = std::floor(std::fabs(v));
        int digitos = entero < 1 ? 1 : static_cast<int>(std::floor(std::log10(entero))) + 1;
        if (seccion.contains(QLatin1Char(','))) digitos += (digitos - 1) / 3;
        const int punto = seccion.indexOf(QLatin1Char('.'));
        const int decimales = punto < 0 ? 0 : static_cast<int>(seccion.size()) - punto;  // the point and its zeros
        return digitos + decimales + (v < 0 ? 1 : 0);
    }
    // E.g. "dd/mm/yyyy" counts as 10 characters.
    return static_cast<double>(seccion.size());
}

}  // namespace

std::optional<unsigned> LibroExcel::ColorDePaleta(int indice) {
    // Indexes are 1-based, so index 1 reads the first array entry.
    if (indice < 1 || indice > static_cast<int>(kPaleta.size())) return std::nullopt;
    return kPaleta[static_cast<size_t>(indice - 1)];
}

unsigned LibroExcel::ColorDesdeNumero(long numero) {
    // Keeps the low 24 bits and swaps the low and high bytes, e.g. 0x804020 gives 0x204080 and 255
    // gives 0xFF0000.
    const unsigned n = static_cast<unsigned>(numero) & 0xFFFFFFu;
    return ((n & 0xFF) << 16) | (n & 0xFF00) | ((n >> 16) & 0xFF);
}

LibroExcel::~LibroExcel() {
    // The result of Cerrar is lost here; only UltimoError() keeps a failure.
    if (libro_) Cerrar();
}

namespace {

// The library's reason in the operator's words.
QString Motivo(int codigo) {
    switch (codigo) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("no hay memoria suficiente");
        case LXW_ERROR_CREATING_XLSX_FILE:
            return QStringLiteral("no se pudo crear el archivo (la carpeta no existe o no tiene permiso para escribir en ella)");
        case LXW_ERROR_CREATING_TMPFILE: return QStringLiteral("no se pudo crear un archivo temporal");
        case LXW_ERROR_READING_TMPFILE: return QStringLiteral("no se pudo leer un archivo temporal");
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
            return QStringLiteral("no se pudo escribir el archivo (el disco puede estar lleno)");
        case LXW_ERROR_ZIP_PARAMETER_ERROR:
        case LXW_ERROR_ZIP_BAD_ZIP_FILE:
        case LXW_ERROR_ZIP_INTERNAL_ERROR: return QStringLiteral("falló la compresión del archivo");
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return QStringLiteral("un texto supera el largo que admite una celda");
        default:
            // Unlisted codes keep the number and the library's own text so they can still be told
            // apart.
            return QStringLiteral("error %1 de la biblioteca de libros (%2)")
                .arg(codigo)
                .arg(QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(codigo))));
    }
}

// The library writes its own (English) lines to the standard error when a
// workbook cannot be created or saved; the program tells the reason itself,
// in Spanish, so those lines are kept off the operator's terminal.
class SinMensajesDeLaBiblioteca {
public:
    SinMensajesDeLaBiblioteca() {
        // Flushes first so text already buffered reaches the real stderr rather than /dev/null.
        std::fflush(stderr);
        guardado_ = ::dup(STDERR_FILENO);
        const int nulo = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the original descriptor was saved, so it can always be put back; if
        // dup fails nothing is redirected.
        if (guardado_ >= 0 && nulo >= 0) ::dup2(nulo, STDERR_FILENO);
        if (nulo >= 0) ::close(nulo);
    }
    ~SinMensajesDeLaBiblioteca() {
        // Flushes the library's buffered lines into /dev/null before the original descriptor
        // returns. The redirection is process-wide, so any other thread's stderr output is muted
        // too while it lasts.
        std::fflush(stderr);
        if (guardado_ < 0) return;
        ::dup2(guardado_, STDERR_FILENO);
        ::close(guardado_);
    }
    SinMensajesDeLaBiblioteca(const SinMensajesDeLaBiblioteca&) = delete;
    SinMensajesDeLaBiblioteca& operator=(const SinMensajesDeLaBiblioteca&) = delete;

private:
    int guardado_ = -1;
};

}  // namespace

bool LibroExcel::Anotar(int codigo, const char* que) {
    // Success leaves ultimoError_ untouched, so UltimoError() may still hold an earlier failure.
    if (codigo == LXW_NO_ERROR) return true;
    ultimoError_ = QStringLiteral("%1: %2").arg(QString::fromUtf8(que), Motivo(codigo));
    return false;
}

bool LibroExcel::Crear(const QString& ruta, int hojas, bool memoriaConstante, const QString& carpetaTemporal) {
    // A workbook still open is saved first. The caches below hold formats of that workbook, so
    // they are cleared before any format is reused.
    if (libro_) Cerrar();
    ruta_ = ruta;
    ids_.clear();
    formatos_.clear();
    factorMedida_.clear();
    formatoDeEstilo_.clear();
    columnas_.clear();
    // Kept in a member so that the pointer placed in opciones.tmpdir stays valid after Crear
    // returns. filaMedicion_ and ultimoError_ carry over from a previous workbook.
    carpetaTemporal_ = carpetaTemporal.toLocal8Bit();
    lxw_workbook_options opciones{};
    opciones.constant_memory = memoriaConstante ? LXW_TRUE : LXW_FALSE;
    opciones.tmpdir = carpetaTemporal_.isEmpty() ? nullptr : carpetaTemporal_.data();
    opciones.use_zip64 = LXW_TRUE;  // a large export may pass 4 GB uncompressed
    const QByteArray nombre = QFile::encodeName(ruta);
    {
        const SinMensajesDeLaBiblioteca silencio;
        libro_ = workbook_new_opt(nombre.constData(), &opciones);
    }
    if (!libro_) {
        ultimoError_ = QStringLiteral("no se pudo crear el libro");
        return false;
    }
    // A count of zero or less still makes one sheet. If a later sheet fails, the sheets already
    // made stay, Crear returns true and the reason stays in ultimoError_; only the first sheet is
    // ever written to.
    for (int i = 1; i <= std::max(1, hojas); ++i) {
        const QByteArray nombreHoja = QStringLiteral("Hoja%1").arg(i).toUtf8();
        lxw_worksheet* hoja = workbook_add_worksheet(libro_, nombreHoja.constData());
        if (!hoja) {
            ultimoError_ = QStringLiteral("no se pudo agregar la hoja %1").arg(i);
            if (i == 1) {
                workbook_close(libro_);
                libro_ = nullptr;
                return false;
            }
            break;
        }
        if (i == 1) hoja_ = hoja;
    }
    return true;
}

int LibroExcel::Estilo(const EstiloCelda& e) {
    if (!libro_) return -1;
    // Equal styles share one id, so the library gets one format per distinct look.
    if (const auto it = ids_.find(e); it != ids_.end()) return it->second;
    lxw_format* f = workbook_add_format(libro_);
    if (!f) {
        ultimoError_ = QStringLiteral("no se pudo crear un formato");
        return -1;
    }
    bool valido = true;
    if (e.negrita) format_set_bold(f);
    if (e.tamano > 0) format_set_font_size(f, e.tamano);
    else valido = false;
    if (e.colorFuente) format_set_font_color(f, ColorLxw(*e.colorFuente));
    if (e.relleno != 0) {
        if (const auto color = ColorDePaleta(e.relleno)) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, ColorLxw(*color));
        } else {
            // A non-positive size or an off-palette fill only leaves that setting out; the format
            // is still stored and gets an id.
            valido = false;  // index outside the palette: no fill
        }
    }
    if (e.borde) format_set_border(f, LXW_BORDER_THIN);
    if (e.centrada) format_set_align(f, LXW_ALIGN_CENTER);
    if (!e.formatoNumero.isEmpty()) format_set_num_format(f, e.formatoNumero.toUtf8().constData());
    if (!valido) ultimoError_ = QStringLiteral("estilo con un valor fuera de rango");
    // The id is the index into formatos_, formatoDeEstilo_ and factorMedida_, which are pushed in
    // the same order.
    const int id = static_cast<int>(formatos_.size());
    formatos_.push_back(f);
    formatoDeEstilo_.push_back(e.formatoNumero);
    // Bold size 14, for example, gives 14 / 11 × 1.1 = 1.4, so a 10-character text measures 14.
    factorMedida_.push_back((e.tamano > 0 ? e.tamano / 11.0 : 1.0) * (e.negrita ? 1.1 : 1.0));
    ids_.emplace(e, id);
    return id;
}

bool LibroExcel::Celda(int fila, int columna) const {
    // Accepts 1-based coordinates; the largest 1-based row and column equal the library's limits.
    return hoja_ && fila >= 1 && fila <= LXW_ROW_MAX && columna >= 1 && columna <= LXW_COL_MAX;
}

LibroExcel::Columna& LibroExcel::DeColumna(int columna) {
    // Grows the vector on demand; new entries have no width, no format and measure 0. columna must
    // be at least 1.
    if (static_cast<int>(columnas_.size()) < columna) columnas_.resize(static_cast<size_t>(columna));
    return columnas_[static_cast<size_t>(columna - 1)];
}

void LibroExcel::Medir(int fila, int columna, double caracteres, int estilo) {
    // Rows above the measuring row do not affect widths. estilo must be -1 or an id from Estilo,
    // because it indexes factorMedida_ directly.
    if (fila < filaMedicion_) return;
    const double factor = estilo >= 0 ? factorMedida_[static_cast<size_t>(estilo)] : 1.0;
    Columna& c = DeColumna(columna);
    c.medida = std::max(c.medida, caracteres * factor);
}

namespace {
lxw_format* FormatoDe(const std::vector<lxw_format*>& formatos, int estilo) {
    // -1 or an unknown id gives nullptr, which the library takes as its default format.
    return estilo >= 0 && estilo < static_cast<int>(formatos.size()) ? formatos[static_cast<size_t>(estilo)] : nullptr;
}
}  // namespace

bool LibroExcel::Texto(int fila, int columna, const QString& texto, int estilo) {
    if (!Celda(fila, columna)) return Anotar(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, "celda");
    const QByteArray utf8 = texto.toUtf8();
    if (!Anotar(worksheet_write_string(hoja_, static_cast<lxw_row_t>(fila - 1), static_cast<lxw_col_t>(columna - 1),
                                       utf8.constData(), FormatoDe(formatos_, estilo)),
                "texto"))
        return false;
    // Measured only after the library accepted the cell. The length is in UTF-16 units.
    Medir(fila, columna, static_cast<double>(texto.size()), estilo);
    return true;
}

bool LibroExcel::Numero(int fila, int columna, double valor, int estilo) {
    if (!Celda(fila, columna)) return Anotar(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, "celda");
    // NaN and infinities are refused before they reach the library.
    if (!std::isfinite(valor)) return Anotar(LXW_ERROR_PARAMETER_VALIDATION, "número");
    if (!Anotar(worksheet_write_number(hoja_, static_cast<lxw_row_t>(fila - 1), static_cast<lxw_col_t>(columna - 1),
                                       valor, FormatoDe(formatos_, estilo)),
                "número"))
        return false;
    // Tested here as well as in Medir so that LargoNumero is not computed for unmeasured rows. The
    // pattern comes from the cell's style, not from FormatoColumna.
    if (fila >= filaMedicion_)
        Medir(fila, columna, LargoNumero(valor, estilo >= 0 ? formatoDeEstilo_[static_cast<size_t>(estilo)] : QString()),
              estilo);
    return true;
}

bool LibroExcel::FechaHora(int fila, int columna, const QDateTime& fecha, int estilo, int largoMostrado) {
    // Dates before the leap-year quirk that SerialDeFecha ignores are refused, as are invalid
    // dates, before the coordinates are checked.
    if (!fecha.isValid() || fecha.date() < QDate(1900, 3, 1)) return Anotar(LXW_ERROR_PARAMETER_VALIDATION, "fecha");
    if (!Celda(fila, columna)) return Anotar(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, "celda");
    if (!Anotar(worksheet_write_number(hoja_, static_cast<lxw_row_t>(fila - 1), static_cast<lxw_col_t>(columna - 1),
                                       SerialDeFecha(fecha), FormatoDe(formatos_, estilo)),
                "fecha"))
        return false;
    Medir(fila, columna, largoMostrado, estilo);
    return true;
}

bool LibroExcel::Hora(int fila, int columna, const QTime& hora, int estilo, int largoMostrado) {
    if (!hora.isValid()) return Anotar(LXW_ERROR_PARAMETER_VALIDATION, "hora");
    if (!Celda(fila, columna)) return Anotar(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, "celda");
    // A time of day as a fraction, e.g. 06:00 gives 0.25.
    if (!Anotar(worksheet_write_number(hoja_, static_cast<lxw_row_t>(fila - 1), static_cast<lxw_col_t>(columna - 1),
                                       hora.msecsSinceStartOfDay() / 86400000.0, FormatoDe(formatos_, estilo)),
                "hora"))
        return false;
    Medir(fila, columna, largoMostrado, estilo);
    return true;
}

bool LibroExcel::Vacia(int fila, int columna, int estilo) {
    if (!Celda(fila, columna)) return Anotar(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, "celda");
    // An empty cell is not measured.
    return Anotar(worksheet_write_blank(hoja_, static_cast<lxw_row_t>(fila - 1), static_cast<lxw_col_t>(columna - 1),
                                        FormatoDe(formatos_, estilo)),
                  "celda vacía");
}

bool LibroExcel::Formula(int fila, int columna, const QString& formula, double resultado, int estilo) {
    if (!Celda(fila, columna)) return Anotar(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, "celda");
    const QByteArray utf8 = formula.toUtf8();
    if (!Anotar(worksheet_write_formula_num(hoja_, static_cast<lxw_row_t>(fila - 1),
                                            static_cast<lxw_col_t>(columna - 1), utf8.constData(),
                                            FormatoDe(formatos_, estilo), resultado),
                "fórmula"))
        return false;
    // Measured as General from the cached result, whatever the style's format.
    Medir(fila, columna, LargoNumero(resultado, QString()), estilo);
    return true;
}

bool LibroExcel::AnchoColumna(int columna, double ancho) {
    if (!hoja_ || columna < 1 || columna > LXW_COL_MAX) return Anotar(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, "columna");
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(ancho >= 0 && ancho <= AnchoMaximo)) return Anotar(LXW_ERROR_PARAMETER_VALIDATION, "ancho de columna");
    DeColumna(columna).ancho = ancho;
    return true;
}

bool LibroExcel::FormatoColumna(int columna, const QString& formatoNumero) {
    if (!hoja_ || columna < 1 || columna > LXW_COL_MAX) return Anotar(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, "columna");
    // An empty pattern clears the column's format.
    DeColumna(columna).formato = formatoNumero;
    return true;
}

std::optional<double> LibroExcel::Ancho(int columna) const {
    // nullopt both for columns never touched and for touched columns without a width.
    if (columna < 1 || columna > static_cast<int>(columnas_.size())) return std::nullopt;
    return columnas_[static_cast<size_t>(columna - 1)].ancho;
}

void LibroExcel::AutoAjustar() {
    // Overrides any width set earlier for measured columns; a later AnchoColumna replaces this
    // one. E.g. a measure of 12.341 plus 1 is 13.341, rounded up to hundredths gives 13.35, capped
    // at AnchoMaximo.
    for (Columna& c : columnas_)
        // One character of padding, as the sheet leaves around a fitted text.
        if (c.medida > 0) c.ancho = std::min(AnchoMaximo, std::ceil((c.medida + 1.0) * 100) / 100);
}

void LibroExcel::ConfigurarImpresion(bool apaisada, int filaRepetida) {
    if (!hoja_) return;
    constexpr uint8_t kPapelA4 = 9;
    worksheet_set_paper(hoja_, kPapelA4);
    if (apaisada) worksheet_set_landscape(hoja_);
    else worksheet_set_portrait(hoja_);
    // A height of 0 lets the sheet take as many pages tall as it needs.
    worksheet_fit_to_pages(hoja_, 1, 0);
    if (filaRepetida >= 1) {
        const lxw_row_t fila = static_cast<lxw_row_t>(filaRepetida - 1);
        // A failure is only recorded in UltimoError(); the set-up goes on.
        Anotar(worksheet_repeat_rows(hoja_, fila, fila), "filas repetidas");
    }
}

void LibroExcel::InmovilizarHasta(int fila) {
    // The library's split row is 0-based, so passing fila unchanged freezes sheet rows 1 to fila,
    // e.g. 2 keeps rows 1 and 2 in view.
    if (hoja_ && fila >= 1) worksheet_freeze_panes(hoja_, static_cast<lxw_row_t>(fila), 0);
}

bool LibroExcel::Cerrar() {
    if (!libro_) return false;
    bool ok = true;
    for (size_t i = 0; i < columnas_.size(); ++i) {
        const Columna& c = columnas_[i];
        // Columns with neither a width nor a format are left to the sheet's defaults.
        if (!c.ancho && c.formato.isEmpty()) continue;
        int estilo = -1;
        if (!c.formato.isEmpty()) {
            EstiloCelda e;
            e.formatoNumero = c.formato;
            // The column format goes through the style cache, so a pattern also used by cells
            // reuses their format; if Estilo refuses, the column gets none.
            estilo = Estilo(e);
        }
        const lxw_col_t col = static_cast<lxw_col_t>(i);
        // A skipped column setting leaves the column at the sheet's default.
        Anotar(worksheet_set_column(hoja_, col, col, c.ancho.value_or(LXW_DEF_COL_WIDTH), FormatoDe(formatos_, estilo)),
               "columna");
    }
    lxw_error r = LXW_NO_ERROR;
    {
        const SinMensajesDeLaBiblioteca silencio;
        r = workbook_close(libro_);
    }
    // Both pointers are cleared whatever workbook_close returned, so a second Cerrar returns false
    // at once.
    libro_ = nullptr;
    hoja_ = nullptr;
    if (r != LXW_NO_ERROR) ok = Anotar(r, "al guardar el libro");
    return ok;
}

}  // namespace corvan
