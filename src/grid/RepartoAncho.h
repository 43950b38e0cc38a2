#pragma once
// How the extended grid spreads the table's free width over its columns.

#include <vector>

namespace corvan {

// S is the sum of the shown widths (1 twip or more). Only when the table is
// wider than S and S is more than 0: p = 100 - S * 100 / anchoTabla, the
// free share in percent (single precision), and every shown width w becomes
// w * p / 100 + w, rounded to the nearest whole number (halves to even).
// Hidden columns (0) stay hidden. Widths in twips.
std::vector<int> RepartirAnchoLibre(std::vector<int> anchos, int anchoTabla);

}  // namespace corvan
