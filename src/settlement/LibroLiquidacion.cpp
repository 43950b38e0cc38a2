/*
 * Writes a settlement into a spreadsheet workbook in this order: the title lines, a header row of
 * the procedure's column names, one typed row per voucher, the totals row, the summary block, and
 * finally column widths, print setup and frozen rows. ExportarLiquidacion takes the issue time
 * once and hands LlenarLibroLiquidacion to the exporter as the callback that fills the book. Sheet
 * rows and columns count from 1, and procedure column c goes to sheet column c+1.
 */
#include "LibroLiquidacion.h"

#include "BloqueTotales.h"
#include "ModExportarExcel.h"
#include "ModGlobal.h"
#include "TiposAdo.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace corvan {

namespace {

const QString kFormatoImporte = QStringLiteral("#,##0.00");
const QString kFormatoFecha = QStringLiteral("dd/mm/yyyy");

// Palette indexes of the block's fills: cyan, white, yellow, red.
constexpr int kRellenoTotales = 8;
constexpr int kRellenoResumen = 6;
constexpr int kRellenoFinal = 3;
constexpr int kRellenoEncabezado = 5;

// A date of the header as the operator reads it (dd/mm/yyyy), whatever short
// form it was typed in; the text as it is when it is no date.
QString FechaLegible(const QString& texto, const Regional& regional) {
    // LeerFecha parses the text with the user's regional settings; text it cannot parse is shown
    // unchanged.
    const std::optional<QDateTime> f = regional.LeerFecha(texto);
    return f ? f->date().toString(QStringLiteral("dd/MM/yyyy")) : texto;
}

// Only these column types get the money format; decimal values in other columns are written with
// no style (-1).
bool EsImporte(const ResultadoRetenido::Columna& c) {
    return c.tipoAdo == ado::adCurrency || c.tipoAdo == ado::adNumeric ||
           c.tipoAdo == ado::adDouble || c.tipoAdo == ado::adSingle;
}

int Columna(const ResultadoRetenido& r, const QString& nombre) {
    const int i = r.IndiceColumna(nombre);
    return i >= 0 ? i + 1 : -1;  // sheet columns count from 1
}

}  // namespace

QStringList TitulosLibroLiquidacion(const Liquidacion& l, const Regional& regional) {
    const CabeceraLiquidacion& c = l.cabecera;
    QStringList t;
    t << l.UnidadConNombre();
    // A settlement that is not recorded has no number, so its second title says it is unrecorded
    // instead.
    t << (l.Grabada() ? QStringLiteral("Liquidación ") + c.numero : QStringLiteral("Sin grabar"));
    t << QStringLiteral("Período: %1 al %2").arg(FechaLegible(c.desde, regional), FechaLegible(c.hasta, regional));
    t << (l.Grabada() && c.conFila ? QStringLiteral("Grabada el %1 por %2").arg(c.grabadaEl, c.grabadaPor) : QString());
    return t;
}

bool LlenarLibroLiquidacion(LibroExcel& libro, const Liquidacion& l, const Regional& regional,
                            const QDateTime& emitida, const std::function<void(qint64, qint64)>& avance) {
    const ResultadoRetenido& r = l.filas;
    const auto& columnas = r.Columnas();
    const int n = int(columnas.size());

    EstiloCelda titulo;
    titulo.negrita = true;
    titulo.tamano = 14;
    titulo.colorFuente = LibroExcel::ColorDesdeNumero(255);
    EstiloCelda subtitulo;
    subtitulo.negrita = true;
    const int estiloTitulo = libro.Estilo(titulo);
    const int estiloSubtitulo = libro.Estilo(subtitulo);
    // The title block is not measured: its texts run over the cells beside.
    libro.FijarFilaMedicion(kFilaEncabezadoLibro);
    const QStringList titulos = TitulosLibroLiquidacion(l, regional);
    // Title i goes to row i+1 in column 1. Empty titles are skipped so their row stays blank, and
    // row 5 always carries the issue time.
    for (int i = 0; i < titulos.size(); ++i)
        if (!titulos[i].isEmpty()) libro.Texto(i + 1, 1, titulos[i], i == 0 ? estiloTitulo : estiloSubtitulo);
    libro.Texto(5, 1, QStringLiteral("Emitida el ") + emitida.toString(QStringLiteral("dd/MM/yyyy HH:mm")));

    EstiloCelda encabezado;
    encabezado.negrita = true;
    encabezado.colorFuente = LibroExcel::ColorDesdeNumero(16777215);
    encabezado.relleno = kRellenoEncabezado;
    encabezado.borde = true;
    const int estiloEncabezado = libro.Estilo(encabezado);
    // Each header cell is bold with a border on the header fill, one per procedure column.
    for (int c = 0; c < n; ++c) libro.Texto(kFilaEncabezadoLibro, c + 1, columnas[size_t(c)].nombre, estiloEncabezado);

    // The vouchers, exactly as stored.
    const auto estiloDe = [&](const QString& formato, int relleno, bool negrita = false) {
        EstiloCelda e;
        e.formatoNumero = formato;
        e.relleno = relleno;
        e.negrita = negrita;
        return libro.Estilo(e);
    };
    const int estiloImporte = estiloDe(kFormatoImporte, 0);
    // Dates centred: a right-aligned date would touch the text of the next column.
    EstiloCelda fecha;
    fecha.formatoNumero = kFormatoFecha;
    fecha.centrada = true;
    const int estiloFecha = libro.Estilo(fecha);
    // Voucher rows start on the row after the header row.
    int fila = kFilaEncabezadoLibro;
    for (int i = 0; i < r.CantidadFilas(); ++i) {
        // Progress is reported every 1024 rows, starting at row 0: a listing of 3000 rows reports
        // at 0, 1024 and 2048.
        if (avance && i % 1024 == 0) avance(i, r.CantidadFilas());
        ++fila;
        const std::vector<Valor>& valores = r.FilaRetenida(i);
        for (int c = 0; c < n; ++c) {
            const Valor& v = valores[size_t(c)];
            switch (v.tipo()) {
                // A null value leaves its cell unwritten, and integers are written with no number
                // format.
                case Valor::Tipo::Nulo: break;
                case Valor::Tipo::Entero: libro.Numero(fila, c + 1, double(v.ComoEntero())); break;
                case Valor::Tipo::Decimal:
                case Valor::Tipo::Real:
                    libro.Numero(fila, c + 1, v.ComoDouble(), EsImporte(columnas[size_t(c)]) ? estiloImporte : -1);
                    break;
                case Valor::Tipo::FechaHora: libro.FechaHora(fila, c + 1, v.ComoFechaHora(), estiloFecha, 10); break;
                // Every other value type, text included, is written as trimmed text.
                default: libro.Texto(fila, c + 1, v.ComoTexto().trimmed()); break;
            }
        }
    }

    // The totals row: every sum under its own column, found by name.
    const int colEtiquetas = Columna(r, kColumnaEtiquetasNombre) > 0 ? Columna(r, kColumnaEtiquetasNombre) : n + 1;
    // Labels go under the column named kColumnaEtiquetasNombre, or else one past the last column.
    // Amounts go under kColumnaImportesNombre, or else one past the later of those two. With 10
    // columns and neither name present, labels land in 11 and amounts in 12.
    int colImportes = Columna(r, kColumnaImportesNombre);
    if (colImportes < 0) colImportes = std::max(n, colEtiquetas) + 1;
    // The last filled column leaves room for the second amount column that is used when recorded
    // and current figures differ; in the example above that is 13.
    const int ultima = std::max({n, colEtiquetas, colImportes + 1});
    const int estiloTotales = estiloDe(QString(), kRellenoTotales);
    const int estiloTotalesImporte = estiloDe(kFormatoImporte, kRellenoTotales);
    ++fila;
    // The whole row is filled first so the background runs unbroken under columns that get no sum.
    for (int c = 1; c <= ultima; ++c) libro.Vacia(fila, c, estiloTotales);
    const TotalesLiquidacion& t = l.totales;
    for (int c = 0; c < n; ++c) {
        const QString nombre = columnas[size_t(c)].nombre.trimmed().toUpper();
        std::optional<Importe> suma;
        // Names are compared trimmed and in upper case. Each T_ column gets its sum, or zero when
        // sumasT has none for it.
        if (nombre.startsWith(QStringLiteral("T_"))) {
            const auto it = l.sumasT.find(nombre);
            suma = it != l.sumasT.end() ? it->second : Importe();
        } else if (nombre == QStringLiteral("NETO")) {
            suma = t.neto;
        } else if (nombre == QStringLiteral("IVA")) {
            suma = t.iva;
        } else if (nombre == QStringLiteral("TOTAL")) {
            suma = t.total;
        } else if (nombre == QStringLiteral("COMISION")) {
            suma = t.comision;
        }
        // Columns other than T_, NETO, IVA, TOTAL and COMISION keep only the fill.
        if (suma) libro.Numero(fila, c + 1, suma->ComoDouble(), estiloTotalesImporte);
    }
    libro.Texto(fila, colEtiquetas, QStringLiteral("TOTALES"), estiloTotales);
    // The unit code is written under its own column only when the procedure returned that column.
    if (const int colUnidad = Columna(r, kColumnaUnidadNombre); colUnidad > 0)
        libro.Texto(fila, colUnidad, l.cabecera.unidad, estiloTotales);
    ++fila;  // an empty row

    // The summary: the recorded figures when kept (what was handed over),
    // today's beside them, headed, when they differ.
    const CifrasLiquidacion actuales = l.Actuales();
    // When the figures changed, the summary gets a heading row, a count row and a second amount
    // column; otherwise each line has one amount.
    const bool dos = l.CifrasCambiaron();
    // The main figures are the recorded ones whenever grabadas is set, even when they match
    // today's.
    const CifrasLiquidacion& principales = l.grabadas ? l.grabadas->cifras : actuales;
    const auto linea = [&](int relleno, const QString& etiqueta, Importe a, Importe b, bool final) {
        ++fila;
        // The amount to hand over: white bold on the red, to be read at once.
        const auto estilo = [&](const QString& formato) {
            EstiloCelda e;
            e.formatoNumero = formato;
            e.relleno = relleno;
            e.negrita = final;
            if (final) e.colorFuente = LibroExcel::ColorDesdeNumero(16777215);
            return libro.Estilo(e);
        };
        const int estiloTexto = estilo(QString());
        const int estiloNumero = estilo(kFormatoImporte);
        for (int c = 1; c <= ultima; ++c) libro.Vacia(fila, c, estiloTexto);
        libro.Texto(fila, colEtiquetas, etiqueta, estiloTexto);
        libro.Numero(fila, colImportes, a.ComoDouble(), estiloNumero);
        // The current figure goes in the column after the main one, and only when two columns are
        // shown.
        if (dos) libro.Numero(fila, colImportes + 1, b.ComoDouble(), estiloNumero);
    };
    // The heading puts "grabado" over the recorded figures and "actual" over today's, then the
    // voucher counts are shown side by side.
    if (dos) {
        ++fila;
        const int estilo = estiloDe(QString(), kRellenoResumen, true);
        for (int c = 1; c <= ultima; ++c) libro.Vacia(fila, c, estilo);
        libro.Texto(fila, colEtiquetas, QStringLiteral("CIFRAS"), estilo);
        libro.Texto(fila, colImportes, QStringLiteral("grabado"), estilo);
        libro.Texto(fila, colImportes + 1, QStringLiteral("actual"), estilo);
        ++fila;
        const int estiloConteo = estiloDe(QString(), kRellenoResumen);
        for (int c = 1; c <= ultima; ++c) libro.Vacia(fila, c, estiloConteo);
        libro.Texto(fila, colEtiquetas, QStringLiteral("COMPROBANTES"), estiloConteo);
        libro.Numero(fila, colImportes, double(l.grabadas->cifras.comprobantes), estiloConteo);
        libro.Numero(fila, colImportes + 1, double(actuales.comprobantes), estiloConteo);
    }
    // "TOTAL A RENDIR" appears twice: the first line carries the total, and the last line carries
    // the aRendir figure in the final red fill.
    linea(kRellenoResumen, QStringLiteral("TOTAL A RENDIR"), principales.total, actuales.total, false);
    linea(kRellenoResumen, QStringLiteral("TOTAL CTA.CTE"), principales.cuentaCorriente, actuales.cuentaCorriente, false);
    linea(kRellenoResumen, QStringLiteral("TOTAL PAGO DEST."), principales.pagoDestino, actuales.pagoDestino, false);
    linea(kRellenoResumen, QStringLiteral("TOTAL COBRADO"), principales.cobrado, actuales.cobrado, false);
    linea(kRellenoResumen, QStringLiteral("TOTAL COMISIONES"), principales.comision, actuales.comision, false);
    linea(kRellenoFinal, QStringLiteral("TOTAL A RENDIR"), principales.aRendir, actuales.aRendir, true);

    // Fitted to the widest text, with room to spare: a date and the code
    // beside it must not read as one ("04/11/20260001").
    libro.AutoAjustar();
    // Each fitted width gets 2 more, capped at AnchoMaximo. A column for which Ancho returns
    // nothing keeps its current width.
    for (int c = 1; c <= ultima; ++c)
        if (const std::optional<double> ancho = libro.Ancho(c)) libro.AnchoColumna(c, std::min(LibroExcel::AnchoMaximo, *ancho + 2));
    // Print setup and freezing both use the header row, so the titles and column names sit above
    // the frozen line.
    libro.ConfigurarImpresion(true, kFilaEncabezadoLibro);
    libro.InmovilizarHasta(kFilaEncabezadoLibro);
    return true;
}

QString DescripcionLibroLiquidacion(const Liquidacion& l) {
    return l.UnidadConNombre() + QStringLiteral(" - Liquidación de Comisiones");
}

QString ExportarLiquidacion(ModGlobal& g, ModExportarExcel& exportar, const Liquidacion& l, bool abrir,
                            const std::function<void(qint64, qint64)>& avance) {
    // The issue time is read before the exporter starts, so the stamp shows when the export was
    // requested, not when the callback ran.
    const QDateTime emitida = g.Ahora();
    // The exporter is given the callback that fills the book; LlenarLibroLiquidacion, as shown,
    // always returns true.
    return exportar.ExportarLibro(DescripcionLibroLiquidacion(l), abrir, [&](LibroExcel& libro) {
        return LlenarLibroLiquidacion(libro, l, g.RegionalUsuario(), emitida, avance);
    });
}

}  // namespace corvan
