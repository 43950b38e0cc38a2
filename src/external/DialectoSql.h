#pragma once
// Bridge from SQL Server's dialect (the one every statement of the program is
// written in) to the engines we run on. It works on a token stream: string
// literals, quoted and bracketed identifiers and comments are never touched by
// a rewrite meant for code, and parenthesis depth is tracked so that rewrites
// such as TOP -> LIMIT land at the end of the right SELECT.
//
// The bridge never fails: text it does not understand passes through as it is,
// and the engine reports whatever is wrong with it.

#include <QString>
#include <QStringList>

namespace corvan::dialecto {

enum class Motor { SQLite, Postgres };

enum class TipoSentencia {
    Sql,                   // ordinary statement: run `texto`
    IniciarTransaccion,    // BEGIN TRAN[SACTION] [name] / BEGIN WORK / a bare BEGIN
    ConfirmarTransaccion,  // COMMIT [TRAN[SACTION]] [name] / COMMIT WORK
    DeshacerTransaccion,   // ROLLBACK [TRAN[SACTION]] [name] / ROLLBACK WORK
    Procedimiento,         // EXEC[UTE] name arg, arg, ...
    Vacia                  // only blanks, comments or ';'
};

struct SentenciaTraducida {
    TipoSentencia tipo = TipoSentencia::Vacia;
    // Engine SQL for TipoSentencia::Sql; empty otherwise.
    QString texto;
    // For TipoSentencia::Procedimiento: the procedure's name without schema
    // prefix or brackets (e.g. "TQ_TAREAS_ENCOMIENDAS"), and the argument
    // values: quotes removed and doubled quotes undone for string literals,
    // numbers as written. A NULL argument is a null QString.
    QString procedimiento;
    QStringList argumentos;
};

// Splits a batch into its statements, in order. A statement ends at a ';' at
// parenthesis depth 0, or where a statement keyword (SELECT, INSERT, UPDATE,
// DELETE, EXEC, EXECUTE, BEGIN, COMMIT, ROLLBACK, CREATE, DROP, ALTER,
// TRUNCATE, WITH) at depth 0 is the first token of a line (comments before it
// do not count), except a keyword that continues the statement: a SELECT after
// UNION/EXCEPT/INTERSECT/ALL or AS (CREATE VIEW v AS), a SELECT inside an
// INSERT that has no VALUES or SELECT yet, the main statement after a WITH's
// common table expressions, and WITH ( (a table hint). Line breaks are CR, LF
// or CRLF. The pieces keep their text as written, without the separating ';'
// and without the blanks and line breaks around them; empty pieces are left
// out.
QStringList DividirLote(const QString& lote);

// Translates one statement (as returned by DividirLote) for the engine. A
// statement that ends inside an unclosed literal or quoted name is returned
// as written (TipoSentencia::Sql).
SentenciaTraducida Traducir(const QString& sentencia, Motor motor);

// Translates a whole batch: DividirLote followed by Traducir of every piece,
// with the Vacia ones left out.
QList<SentenciaTraducida> TraducirLote(const QString& lote, Motor motor);

// A text literal in the operator's short date form ("dd/mm/yy",
// "dd/mm/yyyy", optionally followed by " hh:mm" or " hh:mm:ss") as an ISO
// text ("yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss"); a null QString when the text
// is not such a date or names no real day. Two-digit years below 50 are
// 20xx, the others 19xx, as on SQL Server.
QString FechaCortaAIso(const QString& texto);

// The text the bridge writes for a literal holding `texto` on `motor`, or a
// null QString when the literal stays as written. SQLite: every short date
// becomes ISO (its dates are ISO text). PostgreSQL reads the short form
// itself (DateStyle DMY) but puts two-digit years 00-69 in the 2000s, so a
// short date with a two-digit year becomes ISO there too, with the rule
// above.
QString FechaCortaTraducida(const QString& texto, Motor motor);

}  // namespace corvan::dialecto
