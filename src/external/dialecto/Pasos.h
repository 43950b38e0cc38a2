#pragma once
// The named rewrite steps of the dialect bridge, in the order Traducir runs
// them. Each takes the token stream of one statement (by value: a step with
// nothing to change hands it back without copying) and returns the rewritten
// stream; each lives in its own file, which says what it rewrites and why.

#include "DialectoSql.h"
#include "Token.h"

namespace corvan::dialecto::pasos {

// WITH (NOLOCK), WITH (NOLOCK, READUNCOMMITTED), a bare (NOLOCK) after a
// table name, and the other table hints: removed.
Tokens QuitarSugerenciasDeTabla(Tokens t);

// dbo.Name and [dbo].[Name] -> Name.
Tokens QuitarEsquemaDbo(Tokens t);

// @Admin_Name -> Name.
Tokens QuitarPrefijoAdmin(Tokens t);

// DELETE t WHERE -> DELETE FROM t WHERE; INSERT t (...) -> INSERT INTO t (...).
Tokens CompletarDeleteInsert(Tokens t);

// SELECT [DISTINCT|ALL] TOP n ... -> SELECT ... LIMIT n, at the end of that
// SELECT's own parenthesis level.
Tokens TopALimit(Tokens t);

// getDate(), SCOPE_IDENTITY(), @@IDENTITY, LEN(x), ISNULL(a, b).
Tokens FuncionesDelMotor(Tokens t, Motor motor);

// CAST(x AS <SQL Server type>) -> the engine's type.
Tokens ConvertirCast(Tokens t, Motor motor);

// CONVERT(type, x[, style]) -> the engine's cast or date formatting.
Tokens ConvertirConvert(Tokens t, Motor motor);

// PostgreSQL: x LIKE p -> x ILIKE p COLLATE "und-x-icu" (the collation after
// the pattern's first term).
Tokens LikeSinMayusculas(Tokens t, Motor motor);

// SQLite: 'dd/mm/yy[yy][ hh:mm[:ss]]' -> 'yyyy-mm-dd[ hh:mm:ss]';
// PostgreSQL: the same for two-digit years only (FechaCortaTraducida).
Tokens FechasCortasAIso(Tokens t, Motor motor);

// N'text' -> 'text'.
Tokens QuitarPrefijoUnicode(Tokens t);

// [Name] / "Name" -> "Name" (SQLite) or "name" (PostgreSQL).
Tokens CitarIdentificadores(Tokens t, Motor motor);

// SQLite: a text literal that is not plain ASCII, or ends in blanks, is
// compared with the program's collation: 'x' -> 'x' COLLATE TQ_CI beside a
// comparison, a COLLATE TQ_CI on the left operand of x [NOT] IN (...); a
// condition c = 'josé' also keeps to c's index range:
// (c = 'josé' COLLATE TQ_CI AND c >= 'jos' AND c < 'jot').
Tokens ColacionDelPrograma(Tokens t, Motor motor);

// Statements that are not run as SQL text. Each returns false (and leaves
// *r alone) when the tokens are not such a statement.
bool LeerTransaccion(const Tokens& t, SentenciaTraducida* r);
bool LeerLlamada(const Tokens& t, Motor motor, SentenciaTraducida* r);

}  // namespace corvan::dialecto::pasos
