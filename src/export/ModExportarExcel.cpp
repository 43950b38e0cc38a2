/*
 * Holds the machinery the spreadsheet exports share: creating the workbook, writing the title
 * block and header row, choosing per-cell styles, and putting the finished file in place. An
 * export first calls AbrirLibro, which clears the column formats and sums and replaces libro_. It
 * then calls EscribirEncabezado, writes its cells through EstiloDato and FormatoDeColumna, and
 * ends with Terminar, which closes the workbook, moves it into place and opens it when asked.
 * ExportarLibro runs this same sequence around a caller-supplied writer. Failures are reported to
 * the operator and show up as an empty returned path.
 */
#include "ModExportarExcel.h"

#include "ArchivoExportacion.h"
#include "Dll_Display.h"
#include "ModGlobal.h"
#include "Operador.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <limits>

namespace corvan {

namespace {

const QString kTituloAviso = QStringLiteral("Aviso al operador");

}  // namespace

// The default opener hands the local file to the desktop's URL handler. FijarAbridor can replace
// it, and Abrir tells the operator where the file is when the opener returns false.
ModExportarExcel::ModExportarExcel(ModGlobal& g)
    : g_(g), libro_(std::make_unique<LibroExcel>()), abridor_([](const QString& ruta) {
          return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
      }) {}

ModExportarExcel::~ModExportarExcel() = default;

void ModExportarExcel::FijarCartel(Dll_Display* cartel) {
    cartel_ = cartel;
}

// Returns the banner given to FijarCartel when there is one. Otherwise it builds the module's own
// banner on first use and returns that same one every later time.
Dll_Display& ModExportarExcel::Cartel() {
    if (cartel_) return *cartel_;
    if (!cartelPropio_) cartelPropio_ = std::make_unique<Dll_Display>(g_);
    return *cartelPropio_;
}

QString ModExportarExcel::LetraColumna(int indice) {
    static const QStringList kLetras =
        QStringLiteral("A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z,AA,AB,AC,AD,AE,AF,AG,AH,AI,AJ,AK,AL,AM,"
                       "AN,AO,AP,AQ,AR,AS,AT,AU,AV,AW,AX,AY,AZ")
            .split(QLatin1Char(','));
    // Index 0 gives "A" and index 51 gives "AZ". Negative or larger indexes give an empty string,
    // which the query export replaces with a computed column name.
    return indice >= 0 && indice < kLetras.size() ? kLetras.at(indice) : QString();
}

bool ModExportarExcel::AbrirLibro(int& hojas, const QString& ruta) {
    // hojas is taken by reference, so a caller passing 0 reads 2 afterwards.
    if (hojas == 0) hojas = 2;
    // Formats and sums left by a previous export are dropped, and the old workbook object is
    // replaced rather than reused, so each workbook starts with no column formats.
    formatosColumna_.clear();
    sumas_.clear();
    libro_ = std::make_unique<LibroExcel>();
    return libro_->Crear(ruta, hojas, memoriaConstante_);
}

void ModExportarExcel::EscribirEncabezado(const QStringList& encabezados, const QList<int>& anchos) {
    LibroExcel& libro = *libro_;
    const int n = static_cast<int>(encabezados.size());
    int r = 1;
    // The title block is not measured for auto-fit: its texts run over the
    // empty cells beside them. Measuring starts at the header row.
    libro.FijarFilaMedicion(std::numeric_limits<int>::max());
    EstiloCelda titulo;
    titulo.negrita = true;
    titulo.tamano = 16;
    titulo.colorFuente = LibroExcel::ColorDesdeNumero(255);
    if (!TituloExportacion.isEmpty()) {
        // The title sits in column 2 and the date in the last column; an
        // export of one or two columns puts the title first and the date in
        // column 2, so neither covers the other.
        const int columnaTitulo = n >= 3 ? 2 : 1;
        // With n = 5 the title goes in column 2 and the date in column 5. With n = 1 the title is
        // in column 1 and the date in column 2, one past the header's last column.
        const int columnaFecha = n >= 3 ? n : 2;
        libro.Texto(r, columnaTitulo, TituloExportacion, libro.Estilo(titulo));
        EstiloCelda fecha = titulo;
        fecha.formatoNumero = QStringLiteral("dd/mm");
        // The date comes from the server, not the local clock, and its time part is dropped.
        libro.FechaHora(r, columnaFecha, FechaHoraNaive(g_.FechaServidor().date()), libro.Estilo(fecha), 5);
        ++r;
    }
    // The subtitle reuses the title's style and always starts in column 1. Each title line moves
    // the header down one row, so with both lines present the header lands on row 3.
    if (!SubtituloExportacion.isEmpty()) {
        libro.Texto(r, 1, SubtituloExportacion, libro.Estilo(titulo));
        ++r;
    }
    EstiloCelda encabezado;
    encabezado.negrita = true;
    encabezado.colorFuente = LibroExcel::ColorDesdeNumero(16777215);
    encabezado.relleno = 5;
    encabezado.borde = true;
    const int estilo = libro.Estilo(encabezado);
    libro.FijarFilaMedicion(r);
    for (int c = 1; c <= n; ++c) {
        const QString& texto = encabezados.at(c - 1);
        // An empty header still gets a styled empty cell, so the header band shows no gap.
        if (texto.isEmpty()) libro.Vacia(r, c, estilo);
        else libro.Texto(r, c, texto, estilo);
    }
    // Widths past the header count are ignored, and headers without a width keep the default. For
    // example, 1800 twips becomes 20 characters.
    for (int c = 1; c <= n && c <= anchos.size(); ++c) libro.AnchoColumna(c, anchos.at(c - 1) / 90.0);
    // The exports count their data rows from FilaEncabezado, so it must be set before the first
    // data row is written.
    FilaEncabezado = r;
}

// Stores the column's number format and applies it to the whole sheet column only when the format
// changes. The per-cell calls that repeat the same format therefore cost only a comparison.
void ModExportarExcel::FormatoDeColumna(int columna, const QString& formato) {
    if (columna < 1) return;
    // The list grows on demand, and columns never given a format hold an empty string.
    if (static_cast<int>(formatosColumna_.size()) < columna) formatosColumna_.resize(static_cast<size_t>(columna));
    if (formatosColumna_[static_cast<size_t>(columna - 1)] == formato) return;
    formatosColumna_[static_cast<size_t>(columna - 1)] = formato;
    libro_->FormatoColumna(columna, formato);
}

// The cell's own format wins over the column's. With neither a format nor shading the result is
// -1, and no style is created.
int ModExportarExcel::EstiloDato(int columna, const QString& formatoPropio, int relleno) {
    EstiloCelda e;
    e.relleno = relleno;
    if (!formatoPropio.isEmpty()) e.formatoNumero = formatoPropio;
    else if (columna >= 1 && columna <= static_cast<int>(formatosColumna_.size()))
        e.formatoNumero = formatosColumna_[static_cast<size_t>(columna - 1)];
    if (e.relleno == 0 && e.formatoNumero.isEmpty()) return -1;
    return libro_->Estilo(e);
}

QString ModExportarExcel::ExportarLibro(const QString& descripcion, bool abrir,
                                       const std::function<bool(LibroExcel&)>& escribir) {
    const QString destino = DestinoEnCarpeta(descripcion);
    if (destino.isEmpty()) return {};
    const QString temporal = RutaTemporal(destino);
    // Only one sheet is requested here, whereas the grid and query exports pass 0 and get two.
    int hojas = 1;
    if (!AbrirLibro(hojas, temporal)) {
        // The temporary file may have been partly created, so it is removed on both failure paths.
        AvisarNoSeCreo(QFileInfo(destino).path());
        QFile::remove(temporal);
        return {};
    }
    // A false from the writer abandons the workbook with no message: the workbook is closed and
    // its temporary file deleted.
    if (!escribir(*libro_)) {
        libro_->Cerrar();
        QFile::remove(temporal);
        return {};
    }
    return Terminar(temporal, destino, abrir, false);
}

QString ModExportarExcel::DestinoEnCarpeta(const QString& descripcion) {
    // A folder set through FijarCarpeta overrides the program's export folder.
    const QString carpeta = carpeta_.isEmpty() ? CarpetaExportacion(g_.Entorno().carpetaPrograma) : carpeta_;
    if (!QDir().mkpath(carpeta)) {
        AvisarNoSeCreo(carpeta);
        return {};
    }
    // Leftover temporary files in the folder are cleared before a free file name is chosen there.
    QuitarTemporalesAbandonados(carpeta);
    return RutaLibre(carpeta, NombreArchivoExportacion(descripcion, g_.Ahora()));
}

void ModExportarExcel::AvisarNoSeCreo(const QString& carpeta) {
    g_.operador().Mensaje(kTituloAviso,
                          QStringLiteral("No se pudo crear el libro de Excel en la carpeta:\n%1\n\n"
                                         "Verifique que la carpeta exista y que tenga permiso para escribir en ella.")
                              .arg(QDir::toNativeSeparators(carpeta)),
                          IconoMensaje::Critico, BotonesMensaje::Aceptar);
}

QString ModExportarExcel::Terminar(const QString& temporal, const QString& destino, bool abrir, bool autoAjustar) {
    // Auto-fit has to run before Cerrar, which writes the workbook out.
    if (autoAjustar) libro_->AutoAjustar();
    QString error;
    bool guardado = libro_->Cerrar();
    if (!guardado) {
        error = libro_->UltimoError();
        QFile::remove(temporal);
    } else {
        // Only a temporary file that closed successfully is moved to the destination, and
        // ColocarArchivo fills error when the move fails. A failed close and a failed move end in
        // the same message below.
        guardado = ColocarArchivo(temporal, destino, &error);
    }
    if (!guardado) {
        // The writer's own text is English and names no folder: a Spanish
        // sentence says first what went wrong.
        g_.operador().Mensaje(kTituloAviso,
                              QStringLiteral("No se pudo guardar el libro de Excel:\n%1\n\n%2\n(%3)")
                                  .arg(QDir::toNativeSeparators(destino), MotivoSinGuardar(QFileInfo(destino).path()),
                                       error),
                              IconoMensaje::Critico, BotonesMensaje::Aceptar);
        return {};
    }
    // The path is returned even when opening fails, because Abrir only informs the operator.
    if (abrir) Abrir(destino);
    return destino;
}

void ModExportarExcel::Abrir(const QString& ruta) {
    // An empty opener, or one that returns false, leads to the information message.
    if (abridor_ && abridor_(ruta)) return;
    g_.operador().Mensaje(kTituloAviso,
                          QStringLiteral("El libro de Excel quedó guardado en:\n%1\n\n"
                                         "No se encontró una aplicación para abrirlo.")
                              .arg(QDir::toNativeSeparators(ruta)),
                          IconoMensaje::Informacion, BotonesMensaje::Aceptar);
}

}  // namespace corvan
