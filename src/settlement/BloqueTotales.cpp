/*
 * Builds the block of totals that goes under a listed settlement, as rows of (column, text) cells,
 * each row with one colour, so that any grid or report table can append it as it is. The totals
 * row puts each figure under the row-0 header of the same name. The labels and the summary amounts
 * go under the DESTINATARIO and TOTAL columns, found by name; when either is absent it gets a new
 * column past the table's own, which raises the block's column count. SumasPorEncabezado keys the
 * "T_" sums by header text, so a table whose columns are in any order finds them.
 */
#include "BloqueTotales.h"

#include <optional>

namespace corvan {

namespace {

// Row colours: cyan for the totals row, white for the empty separators, yellow for the summary
// lines, red for the last line.
const QColor kColorTotales(0, 255, 255);
const QColor kColorSeparador(255, 255, 255);
const QColor kColorResumen(255, 255, 0);
const QColor kColorFinal(255, 0, 0);

}  // namespace

std::map<QString, Importe> SumasPorEncabezado(const TablaCeldas& t, const TotalesLiquidacion& totales) {
    std::map<QString, Importe> sumas;
    // Keys are trimmed and upper-cased the way ArmarBloqueTotales reads row 0. If two columns
    // share a header, the later one visited overwrites the earlier.
    for (const auto& [columna, suma] : totales.columnasT) sumas[t.TextMatrix(0, columna).trimmed().toUpper()] = suma;
    return sumas;
}

BloqueTotales ArmarBloqueTotales(const TablaCeldas& tabla, const TotalesLiquidacion& totales,
                                 const std::map<QString, Importe>& sumasT, const QString& unidad,
                                 const Regional& regional, const std::optional<FilaTotalesBloque>& propia) {
    const auto moneda = [&](Importe v) { return regional.FormatearNumero(v, regional.DecimalesMoneda(), true); };
    BloqueTotales b;
    b.columnas = tabla.Cols();

    // The totals row's figures: the summary's, or the ones given for it.
    const TotalesLiquidacion& totalesFila = propia && propia->totales ? *propia->totales : totales;
    const std::map<QString, Importe>& sumasFila = propia && propia->sumasT ? *propia->sumasT : sumasT;
    FilaBloque fila{kColorTotales, {}};
    for (int i = 0; i < tabla.Cols(); ++i) {
        const QString encabezado = tabla.TextMatrix(0, i).trimmed().toUpper();
        if (encabezado.startsWith(QStringLiteral("T_"))) {
            const auto it = sumasFila.find(encabezado);
            // A "T_" header with no entry shows Importe() formatted as money. For example, a
            // header " t_flete " looks up "T_FLETE".
            fila.celdas.emplace_back(i, moneda(it != sumasFila.end() ? it->second : Importe()));
        } else if (encabezado == QStringLiteral("NETO")) {
            fila.celdas.emplace_back(i, moneda(totalesFila.neto));
        } else if (encabezado == QStringLiteral("IVA")) {
            fila.celdas.emplace_back(i, moneda(totalesFila.iva));
        } else if (encabezado == QStringLiteral("TOTAL")) {
            fila.celdas.emplace_back(i, moneda(totalesFila.total));
        } else if (encabezado == QStringLiteral("COMISION")) {
            fila.celdas.emplace_back(i, moneda(totalesFila.comision));
        }
    }
    // The labels and the amounts under their own columns; a choice that
    // hides one of them gets a column of its own after the data, so that no
    // figure is written over another.
    const auto buscar = [&](const QString& nombre) {
        for (int i = 0; i < tabla.Cols(); ++i)
            if (tabla.TextMatrix(0, i).trimmed().compare(nombre, Qt::CaseInsensitive) == 0) return i;
        return -1;
    };
    b.etiquetas = buscar(kColumnaEtiquetasNombre);
    b.importes = buscar(kColumnaImportesNombre);
    // Example: a 10-column table that shows neither DESTINATARIO nor TOTAL gets labels in 10 and
    // amounts in 11, and columnas becomes 12. If only TOTAL is missing, amounts go in 10 and
    // columnas is 11.
    if (b.etiquetas < 0) b.etiquetas = b.columnas++;
    if (b.importes < 0) b.importes = b.columnas++;
    fila.celdas.emplace_back(b.etiquetas, propia ? propia->etiqueta : QStringLiteral("TOTALES "));
    // The unit is written only when UNEGOCIO is shown; unlike the labels, it never gets a column
    // of its own.
    if (const int columnaUnidad = buscar(kColumnaUnidadNombre); columnaUnidad >= 0)
        fila.celdas.emplace_back(columnaUnidad, unidad);
    b.filas.push_back(std::move(fila));

    // An empty label or a nullopt amount writes no cell, so the separator rows carry only their
    // colour.
    const auto linea = [&](const QColor& color, const QString& etiqueta, std::optional<Importe> importe) {
        FilaBloque f{color, {}};
        if (!etiqueta.isEmpty()) f.celdas.emplace_back(b.etiquetas, etiqueta);
        if (importe) f.celdas.emplace_back(b.importes, moneda(*importe));
        b.filas.push_back(std::move(f));
    };
    linea(kColorSeparador, QString(), std::nullopt);
    // "TOTAL A RENDIR" appears twice. Here it is the plain total in yellow; the red last line is
    // ARendir().
    linea(kColorResumen, QStringLiteral("TOTAL A RENDIR"), totales.total);
    linea(kColorResumen, QStringLiteral("TOTAL CTA.CTE"), totales.cuentaCorriente);
    linea(kColorResumen, QStringLiteral("TOTAL PAGO DEST."), totales.pagoDestino);
    linea(kColorResumen, QStringLiteral("TOTAL COBRADO"), totales.Cobrado());
    linea(kColorResumen, QStringLiteral("TOTAL COMISIONES"), totales.comision);
    linea(kColorFinal, QStringLiteral("TOTAL A RENDIR"), totales.ARendir());
    linea(kColorSeparador, QString(), std::nullopt);
    return b;
}

}  // namespace corvan
