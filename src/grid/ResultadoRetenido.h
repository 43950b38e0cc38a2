#pragma once
// ResultadoRetenido: the rows of a statement the server cannot page (a
// procedure call), read once and held, so that the grid counts, pages,
// searches and orders over them the way it does over the server with a table
// statement. Values stay typed; they become text only when shown or
// searched, through the formatter the grid gives.
//
// The view is the held rows that pass every filter, in the order in force
// (the statement's own order when none). Positions in the view are 0-based.

#include "Valor.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvan {

class Recordset;

class ResultadoRetenido {
public:
    struct Columna {
        QString nombre;
        int tipoAdo = 0;
    };
    // The text a value of column `columna` shows as.
    using Formateador = std::function<QString(int columna, const Valor& valor)>;

    // Takes every row of the open recordset (from its current row on) and its
    // columns; filters and ordering are cleared.
    void Cargar(Recordset& rs);
    void Vaciar();
    bool Cargado() const { return cargado_; }

    const std::vector<Columna>& Columnas() const { return columnas_; }
    // Index of the column whose name equals `nombre` without regard to case
    // (brackets and blanks around ignored); -1 when none.
    int IndiceColumna(const QString& nombre) const;
    bool EsFecha(int columna) const;

    // Every held row, filters and ordering aside.
    int CantidadFilas() const { return int(filas_->size()); }
    const std::vector<Valor>& FilaRetenida(int i) const { return (*filas_)[size_t(i)]; }

    // Keeps the rows whose column `columna` (every column when < 0) contains
    // `texto` ignoring the case of every letter, accented ones included: the
    // value's shown text or its plain text. A date column matches a date
    // text by equal day only, and takes no part in an every-column search
    // unless `texto` is a date (`fecha`). Filters add up (all must hold).
    void AgregarFiltro(int columna, const QString& texto, std::optional<QDate> fecha, const Formateador& formato);
    void QuitarFiltros();
    bool HayFiltro() const { return !filtros_.empty(); }
    // The searched texts of the filters in force, in the order they were added.
    QStringList TextosFiltro() const {
        QStringList t;
        for (const Filtro& f : filtros_) t << f.texto;
        return t;
    }

    // Orders the view by the columns given (index, descending), the first one
    // first; nulls first, numbers and dates by value, texts without regard to
    // case; equal rows keep the statement's order. Empty: the statement's
    // order.
    void Ordenar(std::vector<std::pair<int, bool>> claves);
    const std::vector<std::pair<int, bool>>& Orden() const { return orden_; }

    int CantidadVista() const { return int(vista_.size()); }
    const std::vector<Valor>& FilaVista(int posicion) const { return (*filas_)[size_t(vista_[size_t(posicion)])]; }

private:
    struct Filtro {
        int columna;
        QString texto;
        std::optional<QDate> fecha;
    };
    bool Pasa(const std::vector<Valor>& fila, const Filtro& f, const Formateador& formato) const;
    void Rehacer();

    bool cargado_ = false;
    std::vector<Columna> columnas_;
    // The rows never change once read: copies of a held result share them.
    std::shared_ptr<const std::vector<std::vector<Valor>>> filas_ = Sin();
    static std::shared_ptr<const std::vector<std::vector<Valor>>> Sin();
    std::vector<Filtro> filtros_;
    std::vector<std::pair<int, bool>> orden_;
    std::vector<int> pasan_;  // held rows that pass the filters, statement order
    std::vector<int> vista_;  // pasan_ in the order in force
};

}  // namespace corvan
