/*
 * Checks how CopyCoverageSeries turns a target and a histogram copier into a series of 2 x target
 * + 1 points with a y maximum of 1.2 times the largest shown bin. The series holds only leading
 * values and leaves the remaining points as implied zeros, so held values and points are checked
 * separately. FixedHistogram records the calls and the size asked for, which lets the tests check
 * the cost of a copy as well as its result.
 */
#include "CoverageSeries.h"
#include "FixedHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Every point of the series: the values held, then zeros.
std::vector<double> Values(const CoverageSeries& s)
{
    // Expands the implied zeros into real elements, so it suits small targets only.
    std::vector<double> values(s.m_pValues.get(), s.m_pValues.get() + s.m_nValues);
    values.resize(static_cast<std::size_t>(s.m_dPoints), 0.0);
    return values;
}

// The length of expected is also the required point count and request size, so it must be 2 x
// target + 1: five entries for target 2.
struct SeriesCase
{
    const char* name;
    double dTarget;
    std::vector<int> bins;
    std::vector<double> expected;
    double dYMax;
};

class CoverageSeriesTest : public ::testing::TestWithParam<SeriesCase>
{
};

TEST_P(CoverageSeriesTest, CopiesTheShownBinsAndScalesTheMaximum)
{
    const SeriesCase& c = GetParam();
    FixedHistogram h{c.bins};
    CoverageSeries s;
    ASSERT_TRUE(CopyCoverageSeries(c.dTarget, h.Copier(), s));
    EXPECT_EQ(h.nAsked, static_cast<int>(c.expected.size()));
    EXPECT_DOUBLE_EQ(s.m_dPoints, static_cast<double>(c.expected.size()));
    EXPECT_EQ(Values(s), c.expected);
    EXPECT_DOUBLE_EQ(s.m_dYMax, c.dYMax);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoverageSeriesTest,
    ::testing::Values(
        SeriesCase{"ShortHistogramPadsWithZeros", 2, {7, 3}, {7, 3, 0, 0, 0}, 8.4},
        // Bins past 2 x target are not shown and do not set the scale.
        SeriesCase{"DeeperBinsAreNotShown", 1, {1, 4, 2, 9000}, {1, 4, 2}, 4.8},
        SeriesCase{"LargestBinAnywhereInTheSeries", 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5000},
                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5000}, 6000},
        SeriesCase{"EmptyHistogramGivesZeroMaximum", 3, {}, {0, 0, 0, 0, 0, 0, 0}, 0},
        SeriesCase{"TargetZeroIsOnePoint", 0, {42, 1}, {42}, 50.4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoverageSeriesEdgeTest, BinsBeyondTheReportedSizeReadAsZero)
{
    // A copier that leaves stale data past the histogram's size.
    const HistogramCopier stale = [](int* pOut, int n) {
        // If the copy trusted the whole buffer instead of the returned size of 1, the maximum
        // would be 99 x 1.2 = 118.8 and not 3.6.
        std::fill(pOut, pOut + n, 99);
        pOut[0] = 3;
        return 1;
    };
    CoverageSeries s;
    ASSERT_TRUE(CopyCoverageSeries(2, stale, s));
    EXPECT_EQ(Values(s), (std::vector<double>{3, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(s.m_dYMax, 3 * 1.2);
}

TEST(CoverageSeriesCostTest, LargeTargetCopiesOnlyTheHistogramsBins)
{
    // Target 10^7 on a histogram of three bins: 2 x 10^7 + 1 points, of
    // which the copy asks for no more than its first buffer and holds three.
    FixedHistogram h{{5, 40, 2}};
    CoverageSeries s;
    ASSERT_TRUE(CopyCoverageSeries(1e7, h.Copier(), s));
    EXPECT_DOUBLE_EQ(s.m_dPoints, 2e7 + 1);
    EXPECT_LE(h.nAsked, 1024);
    EXPECT_EQ(s.m_nValues, 3);
    // Reads the held values directly, since Values would build a vector of 20 million doubles.
    EXPECT_EQ(std::vector<double>(s.m_pValues.get(), s.m_pValues.get() + 3), (std::vector<double>{5, 40, 2}));
    EXPECT_DOUBLE_EQ(s.m_dYMax, 48);
}

TEST(CoverageSeriesCostTest, HistogramDeeperThanTheFirstCopyIsCopiedWhole)
{
    // 3000 bins, the last one the largest: the copy asks again for all.
    std::vector<int> bins(3000, 1);
    // With the largest bin last, a copy cut short would miss it and give a maximum of 1.2 instead
    // of 92.4.
    bins.back() = 77;
    FixedHistogram h{bins};
    CoverageSeries s;
    ASSERT_TRUE(CopyCoverageSeries(1e6, h.Copier(), s));
    // The first call learns that there are 3000 bins, and the second asks for exactly those, not
    // for all 2000001 points.
    EXPECT_EQ(h.nCalls, 2);
    EXPECT_EQ(h.nAsked, 3000);
    ASSERT_EQ(s.m_nValues, 3000);
    EXPECT_EQ(s.m_pValues[2999], 77);
    EXPECT_DOUBLE_EQ(s.m_dYMax, 77 * 1.2);
}

struct RefusedCase
{
    const char* name;
    double dTarget;
};

class CoverageSeriesRefusedTest : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(CoverageSeriesRefusedTest, NoSeriesAndNoCopy)
{
    FixedHistogram h{{1, 2, 3}};
    CoverageSeries s;
    // Starts from a non-zero count to show that a refusal clears the series and does not just
    // leave it alone.
    s.m_dPoints = 5;
    EXPECT_FALSE(CopyCoverageSeries(GetParam().dTarget, h.Copier(), s));
    EXPECT_EQ(h.nCalls, 0);
    EXPECT_EQ(s.m_dPoints, 0);
    EXPECT_EQ(s.m_pValues, nullptr);
}

// The limit applies to the point count, not the target: 1073741824 fits an int, but 2 x 1073741824
// + 1 = 2147483649 does not. NaN needs its own case because every ordered comparison with it is
// false, so a plain "too large or negative" test would let it through.
INSTANTIATE_TEST_SUITE_P(Cases, CoverageSeriesRefusedTest,
                         ::testing::Values(RefusedCase{"PastTheIntRange", 2147483647.0},
                                           RefusedCase{"JustPastTheIntRange", 1073741824.0},
                                           RefusedCase{"NegativeTarget", -1}, RefusedCase{"NotANumber", std::nan("")}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
