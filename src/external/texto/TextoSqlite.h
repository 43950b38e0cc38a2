#pragma once
// Text comparison on SQLite the way SQL Server's default collation does it:
// letters compare without regard to case (every letter, not only ASCII ones:
// 'Á' = 'á', 'Ñ' = 'ñ'), accents still count ('a' <> 'á'), and equality
// ignores trailing blanks ('SA ' = 'sa').
//
// The schema declares its text columns COLLATE NOCASE, which every SQLite
// knows (ASCII letters without regard to case), so the standard tools open,
// check and query the file and keep its indexes in the one order they all
// share. The program's rule is registered on its own connections as TQ_CI
// (RegistrarTextoSqlite, called by the data layer's engine, the demo
// generator and tests reading the files directly), and the dialect step
// names it in the statements where the two rules differ (text that is not
// plain ASCII, or ends in blanks). Files made by earlier versions declared
// TQ_CI themselves: they open too, until corvan-demo --actualizar rewrites
// their declarations.

struct sqlite3;

#include <QStringView>

namespace corvan::texto {

// The collation's name as statements (and files of earlier versions) write it.
inline constexpr const char* kColacion = "TQ_CI";

// Registers on `db` the collation TQ_CI and a LIKE (2 and 3 arguments, the
// third the escape character) that ignores case in the same way. Returns
// false when SQLite refused a registration.
bool RegistrarTextoSqlite(sqlite3* db);

// The collation's order: <0, 0, >0. Case-folded letters compared by code
// unit, trailing blanks (U+0020) ignored.
int CompararSinMayusculas(QStringView a, QStringView b);

// True when `texto` matches the LIKE pattern `patron` ('%' any run, '_' one
// character), ignoring case; `escape`, when not null, makes the next
// character of the pattern literal.
bool CoincideLike(QStringView texto, QStringView patron, QChar escape);

}  // namespace corvan::texto
