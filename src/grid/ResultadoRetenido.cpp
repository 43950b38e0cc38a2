/*
 * Holds every row of a recordset in memory and answers filtering and ordering over them without
 * going back to the server. Cargar copies the column names, types and rows into a shared vector
 * that is never changed afterwards, then QuitarFiltros sets pasan_ to every row index.
 * AgregarFiltro only narrows pasan_, so each new filter runs over the rows the earlier ones left.
 * Every change ends in Rehacer, which copies pasan_ into vista_ and stable-sorts it by orden_
 * using Comparar. FilaVista maps a view position through vista_ to a held row.
 */
#include "ResultadoRetenido.h"

#include "Recordset.h"
#include "TiposAdo.h"

#include <algorithm>

namespace corvan {

namespace {

// Trims the name, takes off one enclosing pair of brackets and trims again, so "[ Importe ]" gives
// "Importe"; a name with only one bracket is kept as it is.
QString SinCorchetes(QString n) {
    n = n.trimmed();
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) n = n.mid(1, n.size() - 2).trimmed();
    return n;
}

// Booleano is grouped with the numeric types, so a boolean column orders by value against numbers
// instead of as text.
bool EsNumero(Valor::Tipo t) {
    return t == Valor::Tipo::Entero || t == Valor::Tipo::Decimal || t == Valor::Tipo::Real ||
           t == Valor::Tipo::Booleano;
}

// -1, 0, 1: nulls first, numbers by value, dates by value, the rest as text
// without regard to case.
int Comparar(const Valor& a, const Valor& b) {
    // Two nulls are equal; a null against any value gives -1, which puts nulls first in ascending
    // order and last in descending.
    const bool na = a.EsNulo(), nb = b.EsNulo();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    if (EsNumero(a.tipo()) && EsNumero(b.tipo())) {
        // A Real on either side compares both as double; otherwise both go through Importe, e.g.
        // an Entero against a Decimal.
        if (a.tipo() == Valor::Tipo::Real || b.tipo() == Valor::Tipo::Real) {
            const double x = a.ComoDouble(), y = b.ComoDouble();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        const Importe x = a.ComoImporte(), y = b.ComoImporte();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.tipo() == Valor::Tipo::FechaHora && b.tipo() == Valor::Tipo::FechaHora) {
        const QDateTime x = a.ComoFechaHora(), y = b.ComoFechaHora();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Any other pairing, such as a number against a text or a date against a number, falls back to
    // case-insensitive text.
    const int c = a.ComoTexto().compare(b.ComoTexto(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

void ResultadoRetenido::Cargar(Recordset& rs) {
    // Vaciar runs first so columns, filters and order from a previous load never survive into the
    // new one.
    Vaciar();
    const int n = rs.CantidadCampos();
    columnas_.reserve(size_t(n));
    for (int i = 0; i < n; ++i) columnas_.push_back({rs.Fields(i)->Name(), rs.Fields(i)->Type()});
    auto filas = std::make_shared<std::vector<std::vector<Valor>>>();
    // RecordCount can be negative (unknown count); it is clamped to 0 so the reserve never gets a
    // huge size.
    filas->reserve(size_t(std::max<long>(rs.RecordCount(), 0)));
    for (; !rs.Eof(); rs.MoveNext()) {
        std::vector<Valor> fila;
        fila.reserve(size_t(n));
        for (int i = 0; i < n; ++i) fila.push_back(rs[i]);
        filas->push_back(std::move(fila));
    }
    // A new vector each load: copies still pointing at the old one keep their rows.
    filas_ = std::move(filas);
    cargado_ = true;
    // pasan_ holds indices into filas_, so it must be rebuilt after the rows change or it could
    // point past them.
    QuitarFiltros();
}

std::shared_ptr<const std::vector<std::vector<Valor>>> ResultadoRetenido::Sin() {
    // One shared empty vector, so filas_ is never null and CantidadFilas and the filters need no
    // null check.
    static const auto vacias = std::make_shared<const std::vector<std::vector<Valor>>>();
    return vacias;
}

void ResultadoRetenido::Vaciar() {
    cargado_ = false;
    columnas_.clear();
    filas_ = Sin();
    filtros_.clear();
    orden_.clear();
    pasan_.clear();
    vista_.clear();
}

int ResultadoRetenido::IndiceColumna(const QString& nombre) const {
    const QString buscado = SinCorchetes(nombre);
    for (size_t i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].nombre.trimmed().compare(buscado, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

bool ResultadoRetenido::EsFecha(int columna) const {
    // Only adDBTimeStamp counts as a date column; an index outside the columns gives false.
    return columna >= 0 && size_t(columna) < columnas_.size() && columnas_[size_t(columna)].tipoAdo == ado::adDBTimeStamp;
}

bool ResultadoRetenido::Pasa(const std::vector<Valor>& fila, const Filtro& f, const Formateador& formato) const {
    const auto coincide = [&](int c) {
        const Valor& v = fila[size_t(c)];
        if (EsFecha(c)) {
            // A date column matches only a filter that carries a date, compared by day alone; a
            // plain text filter skips date columns.
            if (!f.fecha || v.EsNulo()) return false;
            return v.ComoFechaHora().date() == *f.fecha;
        }
        if (v.EsNulo()) return false;
        // Qt's case-insensitive search folds the case of every letter
        // (accented ones too); accents themselves still count.
        if (formato && formato(c, v).contains(f.texto, Qt::CaseInsensitive)) return true;
        return v.ComoTexto().contains(f.texto, Qt::CaseInsensitive);
    };
    // A column index beyond the row's width matches nothing.
    if (f.columna >= 0) return size_t(f.columna) < fila.size() && coincide(f.columna);
    for (size_t c = 0; c < fila.size(); ++c)
        if (coincide(int(c))) return true;
    return false;
}

void ResultadoRetenido::AgregarFiltro(int columna, const QString& texto, std::optional<QDate> fecha,
                                      const Formateador& formato) {
    const Filtro f{columna, texto, fecha};
    filtros_.push_back(f);
    std::vector<int> quedan;
    quedan.reserve(pasan_.size());
    // Only rows that passed the earlier filters are tested, so filters combine as all-must-hold
    // and filtros_ is only read for HayFiltro and TextosFiltro.
    for (int i : pasan_)
        if (Pasa((*filas_)[size_t(i)], f, formato)) quedan.push_back(i);
    pasan_ = std::move(quedan);
    Rehacer();
}

void ResultadoRetenido::QuitarFiltros() {
    filtros_.clear();
    pasan_.resize(filas_->size());
    for (size_t i = 0; i < filas_->size(); ++i) pasan_[i] = int(i);
    Rehacer();
}

void ResultadoRetenido::Ordenar(std::vector<std::pair<int, bool>> claves) {
    // Keys naming a column outside the result are dropped, so Rehacer can index rows without
    // checking.
    claves.erase(std::remove_if(claves.begin(), claves.end(),
                                [&](const auto& k) { return k.first < 0 || size_t(k.first) >= columnas_.size(); }),
                 claves.end());
    orden_ = std::move(claves);
    Rehacer();
}

void ResultadoRetenido::Rehacer() {
    vista_ = pasan_;
    if (orden_.empty()) return;
    // The sort is stable, so rows equal on every key keep statement order; each key flips on its
    // own, e.g. {(2,true),(0,false)} orders column 2 descending, ties by column 0 ascending.
    std::stable_sort(vista_.begin(), vista_.end(), [&](int a, int b) {
        for (const auto& [columna, descendente] : orden_) {
            const int c = Comparar((*filas_)[size_t(a)][size_t(columna)], (*filas_)[size_t(b)][size_t(columna)]);
            if (c != 0) return descendente ? c > 0 : c < 0;
        }
        return false;
    });
}

}  // namespace corvan
