#pragma once
// ConsultaGrilla: the text state of a paged grid and the widget-free
// routines that analyse the host's statement and build the statements the
// grid sends (alias table, WHERE clause, page statement, count statement,
// ordering clause, search conditions, page arithmetic and page label).
//
// Every search and replacement in the host's statement ignores letter case
// and a replacement changes every occurrence. The routines keep the grid's
// long-standing text quirks (hosts rely on them) but never throw, crash or
// loop: where the text cannot be cut the way a step needs, the step reports
// an error value or leaves its target unchanged, as each function says.
//
// The routines are split over files by subject: AliasGrilla.cpp (alias
// table), PaginacionGrilla.cpp (WHERE clause, page and count statements,
// page arithmetic and label), OrdenGrilla.cpp (ordering clause, search
// conditions and the filter).

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace corvan {

enum class TipoBase { SqlServer, Oracle };

// Oracle when the data-access provider contains "ORACLE" (any case).
TipoBase TipoBaseDeProveedor(const QString& proveedor);

struct ParAlias {
    QString expresion;  // bracketed source expression, "" in the closing pair
    QString alias;      // bracketed alias, "" in the closing pair
    bool operator==(const ParAlias&) const = default;
};

struct ConsultaGrilla {
    // The host's statement; the setter keeps it ending in a blank.
    QString SQL;
    QString PrimaryKey = QStringLiteral("ID");
    qint32 PageSize = 4000;
    // Accumulated search condition; "" means none.
    QString Filtro;
    // The ORDER BY clause in force: "" or " Order by " + column + direction ...
    QString OrderBy;
    // WHERE clause of the page statement, built by ArmarWhere.
    QString ClausulaWhere;
    // SELECT lists of all columns and of the chosen ones ("" = all). Building
    // a page statement rewrites their separators to "|".
    QString Campos;
    QString CamposSel;
    // The " as " clauses of SQL; always ends with one empty pair.
    std::vector<ParAlias> TablaAlias{ParAlias{}};
    // 1 marks cells of the shown page, 2 filters all pages.
    qint16 Find = 2;
    // 1 orders by one column, 2 by several.
    qint16 Order = 1;
    // 0 the statement's own order, 1 ascending, 2 descending, 3 keep OrderBy.
    qint16 OrdenSent = 0;
    // Table column whose header shows the ordering colour.
    qint16 ColumnaOrden = 0;
    // The headers OrderBy orders by, first key first, and whether each is
    // descending (empty in the statement's own order): what the operator is
    // shown in words.
    std::vector<std::pair<QString, bool>> OrdenEncabezados;
    TipoBase Tipo = TipoBase::SqlServer;

    // Stores the statement followed by one blank, as the grid's property does.
    void FijarSQL(const QString& sql) { SQL = sql + QLatin1Char(' '); }
};

// Text that is ignored-case contained in `texto`.
bool Contiene(const QString& texto, const QString& buscado);

// ---- Alias table (AliasGrilla.cpp) -------------------------------------

// Rebuilds TablaAlias from the " as " clauses of SQL.
void CargarAlias(ConsultaGrilla& c);

// Equivalencia true: the alias of the first pair whose expression equals
// campo; false: the expression of the first pair whose alias equals campo
// (both without blanks). campo itself when no pair matches.
QString EquiCampo(const ConsultaGrilla& c, const QString& campo, bool equivalencia);

// Turns the aliases of a SELECT list back into "expression as alias". The
// list may be separated by ", " or "|". Each distinct entry is expanded once
// and the text never grows beyond LimiteTextoAlias (a list that would grow
// past it is returned as expanded so far).
QString AplicarAlias(const ConsultaGrilla& c, const QString& lista);
inline constexpr qsizetype LimiteTextoAlias = 1 << 20;

// ---- WHERE clause, page and count statements (PaginacionGrilla.cpp) ----

// Sets and returns ClausulaWhere from SQL's own WHERE and Filtro.
QString ArmarWhere(ConsultaGrilla& c);

// Rows of the earlier pages: PageSize × pagina − PageSize; empty when the
// result does not fit a 32-bit integer.
std::optional<qint32> CuentaSalto(qint32 pageSize, qint64 pagina);

// The numeric value of a page-selector text: its leading number, 0 when it
// is empty or does not start with one.
qint64 NumeroDePagina(const QString& texto);

// The FROM part of the paged statement for `salto` skipped rows; "" when SQL
// holds " join " or " group by ". An empty PrimaryKey becomes "ID".
QString ArmarPaginacion(ConsultaGrilla& c, qint32 salto);

// The statement that reads one page. The caller has run ArmarOrden; this
// runs ArmarWhere, rewrites Campos/CamposSel to "|" separators, and returns
// SQL itself for a procedure call or a statement with a join or group by.
// Every "|" of the result is sent as ",".
QString SentenciaPagina(ConsultaGrilla& c, qint32 salto);

// The statement that tells a SELECT's columns by reading one row at most:
// " TOP 1" after its leading SELECT (after SELECT DISTINCT). A statement that
// does not begin with SELECT, or already reads TOP rows, is returned as it is.
QString SondaDeUnaFila(const QString& sql);

struct SentenciaConteo {
    QString texto;  // the statement to open
    QString error;  // why it could not be formed; "" on success
    bool ok() const { return error.isEmpty(); }
};

// The statement that counts the rows: SQL itself without a filter; with one,
// SQL cut at its "Order by" (or rebuilt from the SELECT list and its " FROM"
// part) plus the filter. A filtered count of a statement that has neither
// "Order by" nor " FROM" (a procedure call) cannot be formed: error is set.
SentenciaConteo ArmarConteo(const ConsultaGrilla& c);

struct Paginado {
    QStringList entradas;  // texts of the page selector, never empty
    qint32 ultimaPagina = 0;
    qint32 paginaActual = 1;
};

// Page count of `total` rows in pages of `pageSize`, stepped row by row as
// the grid does (porFila runs after each row so a widget can let events
// run). paginaActual is lowered to the page count when it exceeds it.
Paginado CalcularPaginas(qint32 total, qint32 pageSize, qint32 paginaActual,
                         const std::function<void()>& porFila = {});

struct EtiquetaPagina {
    qint32 paginaActual = 1;
    qint32 ultimaPagina = 1;
    QString texto;           // the label lblPaginas
    qint32 indiceSelector = 0;  // entry of the page selector to select
};

// MostrarPagina's text: 0 pages are shown as 1.
EtiquetaPagina MostrarPagina(qint32 paginaActual, qint32 ultimaPagina);

// ---- Ordering, search conditions, filter (OrdenGrilla.cpp) -------------

// Builds OrderBy for the table column `columna` whose header is `encabezado`,
// as OrdenSent and Order say; sets ColumnaOrden and OrdenEncabezados.
// Returns the status panel's text: the ordering in words (DescribirOrden).
QString ArmarOrden(ConsultaGrilla& c, qint16 columna, const QString& encabezado);

// The ordering in words for the operator: "Ordenado por TOTAL, descendente"
// ("; FECHA, ascendente" for each further key); "" for none (the
// statement's own order).
QString DescribirOrden(const std::vector<std::pair<QString, bool>>& claves);

// True when the column at `posicion` is listed in ColumnasFecha ("|p-1|").
bool EsColumnaFecha(const QString& columnasFecha, int posicion);

// The search condition for one column (its header) and text t; t enters the
// statement as a quoted literal with its quotes doubled.
QString CondicionBusqueda(const ConsultaGrilla& c, const QString& encabezado, bool esFecha, const QString& t);

struct ColumnaBusqueda {
    QString encabezado;
    bool esFecha = false;
};

// The "Todos" condition over every table column; date columns take part only
// when t is a valid date.
QString CondicionTodos(const ConsultaGrilla& c, const std::vector<ColumnaBusqueda>& columnas, bool tEsFecha,
                       const QString& t);

// Appends a condition to Filtro, joined by " and ".
void AgregarFiltro(ConsultaGrilla& c, const QString& condicion);

}  // namespace corvan
