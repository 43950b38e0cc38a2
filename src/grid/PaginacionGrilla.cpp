// The statements a paged grid sends: the WHERE clause, the page statement
// (TOP/NOT IN on SQL Server, ROWNUM on Oracle, keyed on PrimaryKey), the
// count statement, and the page arithmetic and label.

#include "ConsultaGrilla.h"

#include <limits>

namespace corvan {

namespace {

bool SinPaginado(const QString& sql) {
    // A statement with a join or a GROUP BY is not paged: ArmarPaginacion returns "" and
    // SentenciaPagina sends the statement as it is.
    return Contiene(sql, QStringLiteral(" join ")) || Contiene(sql, QStringLiteral(" group by "));
}

// The SELECT list the statements use: the chosen columns, else all.
const QString& ListaCampos(const ConsultaGrilla& c) {
    return c.CamposSel.isEmpty() ? c.Campos : c.CamposSel;
}

}  // namespace

QString ArmarWhere(ConsultaGrilla& c) {
    QString w;
    const qsizetype where = c.SQL.indexOf(QStringLiteral("WHERE"), 0, Qt::CaseInsensitive);
    if (where >= 0) {
        const qsizetype orden = c.SQL.indexOf(QStringLiteral("order by"), 0, Qt::CaseInsensitive);
        // An ORDER BY that comes before the WHERE cannot end it.
        w = orden >= where ? c.SQL.mid(where, orden - where) : c.SQL.mid(where);
        if (!c.Filtro.isEmpty()) w += QStringLiteral(" AND ") + c.Filtro;
    } else if (!c.Filtro.isEmpty()) {
        w = QStringLiteral(" where ") + c.Filtro;
    }
    // Stored because ArmarPaginacion reads c.ClausulaWhere, so this has to run first, as
    // SentenciaPagina does.
    c.ClausulaWhere = w;
    return w;
}

std::optional<qint32> CuentaSalto(qint32 pageSize, qint64 pagina) {
    constexpr qint64 kMin = std::numeric_limits<qint32>::min();
    constexpr qint64 kMax = std::numeric_limits<qint32>::max();
    // Bounds the product well inside 64 bits before it is formed.
    if (pagina > kMax + 1 || pagina < kMin) return std::nullopt;
    // Rows to skip are pageSize × (pagina − 1): 50 and page 3 give 100, and page 0 gives −50. A
    // pageSize of 1,000,000 with page 3,000 exceeds qint32 and gives nullopt.
    const qint64 m = qint64{pageSize} * pagina - pageSize;
    if (m < kMin || m > kMax) return std::nullopt;
    return static_cast<qint32>(m);
}

qint64 NumeroDePagina(const QString& texto) {
    const QString t = texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    // An optional sign, then leading digits only: "12abc" gives 12, "" and "abc" give 0, "-3"
    // gives -3.
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negativo = t[i++] == QLatin1Char('-');
    qint64 v = 0;
    for (; i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i) {
        if (v > std::numeric_limits<qint64>::max() / 10 - 9) break;  // larger than any page
        v = v * 10 + (t[i].unicode() - '0');
    }
    return negativo ? -v : v;
}

QString ArmarPaginacion(ConsultaGrilla& c, qint32 salto) {
    if (SinPaginado(c.SQL)) return {};

    // T: the word after the first "FROM "; a statement without one has none.
    QString tabla;
    const qsizetype from = c.SQL.indexOf(QStringLiteral("FROM "), 0, Qt::CaseInsensitive);
    if (from >= 0) {
        // The table is the text from after "FROM " up to the next blank: "FROM Clientes WHERE"
        // gives "Clientes".
        const qsizetype inicio = from + 5;
        const qsizetype fin = c.SQL.indexOf(QLatin1Char(' '), inicio);
        tabla = (fin >= 0 ? c.SQL.mid(inicio, fin - inicio) : c.SQL.mid(inicio)).trimmed();
    }

    // The default key is written back to c.PrimaryKey, so later statements see "ID" as well.
    if (c.PrimaryKey.isEmpty()) c.PrimaryKey = QStringLiteral("ID");
    const QString& k = c.PrimaryKey;
    const QString& w = c.ClausulaWhere;
    const QString& o = c.OrderBy;
    const QString s = QString::number(c.PageSize);
    const QString m = QString::number(salto);

    QString r;
    if (c.Tipo == TipoBase::SqlServer) {
        // SQL Server: the first PageSize rows whose key is not among the first salto keys under
        // the same WHERE and ORDER BY. PageSize 50 with salto 100 gives rows 101 to 150.
        r = QStringLiteral(" FROM (SELECT TOP ") + s + QStringLiteral(" *  FROM ") + tabla + QStringLiteral(" WHERE ") + k +
            QStringLiteral(" NOT IN (SELECT TOP ") + m + QLatin1Char(' ') + k + QStringLiteral(" FROM ") + tabla +
            QLatin1Char(' ') + w + QLatin1Char(' ') + o + QStringLiteral(") ");
    } else {
        // Oracle gets the same shape with ROWNUM limits; the inner ROWNUM either extends the WHERE
        // with " AND " or starts one.
        r = QStringLiteral(" FROM (SELECT *  FROM ") + tabla + QStringLiteral(" WHERE ROWNUM<=") + s +
            QStringLiteral(" AND ") + k + QStringLiteral(" NOT IN (SELECT ") + k + QStringLiteral(" FROM ") + tabla +
            QLatin1Char(' ') + w + (w.trimmed().isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
            QStringLiteral(" ROWNUM<=") + m + QLatin1Char(' ') + o + QStringLiteral(") ");
    }

    // When Find is not 1, the filter is added once more to the page subquery.
    if (c.Find != 1 && !c.Filtro.isEmpty()) r += QStringLiteral(" and ") + c.Filtro;

    // The host's own condition, without the operator's filter.
    QString b = w;
    // Removing "where " and the filter, with or without its leading " and ", leaves the host's own
    // condition, which is ANDed onto the page subquery.
    b.remove(QStringLiteral("where "), Qt::CaseInsensitive);
    if (!c.Filtro.trimmed().isEmpty()) {
        b.remove(QStringLiteral(" and ") + c.Filtro, Qt::CaseInsensitive);
        b.remove(c.Filtro, Qt::CaseInsensitive);
    }
    if (!b.trimmed().isEmpty()) r += QStringLiteral(" and ") + b;

    r += QLatin1Char(' ') + o;
    r += c.Tipo == TipoBase::SqlServer ? QStringLiteral(") AS Paginacion ") : QStringLiteral(")  Paginacion ");
    return r;
}

QString SentenciaPagina(ConsultaGrilla& c, qint32 salto) {
    ArmarWhere(c);
    QString q = QStringLiteral("SELECT ");
    if (!c.CamposSel.isEmpty()) {
        // The SELECT list's commas become "|" in the stored field itself before the alias step;
        // the final replace below turns every "|" back into ",".
        c.CamposSel.replace(QLatin1Char(','), QLatin1Char('|'));
    } else {
        // The comma of the decimal type is not a separator of the list.
        c.Campos.replace(QStringLiteral("Decimal(10,2)"), QStringLiteral("Decimal(10\u00e22)"), Qt::CaseInsensitive);
        c.Campos.replace(QLatin1Char(','), QLatin1Char('|'));
        // The placeholder that held the decimal's comma becomes a comma again, so only the list's
        // separators stay "|".
        c.Campos.replace(QChar(0x00e2), QLatin1Char(','), Qt::CaseInsensitive);
    }
    q += QLatin1Char(' ') + AplicarAlias(c, ListaCampos(c));
    q += QLatin1Char(' ') + ArmarPaginacion(c, salto);
    // The WHERE comes after the paging subquery, as the outer statement's condition.
    q += c.ClausulaWhere;
    q += QLatin1Char(' ') + c.OrderBy;
    // Procedure calls and unpaged statements are sent as written, though any "|" in them still
    // becomes "," below.
    if (Contiene(c.SQL, QStringLiteral("exec ")) || SinPaginado(c.SQL)) q = c.SQL;
    q.replace(QLatin1Char('|'), QLatin1Char(','));
    return q;
}

QString SondaDeUnaFila(const QString& sql) {
    const QString t = sql.trimmed();
    // Only text that starts with SELECT followed by a blank is changed; anything else comes back
    // untouched.
    if (!t.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) || t.size() < 7 || !t.at(6).isSpace())
        return sql;
    qsizetype despues = 6;
    const QString resto = t.mid(6).trimmed();
    if (resto.startsWith(QStringLiteral("TOP "), Qt::CaseInsensitive) ||
        resto.startsWith(QStringLiteral("TOP("), Qt::CaseInsensitive))
        return sql;
    if (resto.startsWith(QStringLiteral("DISTINCT "), Qt::CaseInsensitive)) {
        despues = t.indexOf(QStringLiteral("DISTINCT"), 0, Qt::CaseInsensitive) + 8;
        const QString tras = t.mid(despues).trimmed();
        if (tras.startsWith(QStringLiteral("TOP "), Qt::CaseInsensitive)) return sql;
    }
    // "SELECT a FROM t" gives "SELECT TOP 1 a FROM t", and "SELECT DISTINCT a FROM t" gives
    // "SELECT DISTINCT TOP 1 a FROM t"; a changed statement comes back trimmed.
    return t.left(despues) + QStringLiteral(" TOP 1") + t.mid(despues);
}

SentenciaConteo ArmarConteo(const ConsultaGrilla& c) {
    // Without a filter the count runs on the host statement as it is.
    if (c.Filtro.isEmpty()) return {c.SQL, {}};
    QString q;
    const qsizetype orden = c.SQL.indexOf(QStringLiteral("Order by"), 0, Qt::CaseInsensitive);
    if (orden >= 0) {
        // Cutting at "Order by" drops the ordering, so the filter can follow the existing text.
        q = c.SQL.left(orden);
    } else {
        const qsizetype from = c.SQL.indexOf(QStringLiteral(" FROM"), 0, Qt::CaseInsensitive);
        if (from < 0)
            return {{},
                    QStringLiteral("No se puede contar con el filtro: la sentencia no tiene \"Order by\" ni \" FROM\".")};
        q = QStringLiteral("SELECT ") + AplicarAlias(c, ListaCampos(c)) + c.SQL.mid(from);
    }
    // A "Where" anywhere in the host statement makes the filter an extra AND condition.
    q += Contiene(c.SQL, QStringLiteral("Where")) ? QStringLiteral(" and ") : QStringLiteral(" where ");
    q += c.Filtro;
    q.replace(QLatin1Char('|'), QLatin1Char(','));
    return {q, {}};
}

Paginado CalcularPaginas(qint32 total, qint32 pageSize, qint32 paginaActual, const std::function<void()>& porFila) {
    Paginado p;
    qint64 enPagina = 0;
    qint32 n = 0;
    for (qint64 k = 1; k <= total; ++k) {
        ++enPagina;
        // A page closes every pageSize rows and at the last row: 120 rows of 50 give pages 1, 2
        // and 3. A pageSize of 0 or less never matches, so all rows make a single page.
        if (enPagina == pageSize || k == total) {
            enPagina = 0;
            ++n;
            p.entradas << QString::number(n);
        }
        // porFila runs once per row, total times in all.
        if (porFila) porFila();
    }
    // The current page is capped at the last one. With total 0 both come out 0, while the selector
    // still gets the single entry "1".
    p.paginaActual = paginaActual > n ? n : paginaActual;
    p.ultimaPagina = n;
    if (p.entradas.isEmpty()) p.entradas << QStringLiteral("1");
    return p;
}

EtiquetaPagina MostrarPagina(qint32 paginaActual, qint32 ultimaPagina) {
    EtiquetaPagina e;
    // Zeros show as 1, so an empty grid reads "Página 1 de 1"; indiceSelector is the selector's
    // 0-based index.
    e.paginaActual = paginaActual == 0 ? 1 : paginaActual;
    e.ultimaPagina = ultimaPagina == 0 ? 1 : ultimaPagina;
    e.texto = QStringLiteral("        P\u00e1gina        ") + QString::number(e.paginaActual) + QStringLiteral(" de ") +
              QString::number(e.ultimaPagina);
    e.indiceSelector = e.paginaActual - 1;
    return e;
}

}  // namespace corvan
