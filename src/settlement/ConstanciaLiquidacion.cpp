/*
 * Produces the printable statement of a settlement. HtmlConstancia writes it as HTML: the company,
 * the heading, the voucher table with its totals row, the summary block, the amount in words and
 * the signature lines. ImprimirConstancia lays that HTML out in a QTextDocument on landscape A4
 * pages. It paints each page's slice of the document with a footer, and a watermark when the
 * settlement is not recorded. EscribirConstanciaPdf prints into a PDF at a temporary path and
 * moves it to its place only when pages came out. NombreConstanciaPdf builds the file name from
 * the unit and the number.
 */
#include "ConstanciaLiquidacion.h"

#include "ArchivoExportacion.h"
#include "ImporteEnLetras.h"
#include "ModGlobal.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <optional>

namespace corvan {

namespace {

// The voucher columns of the statement: the procedure's column and the
// heading printed; amounts are right-aligned.
struct ColumnaConstancia {
    const char* columna;
    const char* titulo;
    bool importe;
};
// These nine entries give the printed column order. The totals row spans 7 cells and then fills
// two, which lines up with TOTAL and COMISION being the last two entries.
const ColumnaConstancia kColumnas[] = {
    {"FECHA", "Fecha", false},       {"TC", "Tipo", false},           {"IDCOMPROBANTE", "Número", false},
    {"REMITENTE", "Remitente", false}, {"DESTINATARIO", "Destinatario", false}, {"CVTA", "Cond. pago", false},
    {"UNEGOCIO_DESTINO", "U. destino", false}, {"TOTAL", "TOTAL", true}, {"COMISION", "COMISION", true},
};

// Every value taken from data or configuration passes through this before it goes into the HTML.
QString H(const QString& texto) { return texto.toHtmlEscaped(); }

// Date text that the regional settings cannot read is printed as written.
QString FechaLegible(const QString& texto, const Regional& regional) {
    const std::optional<QDateTime> f = regional.LeerFecha(texto);
    return f ? regional.FechaCorta(f->date()) : texto;
}

// A null prints empty. Money columns are formatted as currency, date-time values as a short date,
// and anything else as trimmed text.
QString Celda(const Valor& v, bool importe, const Regional& regional) {
    if (v.EsNulo()) return {};
    if (importe) return regional.FormatearNumero(v.ComoImporte(), regional.DecimalesMoneda(), true);
    if (v.tipo() == Valor::Tipo::FechaHora) return regional.FechaCorta(v.ComoFechaHora().date());
    return v.ComoTexto().trimmed();
}

constexpr double kMilimetrosPorPulgada = 25.4;

}  // namespace

QString EmpresaConfigurada(ModGlobal& g) {
    const QString empresa = g.Cfg(QStringLiteral("EMPRESA")).trimmed();
    // A blank or absent EMPRESA setting falls back to kEmpresaPorDefecto.
    return empresa.isEmpty() ? kEmpresaPorDefecto : empresa;
}

QString HtmlConstancia(const Liquidacion& l, const Regional& regional, const DatosConstancia& d) {
    const CabeceraLiquidacion& c = l.cabecera;
    const auto moneda = [&](Importe v) { return regional.FormatearNumero(v, regional.DecimalesMoneda(), true); };
    QString h;
    h += QStringLiteral("<html><body>");
    h += QStringLiteral("<p style=\"font-size:15pt; font-weight:bold; margin:0\">%1</p>").arg(H(d.empresa));
    h += QStringLiteral("<p style=\"font-size:13pt; font-weight:bold; margin-top:4px\">%1</p>")
             .arg(l.Grabada() ? QStringLiteral("Liquidación de Comisiones N° ") + H(c.numero)
                              : QStringLiteral("Borrador - sin grabar"));
    h += QStringLiteral("<p style=\"margin-top:2px\">Agencia: <b>%1</b><br>Período: %2 al %3")
             .arg(H(l.UnidadConNombre()), H(FechaLegible(c.desde, regional)), H(FechaLegible(c.hasta, regional)));
    // The recorded-on line appears only for a recorded settlement whose header has its row
    // (conFila).
    if (l.Grabada() && c.conFila) h += QStringLiteral("<br>Grabada el %1 por %2").arg(H(c.grabadaEl), H(c.grabadaPor));
    h += QStringLiteral("<br>Comprobantes: %1</p>").arg(l.Comprobantes());

    // The vouchers; the header row repeats on every page.
    h += QStringLiteral("<table width=\"100%\" border=\"0.5\" cellspacing=\"0\" cellpadding=\"3\" "
                        "style=\"border-collapse:collapse; border-color:#808080\"><thead><tr>");
    for (const ColumnaConstancia& col : kColumnas)
        h += QStringLiteral("<th bgcolor=\"#1f3f7f\" align=\"%1\"><font color=\"#ffffff\">%2</font></th>")
                 .arg(col.importe ? QStringLiteral("right") : QStringLiteral("left"), QString::fromUtf8(col.titulo));
    h += QStringLiteral("</tr></thead><tbody>");
    std::vector<int> indices;
    // Column indexes are looked up once for all rows. A column the rows lack gives -1, and its
    // cells print empty.
    for (const ColumnaConstancia& col : kColumnas) indices.push_back(l.filas.IndiceColumna(QLatin1String(col.columna)));
    for (int i = 0; i < l.filas.CantidadFilas(); ++i) {
        const std::vector<Valor>& fila = l.filas.FilaRetenida(i);
        // Shading starts on the second row (i = 1) and then falls on every other row.
        h += i % 2 ? QStringLiteral("<tr bgcolor=\"#eef2f8\">") : QStringLiteral("<tr>");
        for (size_t k = 0; k < indices.size(); ++k) {
            const QString texto = indices[k] >= 0 ? Celda(fila[size_t(indices[k])], kColumnas[k].importe, regional) : QString();
            h += QStringLiteral("<td align=\"%1\">%2</td>")
                     .arg(kColumnas[k].importe ? QStringLiteral("right") : QStringLiteral("left"), H(texto));
        }
        h += QStringLiteral("</tr>");
    }
    // The totals row of the two money columns.
    h += QStringLiteral("<tr bgcolor=\"#ccf5f5\"><td colspan=\"7\"><b>TOTALES</b></td><td align=\"right\"><b>%1</b></td>"
                        "<td align=\"right\"><b>%2</b></td></tr>")
             .arg(moneda(l.totales.total), moneda(l.totales.comision));
    h += QStringLiteral("</tbody></table>");

    // The block: a recorded settlement's kept figures (what was handed over).
    const CifrasLiquidacion cifras = l.grabadas ? l.grabadas->cifras : l.Actuales();
    const std::pair<const char*, Importe> lineas[] = {
        {"TOTAL A RENDIR", cifras.total},         {"TOTAL CTA.CTE", cifras.cuentaCorriente},
        {"TOTAL PAGO DEST.", cifras.pagoDestino}, {"TOTAL COBRADO", cifras.cobrado},
        {"TOTAL COMISIONES", cifras.comision},
    };
    // The empty 62% cell pushes the summary block to the right-hand side.
    h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" style=\"margin-top:10px\"><tr>"
                        "<td width=\"62%\"></td><td><table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">");
    for (const auto& [etiqueta, importe] : lineas)
        h += QStringLiteral("<tr bgcolor=\"#ffff99\"><td>%1</td><td align=\"right\">%2</td></tr>")
                 .arg(QLatin1String(etiqueta), moneda(importe));
    h += QStringLiteral("<tr bgcolor=\"#cc0000\"><td><font color=\"#ffffff\"><b>TOTAL A RENDIR</b></font></td>"
                        "<td align=\"right\"><font color=\"#ffffff\"><b>%1</b></font></td></tr>")
             .arg(moneda(cifras.aRendir));
    h += QStringLiteral("</table></td></tr></table>");

    h += QStringLiteral("<p style=\"margin-top:10px\"><b>Importe a entregar por la agencia: $ %1</b><br>%2</p>")
             .arg(moneda(cifras.aRendir), H(ImporteEnLetras(cifras.aRendir)));

    h += QStringLiteral("<table width=\"100%\" style=\"margin-top:46px\"><tr>"
                        "<td width=\"50%\" align=\"center\">______________________________<br>Por la agencia</td>"
                        "<td width=\"50%\" align=\"center\">______________________________<br>Por la empresa</td>"
                        "</tr></table>");
    h += QStringLiteral("</body></html>");
    return h;
}

int ImprimirConstancia(QPagedPaintDevice& dispositivo, const Liquidacion& l, const Regional& regional,
                       const DatosConstancia& d) {
    // The layout is set before the painter begins. The margins are 12 mm on the left, top and
    // right and 10 mm at the bottom.
    dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 10),
                                          QPageLayout::Millimeter));
    QPainter p;
    // Zero pages means nothing was painted, and EscribirConstanciaPdf treats it as failure.
    if (!p.begin(&dispositivo)) return 0;
    const int dpi = dispositivo.logicalDpiY();
    const QRectF area = dispositivo.pageLayout().paintRectPixels(dispositivo.logicalDpiX());
    // The footer band is 8 mm of device pixels. At 300 dpi, 300 * 8 / 25.4 gives about 94.5
    // pixels, which is taken off the content height.
    const double pie = dpi * 8 / kMilimetrosPorPulgada;
    const double ancho = area.width(), alto = area.height() - pie;

    QTextDocument doc;
    // The layout measures text on the device itself, so the page count matches what is drawn at
    // that resolution.
    doc.documentLayout()->setPaintDevice(&dispositivo);
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    doc.setDocumentMargin(0);
    doc.setHtml(HtmlConstancia(l, regional, d));
    doc.setPageSize(QSizeF(ancho, alto));
    // A document with no pages still prints one page.
    const int paginas = std::max(1, doc.pageCount());

    QFont fuentePie(QStringLiteral("DejaVu Sans"), 7);
    QFont fuenteMarca(QStringLiteral("DejaVu Sans"), 54, QFont::Bold);
    for (int pagina = 0; pagina < paginas; ++pagina) {
        // If the device cannot start a new page, painting stops there.
        if (pagina > 0 && !dispositivo.newPage()) break;
        if (!l.Grabada()) {
            // Across the page, under the content: a draft is no settlement.
            p.save();
            // The mark is centred on the content area, turned 20 degrees, and drawn in translucent
            // red (alpha 60).
            p.translate(ancho / 2, alto / 2);
            p.rotate(-20);
            p.setFont(fuenteMarca);
            p.setPen(QColor(200, 40, 40, 60));
            p.drawText(QRectF(-ancho, -alto / 4, 2 * ancho, alto / 2), Qt::AlignCenter, QStringLiteral("Borrador - sin grabar"));
            p.restore();
        }
        p.save();
        p.setClipRect(QRectF(0, 0, ancho, alto));
        // Each page shows the document slice from pagina*alto to (pagina+1)*alto. The translation
        // lifts that slice to the top, and the clip keeps the rest off. For example, with alto
        // 2000, the second page draws y 2000 to 4000.
        p.translate(0, -pagina * alto);
        QAbstractTextDocumentLayout::PaintContext contexto;
        contexto.clip = QRectF(0, pagina * alto, ancho, alto);
        // The text is black whatever the default palette is.
        contexto.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&p, contexto);
        p.restore();

        p.setFont(fuentePie);
        p.setPen(QColor(90, 90, 90));
        // The footer's rule sits a quarter of the band below the content; its three texts share
        // the band's lower 70%.
        p.drawLine(QPointF(0, alto + pie * 0.25), QPointF(ancho, alto + pie * 0.25));
        const QRectF franja(0, alto + pie * 0.3, ancho, pie * 0.7);
        const QString izquierda = d.empresa + QStringLiteral(" - ") +
                                  (l.Grabada() ? QStringLiteral("Liquidación N° ") + l.cabecera.numero
                                               : QStringLiteral("Borrador - sin grabar")) +
                                  QStringLiteral(" - ") + l.UnidadConNombre();
        p.drawText(franja, Qt::AlignLeft | Qt::AlignVCenter, izquierda);
        p.drawText(franja, Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("Emitida el ") + d.emitida.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
        p.drawText(franja, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Página %1 de %2").arg(pagina + 1).arg(paginas));
    }
    p.end();
    return paginas;
}

bool EscribirConstanciaPdf(const QString& ruta, const Liquidacion& l, const Regional& regional,
                           const DatosConstancia& d, QString* error) {
    // The writer lives in its own block so that it is closed before the temporary file is checked.
    const QString temporal = RutaTemporal(ruta);
    int paginas = 0;
    {
        QPdfWriter pdf(temporal);
        pdf.setResolution(300);
        pdf.setCreator(QStringLiteral("Corvan"));
        pdf.setTitle(l.Grabada() ? QStringLiteral("Liquidación de Comisiones N° ") + l.cabecera.numero
                                 : QStringLiteral("Borrador de liquidación"));
        paginas = ImprimirConstancia(pdf, l, regional, d);
    }
    // Zero pages, or a missing or empty file, counts as a failure. The temporary file is removed,
    // and the error is set only when a pointer was given.
    if (paginas == 0 || !QFileInfo(temporal).exists() || QFileInfo(temporal).size() == 0) {
        QFile::remove(temporal);
        if (error) *error = QStringLiteral("no se pudo escribir el PDF %1").arg(ruta);
        return false;
    }
    // ColocarArchivo takes the finished temporary file to the final path and reports its own
    // failure through error.
    return ColocarArchivo(temporal, ruta, error);
}

QString NombreConstanciaPdf(const Liquidacion& l) {
    // Example: for unit name U and number 15, the name is "U - Liquidación 15"; a draft gets "U -
    // Borrador". The name passes through NombreArchivoSeguro before ".pdf" is added.
    const QString nombre = l.UnidadConNombre() + (l.Grabada() ? QStringLiteral(" - Liquidación ") + l.cabecera.numero
                                                               : QStringLiteral(" - Borrador"));
    return NombreArchivoSeguro(nombre) + QStringLiteral(".pdf");
}

}  // namespace corvan
