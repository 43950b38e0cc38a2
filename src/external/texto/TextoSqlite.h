#pragma once
// Text comparison on SQLite the way SQL Server's default collation does it:
// letters compare without regard to case (every letter, not only ASCII ones:
// 'Á' = 'á', 'Ñ' = 'ñ'), accents still count ('a' <> 'á'), and equality
// ignores trailing blanks ('SA ' = 'sa').
//
// The schema declares its text columns COLLATE TQ_CI, so every connection
// that compares, sorts or indexes those columns (the data layer's engine, the
// demo generator, tests reading the files directly) must call
// RegistrarTextoSqlite first; SQLite refuses such a statement otherwise
// ("no such collation sequence: TQ_CI") rather than compare differently.

struct sqlite3;

#include <QStringView>

namespace corvan::texto {

// The collation's name as the schema writes it.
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
