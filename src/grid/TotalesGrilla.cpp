/*
 * Computes a grid's totals row and final figure from its cell texts. TotalizarColumnas rewrites
 * the matched data cells in the money format and sums them into a row to append. TotalizadorFinal
 * reads that row, fills blank settings through FijarDefectos, combines the sums with
 * CombinarTotales and places the figure and a legend under a target column. Header lookups ignore
 * case.
 */
#include "TotalesGrilla.h"

namespace corvan {

namespace {

bool Iguales(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

QStringList LeyendasDeLista(const QString& lista) {
    if (lista.isEmpty()) return {};
    // The parts are neither trimmed nor dropped when empty: "a, b" gives "a" and " b", and " b"
    // then matches only a header with the same leading space in the untrimmed comparison of
    // TotalizarColumnas.
    return lista.split(QLatin1Char(','));
}

int IndexColGrid(const QString& titulo, const QStringList& encabezados) {
    const QString buscado = titulo.trimmed();
    for (int c = 0; c < encabezados.size(); ++c)
        if (Iguales(encabezados.at(c).trimmed(), buscado)) return c;
    // Returning the count rather than -1 lets a caller test the result with >= count, as
    // TotalizadorFinal does.
    return int(encabezados.size());
}

int queCol(const QString& nombre, const QStringList& encabezados) {
    const QString buscado = nombre.trimmed();
    for (int c = 1; c < encabezados.size(); ++c)
        if (Iguales(encabezados.at(c).trimmed(), buscado)) return c;
    return 0;
}

std::optional<FilaTotales> TotalizarColumnas(CeldasGrilla& celdas, int filasDatos, const QString& pCamposTotalizar,
                                             const MonedaGrilla& moneda) {
    const QStringList leyendas = LeyendasDeLista(pCamposTotalizar);
    // A blank or whitespace-only list yields no row; a list such as "," goes on to the loop.
    if (pCamposTotalizar.trimmed().isEmpty() && leyendas.size() <= 1) return std::nullopt;
    if (celdas.empty()) return std::nullopt;
    const QStringList& encabezados = celdas.front();
    const int columnas = int(encabezados.size());

    FilaTotales r;
    r.celdas = QStringList(columnas, QString());
    for (const QString& leyenda : leyendas) {
        int columna = -1;
        for (int c = 1; c < columnas; ++c)
            if (Iguales(encabezados.at(c), leyenda)) columna = c;
        if (columna < 0) continue;
        Importe suma;
        // Clamped to the rows present: with filasDatos 10 but only a header and 5 rows, rows 1 to
        // 5 are summed.
        const int hasta = std::min(filasDatos, int(celdas.size()) - 1);
        for (int f = 1; f <= hasta; ++f) {
            QString& celda = celdas[size_t(f)][columna];
            // The cell is rewritten before it is read, so the sum is made of the formatted values
            // the operator sees.
            celda = moneda.formato(celda);
            suma += moneda.valor(celda);
        }
        r.celdas[columna] = moneda.formato(suma.Texto());
        r.columnas.push_back(columna);
    }
    return r;
}

void FijarDefectos(OpcionesTotalFinal& o, const QStringList& encabezados) {
    // A zero colour counts as unset.
    if (o.gColorTot == 0) o.gColorTot = 16776960;
    if (o.gOperacion.isEmpty()) o.gOperacion = QStringLiteral("+");
    if (o.gColumnaTotalF.isEmpty()) o.gColumnaTotalF = encabezados.value(2);
}

std::optional<Importe> CombinarTotales(const std::vector<Importe>& totales, const QString& operacion) {
    // No totals give an engaged zero, not nullopt; only a division by zero gives nothing.
    if (totales.empty()) return Importe{};
    Importe r = totales.front();
    for (size_t i = 1; i < totales.size(); ++i) {
        const Importe t = totales[i];
        if (operacion == QLatin1String("+")) {
            r += t;
        } else if (operacion == QLatin1String("-")) {
            r -= t;
        } else if (operacion == QLatin1String("*")) {
            r = r * t;
        } else if (operacion == QLatin1String("/")) {
            bool cero = false;
            r = Importe::Dividir(r, t, &cero);
            if (cero) return std::nullopt;
        }
    }
    return r;
}

FilaFinal TotalizadorFinal(const QStringList& encabezados, const QStringList& ultima, OpcionesTotalFinal& o,
                           const MonedaGrilla& moneda) {
    QStringList leyendas = LeyendasDeLista(o.gCamposSum);
    if (o.gCamposSum.isEmpty()) leyendas = LeyendasDeLista(o.pCamposTotalizar);
    if (o.gCamposSum.isEmpty() && o.pCamposTotalizar.isEmpty()) leyendas = QStringList{QStringLiteral("Importe")};

    // Column order, not the order of the list.
    std::vector<Importe> totales;
    for (int c = 0; c < encabezados.size(); ++c) {
        for (const QString& leyenda : leyendas) {
            if (!Iguales(encabezados.at(c), leyenda)) continue;
            // value(c) gives "" past the end of ultima, which counts as 0; the break keeps a
            // column from counting twice when two captions match it.
            totales.push_back(moneda.valor(ultima.value(c)));
            break;
        }
    }

    FijarDefectos(o, encabezados);
    const int columnas = int(encabezados.size());
    FilaFinal r;
    r.celdas = QStringList(columnas, QString());
    const int destino = IndexColGrid(o.gColumnaTotalF, encabezados);
    // When no header matches gColumnaTotalF the row stays blank and columna stays -1.
    if (destino >= columnas) return r;
    r.columna = destino;

    const std::optional<Importe> cifra = CombinarTotales(totales, o.gOperacion);
    r.divisionPorCero = !cifra.has_value();
    r.celdas[destino] = cifra ? moneda.formato(cifra->Texto()) : QString();

    // Target 0 or 1 puts the legend to the right, any other to the left: target 1 gives legend
    // column 2, target 4 gives 3.
    const int lado = destino <= 1 ? destino + 1 : destino - 1;
    if (lado < columnas) {
        r.columnaLeyenda = lado;
        r.celdas[lado] = o.gLeyendaTot.isEmpty() ? QStringLiteral("Saldo") : o.gLeyendaTot;
    }
    return r;
}

}  // namespace corvan
