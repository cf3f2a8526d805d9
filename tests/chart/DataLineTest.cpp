// The corners of the chart's data line: every point while they fit the
// plot's pixel columns, each column's extent beyond that.

#include "DataLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

ChartLayout Plot(int nLeft, int nWidth, int nTop, int nHeight)
{
    ChartLayout l;
    l.m_nLeft = nLeft;
    l.m_nRight = nLeft + nWidth;
    l.m_nPlotWidth = nWidth;
    l.m_nTop = nTop;
    l.m_nBottom = nTop + nHeight;
    l.m_nPlotHeight = nHeight;
    return l;
}

// Deterministic, uneven values.
std::vector<double> Values(int n)
{
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = (i * 7919) % 101 + (i % 13 == 0 ? 300 : 0);
    return v;
}

TEST(DataLineTest, PointsThatFitTheColumnsAreEveryCornerInOrder)
{
    const ChartLayout l = Plot(77, 352, 36, 278);
    for (const int n : {2, 11, 200, 352}) {
        const std::vector<double> v = Values(n);
        const double dYMax = 400 * 1.2;
        const std::vector<ChartPixel> corners = DataLineCorners(l, n, v.data(), n, dYMax);
        ASSERT_EQ(corners.size(), static_cast<std::size_t>(n)) << n;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(corners[static_cast<std::size_t>(i)], DataPoint(l, i, n, v[static_cast<std::size_t>(i)], dYMax))
                << "n " << n << " point " << i;
    }
}

TEST(DataLineTest, PointsPastTheHeldValuesAreZero)
{
    const ChartLayout l = Plot(10, 100, 0, 50);
    const double values[] = {4, 8};
    const std::vector<ChartPixel> corners = DataLineCorners(l, 5, values, 2, 10);
    ASSERT_EQ(corners.size(), 5u);
    EXPECT_EQ(corners[1], DataPoint(l, 1, 5, 8, 10));
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(corners[static_cast<std::size_t>(i)], DataPoint(l, i, 5, 0, 10));
}

TEST(DataLineTest, FewerThanTwoPointsGiveNoLine)
{
    const double values[] = {3};
    EXPECT_TRUE(DataLineCorners(Plot(0, 100, 0, 50), 1, values, 1, 5).empty());
}

struct CollapseCase
{
    const char* name;
    int nPoints;
    int nValues;
};

class DataLineCollapseTest : public ::testing::TestWithParam<CollapseCase>
{
};

// Beyond the plot's width each column shows exactly the extent of its
// points: the corners in a column reach the highest and the lowest point
// that falls in it, and nothing beyond; every column with a point has a
// corner; the line starts at the first point and ends at the last.
TEST_P(DataLineCollapseTest, EachColumnShowsTheExtentOfItsPoints)
{
    const CollapseCase& c = GetParam();
    const ChartLayout l = Plot(77, 352, 36, 278);
    const std::vector<double> v = Values(c.nValues);
    const double dYMax = 400 * 1.2;
    const double dPoints = c.nPoints;

    std::map<int, std::pair<int, int>> expected;  // x -> (top, bottom)
    for (int i = 0; i < c.nPoints; ++i) {
        const double value = i < c.nValues ? v[static_cast<std::size_t>(i)] : 0.0;
        const ChartPixel p = DataPoint(l, i, dPoints, value, dYMax);
        auto [it, fresh] = expected.try_emplace(p.x, p.y, p.y);
        it->second.first = std::min(it->second.first, p.y);
        it->second.second = std::max(it->second.second, p.y);
    }

    const std::vector<ChartPixel> corners = DataLineCorners(l, dPoints, v.data(), c.nValues, dYMax);
    ASSERT_FALSE(corners.empty());
    EXPECT_EQ(corners.front(), DataPoint(l, 0, dPoints, c.nValues > 0 ? v[0] : 0.0, dYMax));
    const double dLast = c.nValues == c.nPoints ? v.back() : 0.0;
    EXPECT_EQ(corners.back(), DataPoint(l, c.nPoints - 1, dPoints, dLast, dYMax));
    EXPECT_LE(corners.size(), 4u * static_cast<std::size_t>(l.m_nPlotWidth + 1));

    std::map<int, std::pair<int, int>> drawn;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        if (k > 0) {
            ASSERT_GE(corners[k].x, corners[k - 1].x) << "the line runs left to right";
        }
        auto [it, fresh] = drawn.try_emplace(corners[k].x, corners[k].y, corners[k].y);
        it->second.first = std::min(it->second.first, corners[k].y);
        it->second.second = std::max(it->second.second, corners[k].y);
    }
    // Columns between two corners of one flat stretch of zeros are drawn by
    // that stretch: compare only the columns that hold a corner, and check
    // that every other column with points lies on the zero row.
    const int yZero = DataPoint(l, 0, dPoints, 0.0, dYMax).y;
    for (const auto& [x, extent] : expected) {
        const auto it = drawn.find(x);
        if (it == drawn.end()) {
            EXPECT_EQ(extent, std::make_pair(yZero, yZero)) << "column " << x;
            continue;
        }
        EXPECT_EQ(it->second, extent) << "column " << x;
    }
    for (const auto& [x, extent] : drawn)
        EXPECT_TRUE(expected.count(x)) << "a corner in column " << x << " which holds no point";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataLineCollapseTest,
    ::testing::Values(CollapseCase{"JustPastTheWidth", 353, 353}, CollapseCase{"AllValuesHeld", 5001, 5001},
                      CollapseCase{"ShortHistogramLongTail", 200001, 700},
                      CollapseCase{"HistogramBeyondTheColumns", 100001, 3000},
                      CollapseCase{"NoValueHeld", 40001, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
