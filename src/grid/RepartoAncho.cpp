#include "RepartoAncho.h"

#include <cmath>

namespace corvan {

std::vector<int> RepartirAnchoLibre(std::vector<int> anchos, int anchoTabla) {
    long long suma = 0;
    for (int w : anchos)
        if (w >= 1) suma += w;
    if (anchoTabla <= suma || suma <= 0) return anchos;
    const float libre = 100.0f - float(suma) * 100.0f / float(anchoTabla);
    for (int& w : anchos) {
        // nearbyint rounds halves to even in the default rounding mode.
        if (w >= 1) w = int(std::nearbyint(float(w) * libre / 100.0f + float(w)));
    }
    return anchos;
}

}  // namespace corvan
