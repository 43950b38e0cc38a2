// The extended grid's spreading of the free width, on hand-worked widths.

#include "RepartoAncho.h"

#include <gtest/gtest.h>

using namespace corvan;

namespace {

struct CasoReparto {
    const char* nombre;
    std::vector<int> anchos;
    int anchoTabla;
    std::vector<int> esperados;
};

class RepartoAncho : public ::testing::TestWithParam<CasoReparto> {};

TEST_P(RepartoAncho, EnsanchaLasColumnasVisibles) {
    EXPECT_EQ(RepartirAnchoLibre(GetParam().anchos, GetParam().anchoTabla), GetParam().esperados);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RepartoAncho,
    ::testing::Values(
        // 3000 of 6000 used: every column half as wide again, 4500 in all.
        CasoReparto{"half_free_widens_by_half", {1000, 2000}, 6000, {1500, 3000}},
        CasoReparto{"hidden_columns_stay_hidden", {500, 0, 1000, 1500}, 6000, {750, 0, 1500, 2250}},
        // 4 of 8: 1.5 -> 2 and 4.5 -> 4 (halves to even).
        CasoReparto{"halves_round_to_even", {1, 3}, 8, {2, 4}},
        CasoReparto{"no_free_width_changes_nothing", {3000, 3000}, 6000, {3000, 3000}},
        CasoReparto{"wider_than_the_table_changes_nothing", {4000, 3000}, 6000, {4000, 3000}},
        CasoReparto{"all_hidden_changes_nothing", {0, 0}, 6000, {0, 0}}),
    [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace
