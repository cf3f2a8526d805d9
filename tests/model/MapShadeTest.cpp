#include "MapShade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The palest covered column must stand clear of white by this much in its
// green and blue levels (a 6% step is what the eye tells apart on a white
// box; #FFF8F8 is not).
constexpr int kVisibleFromWhite = 16;

struct TargetCase
{
    const char* name;
    double dTarget;
};

class MapShadeTest : public ::testing::TestWithParam<TargetCase>
{
};

// Every depth from 1 to the target: never white, never paler than a
// shallower depth, full red from nine tenths of the target.
TEST_P(MapShadeTest, CoveredColumnsAreNeverWhiteAndRedden)
{
    const double dTarget = GetParam().dTarget;
    EXPECT_EQ(MapShade(0, dTarget), 255);
    const int nLast = std::max(1, static_cast<int>(dTarget));
    int nPrevious = 255;
    for (int nDepth = 1; nDepth <= nLast; ++nDepth) {
        const int c = MapShade(nDepth, dTarget);
        ASSERT_LE(c, 255 - kVisibleFromWhite) << "depth " << nDepth;
        ASSERT_GE(c, 0) << "depth " << nDepth;
        ASSERT_LE(c, nPrevious) << "depth " << nDepth << " paler than depth " << nDepth - 1;
        if (nDepth >= 0.9 * dTarget) {
            ASSERT_EQ(c, 0) << "depth " << nDepth << " is nine tenths of the target or more";
        }
        nPrevious = c;
    }
    // Deeper than the target stays full red.
    EXPECT_EQ(MapShade(nLast * 2, dTarget), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, MapShadeTest,
                         ::testing::Values(TargetCase{"One", 1}, TargetCase{"Five", 5},
                                           TargetCase{"TwoHundredEightyThree", 283},
                                           TargetCase{"Thousand", 1000}, TargetCase{"TenMillion", 1e7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MapShadeRuleTest, ShadesBetweenThePalestAndRed)
{
    // Target 10: s = 9, from 216 at depth 1 down by 27 a depth.
    for (int nDepth = 1; nDepth <= 9; ++nDepth)
        EXPECT_EQ(MapShade(nDepth, 10), 216 - 27 * (nDepth - 1)) << nDepth;
    // Target 5: s = 4.5; depth 4 is not yet full red, depth 5 is.
    EXPECT_EQ(MapShade(4, 5), 30);
    EXPECT_EQ(MapShade(5, 5), 0);
    // Targets up to 10/9 have only white and full red; a negative depth is
    // drawn as no depth.
    EXPECT_EQ(MapShade(1, 1.1), 0);
    EXPECT_EQ(MapShade(1, 0), 0);
    EXPECT_EQ(MapShade(-3, 10), 255);
    // Large targets: depth 1 the palest covered shade, the target's middle
    // about half-way to red.
    EXPECT_EQ(MapShade(1, 1e7), kMapPalestCovered);
    EXPECT_NEAR(MapShade(4500000, 1e7), kMapPalestCovered / 2, 1);
}

}  // namespace
