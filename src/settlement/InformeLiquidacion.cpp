/*
 * Builds in memory the table that a unit's settlement report is written from. The constructor lays
 * out every row once, and the TablaCeldas accessors only read what it built. Column 0 of each row
 * is an empty string, so procedure column i sits at table column i+1. ArmarBloqueTotales is run
 * against this same object, so it sees the header and voucher rows already added.
 */
#include "InformeLiquidacion.h"

#include "BloqueTotales.h"
#include "TextoCelda.h"

#include <algorithm>

namespace corvan {

namespace {

// Twips per character of the report's columns, and the margin of a column.
constexpr int kTwipsPorCaracter = 110;
constexpr int kMargen = 240;

}  // namespace

InformeLiquidacion::InformeLiquidacion(const ListadoUnidad& listado, const Regional& regional) {
    const ResultadoRetenido& r = listado.filas;
    Fila encabezado;
    encabezado.celdas << QString();
    for (const ResultadoRetenido::Columna& c : r.Columnas()) encabezado.celdas << c.nombre;
    columnas_ = int(encabezado.celdas.size());
    filas_.push_back(std::move(encabezado));
    for (int i = 0; i < r.CantidadFilas(); ++i) {
        Fila f;
        f.celdas << QString();
        for (const Valor& v : r.FilaRetenida(i)) f.celdas << TextoCelda(v, regional);
        filas_.push_back(std::move(f));
    }

    const BloqueTotales bloque = ArmarBloqueTotales(*this, listado.totales, listado.sumasT, listado.unidad, regional);
    // The block may place labels or amounts past the last procedure column. Cols widens to cover
    // them, and header and voucher rows simply stay shorter; TextMatrix returns empty for their
    // missing cells.
    columnas_ = std::max(columnas_, bloque.columnas);
    for (const FilaBloque& b : bloque.filas) {
        Fila f;
        f.color = b.color;
        for (int c = 0; c < columnas_; ++c) f.celdas << QString();
        for (const auto& [columna, texto] : b.celdas)
            if (columna >= 0 && columna < columnas_) f.celdas[columna] = texto;
        filas_.push_back(std::move(f));
    }
}

QString InformeLiquidacion::TextMatrix(int fila, int columna) const {
    if (fila < 0 || fila >= Rows() || columna < 0) return {};
    const QStringList& celdas = filas_[size_t(fila)].celdas;
    return columna < celdas.size() ? celdas[columna] : QString();
}

int InformeLiquidacion::ColWidth(int columna) const {
    // The width is the longest cell text in characters, at least 1, times 110 twips plus the
    // margin: a 12-character column gives 12*110+240 = 1560.
    if (columna < 1 || columna >= columnas_) return 0;
    qsizetype largo = 1;
    for (const Fila& f : filas_)
        if (columna < f.celdas.size()) largo = std::max(largo, f.celdas[columna].size());
    return int(largo) * kTwipsPorCaracter + kMargen;
}

QColor InformeLiquidacion::ColorFondo(int fila, int columna) const {
    if (fila < 0 || fila >= Rows() || columna < 0 || columna >= columnas_) return {};
    return filas_[size_t(fila)].color;
}

}  // namespace corvan
