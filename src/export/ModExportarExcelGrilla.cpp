// ExportarGrilla: a table of cells into a workbook.
#include "ArchivoExportacion.h"
#include "Dll_Display.h"
#include "ModExportarExcel.h"
#include "ModGlobal.h"
#include "LibroExcel.h"
#include "TablaCeldas.h"

#include <QFileInfo>

#include <cmath>

namespace corvan {

namespace {

const QString kExportando = QStringLiteral("Exportando a Excel");
const QString kEspere = QStringLiteral("Espere Por Favor");

// The number a grid text stands for: its text with "," read as the decimal
// point, as the spreadsheet reads "1234.56"; a text in the operator's grouped
// form ("1.234,56"), which the spreadsheet would keep as text, gets the value
// the program reads in it.
double NumeroDeTexto(QString texto, Importe leido) {
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = texto.toDouble(&ok);
    return ok && std::isfinite(d) ? d : leido.ComoDouble();
}

// A code written with leading zeros ("0001") is a text, not the number 1.
bool EsCodigo(const QString& texto) {
    if (texto.size() < 2 || texto.at(0) != QLatin1Char('0')) return false;
    for (const QChar ch : texto)
        if (!ch.isDigit()) return false;
    return true;
}

// The spreadsheet's palette entry of a cell colour the screens use (the
// totals block's cyan, yellow and red); 0 for any other colour.
int Relleno(const QColor& color) {
    if (!color.isValid()) return 0;
    const unsigned rgb = color.rgb() & 0xFFFFFFu;
    if (rgb == 0xFFFFFFu) return 0;
    for (int i = 1; i <= 56; ++i)
        if (LibroExcel::ColorDePaleta(i) == rgb) return i;
    return 0;
}

const QString kFormatoImporte = QStringLiteral("#,##0.00");

}  // namespace

QString ModExportarExcel::ExportarGrilla(const TablaCeldas& grilla, bool vistaPrevia, const QString& titulo,
                                         const QString& subtitulo, int columnaFecha1, int columnaFecha2,
                                         int columnaFecha3) {
    // The workbook is opened for the operator either way; a print preview
    // is the spreadsheet application's own command once it is open.
    Q_UNUSED(vistaPrevia);
    TituloExportacion = titulo;
    SubtituloExportacion = subtitulo;
    FilaEncabezado = 1;

    std::vector<int> columnas;  // grid columns exported, in order
    QStringList encabezados;
    QList<int> anchos;
    for (int c = 0; c < grilla.Cols(); ++c) {
        const int ancho = grilla.ColWidth(c);
        if (ancho > 50 || ancho == -1) {
            columnas.push_back(c);
            encabezados << grilla.TextMatrix(0, c);
            anchos << ancho;
        }
    }

    const QString descripcion = DescripcionExportacion(titulo, subtitulo);
    const QString destino = DestinoEnCarpeta(descripcion.isEmpty() ? QStringLiteral("Grilla") : descripcion);
    if (destino.isEmpty()) return {};
    const QString temporal = RutaTemporal(destino);
    int hojas = 0;
    if (!AbrirLibro(hojas, temporal)) {
        QFile::remove(temporal);
        AvisarNoSeCreo(QFileInfo(destino).path());
        return {};
    }
    EscribirEncabezado(encabezados, anchos);
    // Sheet columns count from 1: a 0 names none.
    for (const int c : {columnaFecha1, columnaFecha2, columnaFecha3})
        if (c >= 1) FormatoDeColumna(c, QStringLiteral("d/m/yyyy;@"));

    Dll_Display& cartel = Cartel();
    cartel.CartelInicio(kExportando, false);
    Avance avance(intervaloAvance_);
    const Regional& regional = g_.RegionalUsuario();
    const int filasDatos = grilla.Rows() - 1;
    bool autoAjustar = false;
    LibroExcel& libro = *libro_;
    for (int g = 1; g <= filasDatos; ++g) {
        const int fila = FilaEncabezado + g;
        for (size_t i = 0; i < columnas.size(); ++i) {
            if (avance.Toca()) {
                bool cancelado = false;  // this export offers no cancelling
                cartel.CartelMostrar(cancelado, kExportando, kEspere,
                                     QStringLiteral("%1 de %2").arg(g).arg(filasDatos));
            }
            const int k = static_cast<int>(i) + 1;
            const QString texto = grilla.TextMatrix(g, columnas[i]).trimmed();
            const int relleno = Relleno(grilla.ColorFondo(g, columnas[i]));
            const std::optional<Importe> valor = EsCodigo(texto) ? std::nullopt : regional.LeerNumero(texto);
            if (valor) {
                // An amount (it has decimals) keeps the screen's money form.
                const bool importe = texto.contains(regional.SeparadorDecimal());
                libro.Numero(fila, k, NumeroDeTexto(texto, *valor),
                             EstiloDato(k, importe ? kFormatoImporte : QString(), relleno));
            } else if (const auto fecha = regional.LeerFecha(texto)) {
                FormatoDeColumna(k, QStringLiteral("dd/mm/yyyy"));
                libro.FechaHora(fila, k, FechaHoraNaive(fecha->date()), EstiloDato(k, QString(), relleno), 10);
                autoAjustar = true;
            } else if (!texto.isEmpty()) {
                libro.Texto(fila, k, texto, EstiloDato(k, QString(), relleno));
            } else if (relleno != 0) {
                libro.Texto(fila, k, QString(), EstiloDato(k, QString(), relleno));
            }
        }
    }
    cartel.CartelCerrar();
    return Terminar(temporal, destino, true, autoAjustar);
}

}  // namespace corvan
