#pragma once
// The old rewrite of a statement for Oracle, as ModGlobal::AdaptarDialecto
// applies it when the main connection is an Oracle one. Kept as a free
// function so that it can be checked without an Oracle server.

#include <QString>
#include <optional>

namespace corvan {

// - A single word (fewer than two words by FormKit::ContarPalabras): "LEN" in
//   any case (blanks around it allowed) becomes "LENGTH"; any other word comes
//   back unchanged.
// - A text containing "top " (any case), with p the first "top": the text
//   before p, " * ", the text after the first "*" that follows p,
//   " WHERE ROWNUM <= ", then the text between p + 3 and that "*" (the row
//   count with its blanks). Nothing else is changed.
// - Any other text comes back unchanged.
// nullopt when a "top " statement has no "*" after its "top": the rewrite
// cannot be made.
std::optional<QString> AdaptarParaOracle(const QString& texto);

}  // namespace corvan
