#include "BloqueTotales.h"

#include <optional>

namespace corvan {

namespace {

const QColor kColorTotales(0, 255, 255);
const QColor kColorSeparador(255, 255, 255);
const QColor kColorResumen(255, 255, 0);
const QColor kColorFinal(255, 0, 0);

}  // namespace

std::map<QString, Importe> SumasPorEncabezado(const TablaCeldas& t, const TotalesLiquidacion& totales) {
    std::map<QString, Importe> sumas;
    for (const auto& [columna, suma] : totales.columnasT) sumas[t.TextMatrix(0, columna).trimmed().toUpper()] = suma;
    return sumas;
}

BloqueTotales ArmarBloqueTotales(const TablaCeldas& tabla, const TotalesLiquidacion& totales,
                                 const std::map<QString, Importe>& sumasT, const QString& unidad,
                                 const Regional& regional) {
    const auto moneda = [&](Importe v) { return regional.FormatearNumero(v, regional.DecimalesMoneda(), true); };
    BloqueTotales b;
    b.columnas = tabla.Cols();

    FilaBloque fila{kColorTotales, {}};
    for (int i = 0; i < tabla.Cols(); ++i) {
        const QString encabezado = tabla.TextMatrix(0, i).trimmed().toUpper();
        if (encabezado.startsWith(QStringLiteral("T_"))) {
            const auto it = sumasT.find(encabezado);
            fila.celdas.emplace_back(i, moneda(it != sumasT.end() ? it->second : Importe()));
        } else if (encabezado == QStringLiteral("NETO")) {
            fila.celdas.emplace_back(i, moneda(totales.neto));
        } else if (encabezado == QStringLiteral("IVA")) {
            fila.celdas.emplace_back(i, moneda(totales.iva));
        } else if (encabezado == QStringLiteral("TOTAL")) {
            fila.celdas.emplace_back(i, moneda(totales.total));
        } else if (encabezado == QStringLiteral("COMISION")) {
            fila.celdas.emplace_back(i, moneda(totales.comision));
        }
    }
    // A choice of fewer columns than the labels and amounts need gets two
    // columns of their own after the data, so that no total is written over.
    if (tabla.Cols() <= kColumnaImportesBloque) {
        b.etiquetas = tabla.Cols();
        b.importes = b.etiquetas + 1;
        b.columnas = b.importes + 1;
    }
    fila.celdas.emplace_back(b.etiquetas, QStringLiteral("TOTALES "));
    fila.celdas.emplace_back(2, unidad);
    b.filas.push_back(std::move(fila));

    const auto linea = [&](const QColor& color, const QString& etiqueta, std::optional<Importe> importe) {
        FilaBloque f{color, {}};
        if (!etiqueta.isEmpty()) f.celdas.emplace_back(b.etiquetas, etiqueta);
        if (importe) f.celdas.emplace_back(b.importes, moneda(*importe));
        b.filas.push_back(std::move(f));
    };
    linea(kColorSeparador, QString(), std::nullopt);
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
