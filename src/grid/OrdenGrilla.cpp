// The ordering clause and the search conditions the operator builds; both
// name source columns through the alias table.

#include "ConsultaGrilla.h"

#include "DataAccess.h"

namespace corvan {

namespace {

QString Literal(const QString& t) { return DataAccess::ValorSQL(Valor(t), QStringLiteral("'")); }

QString ColumnaFuente(const ConsultaGrilla& c, const QString& encabezado) {
    // The heading is bracketed before the alias lookup, so the order and search clauses name the
    // column as EquiCampo returns it.
    return EquiCampo(c, QLatin1Char('[') + encabezado + QLatin1Char(']'), false);
}

}  // namespace

QString ArmarOrden(ConsultaGrilla& c, qint16 columna, const QString& encabezado) {
    c.ColumnaOrden = columna;
    const QString f = ColumnaFuente(c, encabezado);
    // Any OrdenSent other than 1, and 2 in particular, writes " Desc ".
    const QString d = c.OrdenSent == 1 ? QStringLiteral(" Asc ") : QStringLiteral(" Desc ");

    const QString nombre = encabezado.trimmed();
    // Direction 0 drops the operator's sort: the headings are cleared and OrderBy goes back to the
    // host statement's own ORDER BY, or to empty.
    if (c.OrdenSent == 0) {
        c.OrdenEncabezados.clear();
        if (!Contiene(c.SQL, QStringLiteral("Order by"))) {
            c.OrderBy.clear();
        } else {
            // Only an ORDER BY preceded by a blank can be cut out; otherwise
            // the clause stays as it was.
            const qsizetype desde = c.SQL.indexOf(QStringLiteral(" Order by"), 0, Qt::CaseInsensitive);
            if (desde >= 0) c.OrderBy = c.SQL.mid(desde);
        }
    } else if (c.OrdenSent == 1 || c.OrdenSent == 2) {
        const bool descendente = c.OrdenSent == 2;
        // With Order 1, or with no clause yet, the column becomes the only key.
        if (c.Order == 1 || c.OrderBy.trimmed().isEmpty()) {
            c.OrderBy = QStringLiteral(" Order by ") + f + d;
            c.OrdenEncabezados = {{nombre, descendente}};
        } else if (c.Order == 2) {
            std::erase_if(c.OrdenEncabezados, [&](const auto& k) { return k.first.compare(nombre, Qt::CaseInsensitive) == 0; });
            c.OrdenEncabezados.emplace_back(nombre, descendente);
            // The column leaves the clause wherever it stood and comes back
            // at its end with the new direction.
            for (const QString& dir : {QStringLiteral("Asc"), QStringLiteral("Desc")}) {
                // The patterns run from the most to the least specific, so the adjoining comma
                // leaves with the column. With f "[A]", " Order by [A] Asc , [B] Desc " re-sorted
                // descending first loses "[A] Asc ," and then gets ", [A] Desc " appended.
                const QString quitar[] = {f + QLatin1Char(' ') + dir + QStringLiteral(" ,"),
                                          QStringLiteral(", ") + f + QLatin1Char(' ') + dir + QLatin1Char(' '),
                                          QStringLiteral(", ") + f + QLatin1Char(' ') + dir,
                                          QLatin1Char(' ') + f + QLatin1Char(' ') + dir + QLatin1Char(' '),
                                          QLatin1Char(' ') + f + QLatin1Char(' ') + dir};
                for (const QString& q : quitar) c.OrderBy.remove(q, Qt::CaseInsensitive);
            }
            // When the column was the only key, just " Order by" is left, so no comma goes before
            // it.
            const bool soloEncabezado =
                c.OrderBy.trimmed().compare(QStringLiteral("Order by"), Qt::CaseInsensitive) == 0;
            c.OrderBy += (soloEncabezado ? QStringLiteral(" ") : QStringLiteral(", ")) + f + d;
        }
    }
    return DescribirOrden(c.OrdenEncabezados);
}

QString DescribirOrden(const std::vector<std::pair<QString, bool>>& claves) {
    QStringList partes;
    for (const auto& [nombre, descendente] : claves)
        partes << nombre + (descendente ? QStringLiteral(", descendente") : QStringLiteral(", ascendente"));
    if (partes.isEmpty()) return {};
    return QStringLiteral("Ordenado por ") + partes.join(QStringLiteral("; "));
}

bool EsColumnaFecha(const QString& columnasFecha, int posicion) {
    // Positions are 1-based and the list holds 0-based indices between bars, so "|0|3|" marks
    // positions 1 and 4; each index needs a bar on both sides.
    return columnasFecha.contains(QLatin1Char('|') + QString::number(posicion - 1) + QLatin1Char('|'));
}

QString CondicionBusqueda(const ConsultaGrilla& c, const QString& encabezado, bool esFecha, const QString& t) {
    const QString f = ColumnaFuente(c, encabezado);
    // A date column must match the text exactly; other columns are converted to text and matched
    // anywhere through %t%.
    if (esFecha) return QLatin1Char(' ') + f + QStringLiteral(" = ") + Literal(t);
    return QStringLiteral(" CONVERT(NVARCHAR,") + f + QStringLiteral(") LIKE ") +
           Literal(QLatin1Char('%') + t + QLatin1Char('%'));
}

QString CondicionTodos(const ConsultaGrilla& c, const std::vector<ColumnaBusqueda>& columnas, bool tEsFecha,
                       const QString& t) {
    QString r = QStringLiteral(" (");
    bool primera = true;
    for (const ColumnaBusqueda& col : columnas) {
        // Date columns are left out unless the search text is itself a date; the rest are joined
        // with " or " inside one pair of parentheses.
        if (col.esFecha && !tEsFecha) continue;
        if (!primera) r += QStringLiteral(" or ");
        r += CondicionBusqueda(c, col.encabezado, col.esFecha, t);
        primera = false;
    }
    return r + QStringLiteral(") ");
}

void AgregarFiltro(ConsultaGrilla& c, const QString& condicion) {
    // Conditions pile up across calls, joined with " and ".
    if (!c.Filtro.trimmed().isEmpty()) c.Filtro += QStringLiteral(" and ");
    c.Filtro += condicion;
}

}  // namespace corvan
