/*
 * Checks the chart's geometry with plain numbers, without a window or a font. WorkedMetrics
 * supplies one set of measured sizes, ComputeChartLayout turns it into a plot rectangle, and the
 * functions for grid lines, data points and tick labels are then checked against that rectangle.
 * The expected pixels are worked out by hand, and they depend on where a fraction is cut off, so a
 * change in the order of adding and truncating shows up as a difference of one pixel. Separate
 * tables cover which labels are drawn, which tick values they carry, and the conversion to int.
 */
#include "ChartLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// A 461 x 360 client area, both axis titles 16 pixels high and a reserved
// y-label extent of 36 x 14.
ChartMetrics WorkedMetrics()
{
    // Nearly every expected pixel below derives from these sizes, so changing one of them means
    // working the numbers out again.
    ChartMetrics m;
    m.nWidth = 461;
    m.nHeight = 360;
    m.xTitle = {60, 16};
    m.yTitle = {110, 16};
    m.reserved = {36, 14};
    return m;
}

// The left edge is 61.2 plus the y title's height of 16, cut to 77. The bottom is 360 less two x
// title heights and the 14 of the label, 314. Plot width and height are the differences of the
// edges: 429 - 77 = 352 and 314 - 36 = 278.
TEST(ChartLayoutTest, WorkedPlotRectangle)
{
    const ChartLayout l = ComputeChartLayout(WorkedMetrics());
    EXPECT_EQ(l.m_nMargin, 18);
    EXPECT_EQ(l.m_nTop, 36);
    EXPECT_EQ(l.m_nLeft, 77);
    EXPECT_EQ(l.m_nRight, 429);
    EXPECT_EQ(l.m_nBottom, 314);
    EXPECT_EQ(l.m_nPlotWidth, 352);
    EXPECT_EQ(l.m_nPlotHeight, 278);
    EXPECT_EQ(l.m_nXLabelTop, 316);
}

TEST(ChartLayoutTest, WorkedTitlePositions)
{
    const ChartLayout l = ComputeChartLayout(WorkedMetrics());
    // x title: centred (230.5 - 30), one and a half title heights above the bottom.
    EXPECT_EQ(l.xTitleAt, (ChartPixel{200, 336}));
    // y title: reference x 0.75 * 16; it reads upward from 55 + 180.
    EXPECT_EQ(l.yTitleAt, (ChartPixel{12, 235}));
}

TEST(ChartLayoutTest, WorkedGridRowsAndColumns)
{
    const ChartLayout l = ComputeChartLayout(WorkedMetrics());
    // Each line is worked out from the plot's edge and cut on its own, so errors do not add up:
    // rows are 27.8 apart, giving 63.8, 91.6 and 119.4, and the tenth step lands exactly on 314.
    EXPECT_EQ(GridRows(l), (std::vector<int>{36, 63, 91, 119, 147, 175, 202, 230, 258, 286, 314}));
    EXPECT_EQ(GridColumns(l, 11), (std::vector<int>{77, 112, 147, 182, 217, 253, 288, 323, 358, 393, 429}));
}

TEST(ChartLayoutTest, WorkedDataPoints)
{
    const ChartLayout l = ComputeChartLayout(WorkedMetrics());
    // The height above the bottom is cut before it is subtracted: 278 * 1000 / 1200 = 231.67
    // becomes 231, and 314 - 231 = 83. Cutting the difference instead would give 82.
    EXPECT_EQ(DataPoint(l, 0, 11, 1000, 1200), (ChartPixel{77, 83}));
    EXPECT_EQ(DataPoint(l, 5, 11, 500, 1200), (ChartPixel{253, 199}));
    EXPECT_EQ(DataPoint(l, 10, 11, 0, 1200), (ChartPixel{429, 314}));
    // The largest shown value stands at five sixths of the plot height.
    EXPECT_EQ(DataPoint(l, 3, 11, 1000, 1200).y, 314 - static_cast<int>(278 * (1000.0 / 1200)));
}

// With a maximum of 0 the ratio value / maximum would be 0 / 0, which is NaN, so this case needs
// its own answer.
TEST(ChartLayoutTest, ZeroYMaximumPutsEveryPointOnTheBottomEdge)
{
    const ChartLayout l = ComputeChartLayout(WorkedMetrics());
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(DataPoint(l, i, 11, 0, 0).y, l.m_nBottom) << "point " << i;
}

// Points divide the width by their count less one, here 352 / 12 = 29.33. Grid columns for 13
// points stand at tenths instead, so inner points need not fall on a grid line.
TEST(ChartLayoutTest, ThirteenPointsSitAtTwelfthsOfThePlotWidth)
{
    const ChartLayout l = ComputeChartLayout(WorkedMetrics());
    std::vector<int> xs;
    for (int i = 0; i <= 12; ++i)
        xs.push_back(DataPoint(l, i, 13, 0, 1).x);
    EXPECT_EQ(xs, (std::vector<int>{77, 106, 135, 165, 194, 223, 253, 282, 311, 341, 370, 399, 429}));
}

TEST(ChartLayoutTest, YLabelsStandLeftOfThePlotCentredOnTheirRows)
{
    const ChartLayout l = ComputeChartLayout(WorkedMetrics());
    // 77 - 1.2 * 30 = 41; 314 - 0 - 5 and 314 - 139 - 5.
    EXPECT_EQ(YTickAt(l, 0.0, {30, 10}), (ChartPixel{41, 309}));
    EXPECT_EQ(YTickAt(l, 0.5, {30, 10}), (ChartPixel{41, 170}));
    EXPECT_EQ(YTickAt(l, 1.0, {30, 10}), (ChartPixel{41, 31}));
    // A narrower label stands closer to the plot: 77 - 1.2 * 24 = 48.2.
    EXPECT_EQ(YTickAt(l, 1.0, {24, 10}).x, 48);
}

struct XLabelCase
{
    const char* name;
    std::vector<std::pair<int, int>> spans;  // (left, width), left to right
    std::vector<bool> drawn;
};

class XLabelsDrawnTest : public ::testing::TestWithParam<XLabelCase>
{
};

TEST_P(XLabelsDrawnTest, LabelsThatWouldRunTogetherAreLeftOut)
{
    EXPECT_EQ(XLabelsDrawn(GetParam().spans, 0), GetParam().drawn);
}

// The expected flags follow one rule: take the smallest step that divides the number of intervals
// and keeps the drawn labels apart, so that both ends are kept. In WideEveryFifth ten intervals
// allow 1, 2, 5 and 10; at step 2 the first label ends at 45 but the next starts at 35, while at
// step 5 it starts at 155. If no smaller step fits, the two ends are drawn even when they overlap,
// as in TwoOverlapping.
INSTANTIATE_TEST_SUITE_P(
    Cases, XLabelsDrawnTest,
    ::testing::Values(
        // Apart, or only touching: every label, as always.
        XLabelCase{"Apart", {{0, 10}, {20, 10}, {40, 10}}, {true, true, true}},
        XLabelCase{"Touching", {{0, 10}, {10, 10}, {20, 10}}, {true, true, true}},
        // One shared pixel: every other label goes, the first and last stay.
        XLabelCase{"EveryOther", {{0, 12}, {10, 12}, {20, 12}, {30, 12}, {40, 12}}, {true, false, true, false, true}},
        // A label that clears the one before but not the last is left out.
        XLabelCase{"ClearOfTheLast", {{0, 12}, {10, 12}, {20, 12}, {30, 12}}, {true, false, false, true}},
        XLabelCase{"TwoOverlapping", {{0, 12}, {10, 12}}, {true, true}},
        // Eleven labels on ten grid lines, short ones left and long ones right
        // (0.0 ... 1.0E+3): labels go at one step over the whole axis, never
        // a run of kept labels that stops where the texts get longer.
        XLabelCase{"LongerToTheRightEverySecond",
                   {{-10, 20}, {30, 20}, {70, 20}, {110, 20}, {150, 20}, {178, 44}, {218, 44}, {258, 44},
                    {298, 44}, {338, 44}, {378, 44}},
                   {true, false, true, false, true, false, true, false, true, false, true}},
        XLabelCase{"WideEveryFifth",
                   {{-45, 90}, {-5, 90}, {35, 90}, {75, 90}, {115, 90}, {155, 90}, {195, 90}, {235, 90},
                    {275, 90}, {315, 90}, {355, 90}},
                   {true, false, false, false, false, true, false, false, false, false, true}},
        // Wider than half the axis: only the two ends.
        XLabelCase{"VeryWideFirstAndLast",
                   {{-120, 240}, {-80, 240}, {-40, 240}, {0, 240}, {40, 240}, {80, 240}, {120, 240}, {160, 240},
                    {200, 240}, {240, 240}, {280, 240}},
                   {true, false, false, false, false, false, false, false, false, false, true}},
        // Seven intervals divide by no step between 1 and 7.
        XLabelCase{"PrimeIntervalsFirstAndLast",
                   {{0, 12}, {10, 12}, {20, 12}, {30, 12}, {40, 12}, {50, 12}, {60, 12}, {70, 12}},
                   {true, false, false, false, false, false, false, true}},
        XLabelCase{"One", {{0, 12}}, {true}},
        XLabelCase{"None", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChartLayoutTest, XLabelsCloserThanTheGapRunTogether)
{
    // Two pixels apart: apart enough for a gap of 2, not for 3.
    const std::vector<std::pair<int, int>> spans{{0, 10}, {12, 10}, {24, 10}, {36, 10}, {48, 10}};
    EXPECT_EQ(XLabelsDrawn(spans, 2), (std::vector<bool>{true, true, true, true, true}));
    // The first label ends at 10, and 10 + 3 passes the second one's start at 12; at step 2 the
    // next start is 24, which is far enough.
    EXPECT_EQ(XLabelsDrawn(spans, 3), (std::vector<bool>{true, false, true, false, true}));
}

TEST(ChartLayoutTest, XLabelsAreCentredOnTheirFraction)
{
    const ChartLayout l = ComputeChartLayout(WorkedMetrics());
    // Half the label's width comes off its grid position: 77 - 3 = 74 here, and 429 - 10 = 419 for
    // the last one.
    EXPECT_EQ(XTickLeft(l, 0.0, 6), 74);
    EXPECT_EQ(XTickLeft(l, 0.5, 7), 249);    // 176 + 77 - 3.5 = 249.5
    EXPECT_EQ(XTickLeft(l, 1.0, 20), 419);
}

// A title without text has no width but still a line height, so the edges move with the 13 pixels
// while the y title's start falls back to the middle of the height, 180.
TEST(ChartLayoutTest, EmptyTitlesStillShapeTheLayoutByTheirMeasuredHeight)
{
    ChartMetrics m = WorkedMetrics();
    m.xTitle = {0, 13};
    m.yTitle = {0, 13};
    const ChartLayout l = ComputeChartLayout(m);
    EXPECT_EQ(l.m_nLeft, 74);         // int(61.2 + 13)
    EXPECT_EQ(l.m_nBottom, 320);      // 360 - 26 - 14
    EXPECT_EQ(l.m_nXLabelTop, 319);   // 360 - 13 - 28
    EXPECT_EQ(l.yTitleAt, (ChartPixel{9, 180}));
}

struct ReservedCase
{
    const char* name;
    TextExtent scientific;
    TextExtent largest;
    TextExtent expected;
};

class ReservedExtentTest : public ::testing::TestWithParam<ReservedCase>
{
};

TEST_P(ReservedExtentTest, PicksTheWiderOfScientificAndLargestLabel)
{
    const ReservedCase& c = GetParam();
    EXPECT_EQ(ChooseReservedExtent(c.scientific, c.largest), c.expected);
}

// The chosen extent is taken whole, not as the maximum of each side: LargestWider keeps the height
// 13 although the other label is 14 high. On equal widths the largest label wins, even with the
// smaller height.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReservedExtentTest,
    ::testing::Values(ReservedCase{"ScientificWider", {36, 14}, {6, 13}, {36, 14}},
                      ReservedCase{"LargestWider", {36, 14}, {42, 13}, {42, 13}},
                      ReservedCase{"EqualWidthsKeepTheLargestLabel", {36, 14}, {36, 12}, {36, 12}}),
    [](const auto& info) { return std::string(info.param.name); });

struct XTickCase
{
    const char* name;
    double dPoints;
    double dXMax;
    std::vector<ChartTick> expected;
};

class XTicksTest : public ::testing::TestWithParam<XTickCase>
{
};

TEST_P(XTicksTest, LabelsPerPointOrAtTenths)
{
    const XTickCase& c = GetParam();
    const std::vector<ChartTick> ticks = XTicks(c.dPoints, c.dXMax);
    // This must stop the test on a mismatch, because the loop indexes both vectors by the same i.
    ASSERT_EQ(ticks.size(), c.expected.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_DOUBLE_EQ(ticks[i].dFraction, c.expected[i].dFraction) << "tick " << i;
        EXPECT_DOUBLE_EQ(ticks[i].dValue, c.expected[i].dValue) << "tick " << i;
        EXPECT_EQ(ticks[i].nDecimals, c.expected[i].nDecimals) << "tick " << i;
    }
}

// Needs at least two points, since it divides by nPoints - 1; the one-point case therefore spells
// out its tick. The values are the point indices, which fits the rows where the x maximum is the
// point count less one.
std::vector<ChartTick> PerPoint(int nPoints)
{
    std::vector<ChartTick> t;
    for (int i = 0; i < nPoints; ++i)
        t.push_back({static_cast<double>(i) / (nPoints - 1), static_cast<double>(i), 0});
    return t;
}

std::vector<ChartTick> Tenths(double dXMax)
{
    std::vector<ChartTick> t;
    for (int k = 0; k <= 10; ++k)
        t.push_back({k * 0.1, k * 0.1 * dXMax, 1});
    return t;
}

// Eleven points still get one whole-number label each, while thirteen get eleven labels at tenths
// of the maximum: 0, 1.2, 2.4 and so on up to 12, which is why those carry one decimal.
INSTANTIATE_TEST_SUITE_P(
    Cases, XTicksTest,
    ::testing::Values(XTickCase{"EmptyChart", 0, -1, {}},
                      XTickCase{"OnePointAtTheOrigin", 1, 0, {{0, 0, 0}}},
                      XTickCase{"TwoPoints", 2, 1, PerPoint(2)},
                      XTickCase{"ElevenPointsOnePerDepth", 11, 10, PerPoint(11)},
                      XTickCase{"ThirteenPointsAtTenths", 13, 12, Tenths(12)},
                      XTickCase{"LargeTargetAtTenths", 1001, 1000, Tenths(1000)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(YTicksTest, ElevenLabelsAtTenthsWithTwoDecimals)
{
    const std::vector<ChartTick> ticks = YTicks(6000);
    ASSERT_EQ(ticks.size(), 11u);
    for (int j = 0; j <= 10; ++j) {
        EXPECT_DOUBLE_EQ(ticks[j].dFraction, j * 0.1);
        EXPECT_DOUBLE_EQ(ticks[j].dValue, j * 600.0);
        EXPECT_EQ(ticks[j].nDecimals, 2);
    }
}

struct ColumnCase
{
    const char* name;
    double dPoints;
    std::vector<int> expected;
};

class GridColumnsTest : public ::testing::TestWithParam<ColumnCase>
{
};

TEST_P(GridColumnsTest, ColumnPositions)
{
    const ChartLayout l = ComputeChartLayout(WorkedMetrics());
    EXPECT_EQ(GridColumns(l, GetParam().dPoints), GetParam().expected);
}

// One point still gives both edges, although a division by the count less one would be by zero.
// The count is a double, and 1e12 is beyond the int range yet yields just eleven columns.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridColumnsTest,
    ::testing::Values(ColumnCase{"EmptyChartHasNone", 0, {}},
                      ColumnCase{"OnePointGivesBothEdges", 1, {77, 429}},
                      ColumnCase{"TwoPointsGiveBothEdges", 2, {77, 429}},
                      ColumnCase{"FourPointsThirds", 4, {77, 194, 311, 429}},
                      ColumnCase{"ThirteenPointsAtTenths", 13, {77, 112, 147, 182, 217, 253, 288, 323, 358, 393, 429}},
                      ColumnCase{"HugeCountStaysAtTenths", 1e12, {77, 112, 147, 182, 217, 253, 288, 323, 358, 393, 429}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TruncCase
{
    double d;
    int expected;
};

class TruncToIntTest : public ::testing::TestWithParam<TruncCase>
{
};

TEST_P(TruncToIntTest, TruncatesTowardZeroAndClamps)
{
    EXPECT_EQ(TruncToInt(GetParam().d), GetParam().expected);
}

// Converting a double outside the int range, or NaN, to int is undefined in C++, so these cases
// need defined answers: the nearest limit, and 0 for NaN. -0.5 tells truncation from rounding
// down, which would give -1.
INSTANTIATE_TEST_SUITE_P(Cases, TruncToIntTest,
                         ::testing::Values(TruncCase{2.9, 2}, TruncCase{-2.9, -2}, TruncCase{-0.5, 0},
                                           TruncCase{1e30, INT_MAX}, TruncCase{-1e30, INT_MIN},
                                           TruncCase{std::numeric_limits<double>::infinity(), INT_MAX},
                                           TruncCase{std::nan(""), 0}));

}  // namespace
