#include "ChartLayout.h"
#include "CoverageChart.h"
#include "LineChart.h"
#include "FixedHistogram.h"

#include "Canvas.h"
#include "ImageTarget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

namespace {

// The chart frame's client area in the main dialog.
constexpr int kW = 463;
constexpr int kH = 362;

const CPointFont kXTitleFont{10, false, 0};
const CPointFont kYTitleFont{10, false, 900};
const CPointFont kTickFont{8, false, 0};

TextExtent Measure(const CPointFont& font, const QString& text)
{
    CCanvas canvas(1, 1);
    canvas.SelectFont(font);
    const QSize s = canvas.GetTextExtent(text);
    return {s.width(), s.height()};
}

// Where the chart's parts should be, from the texts' measured extents.
ChartLayout ExpectedLayout(const QString& xTitle, const QString& yTitle, const QString& yMaxText)
{
    ChartMetrics m;
    m.nWidth = kW;
    m.nHeight = kH;
    m.xTitle = Measure(kXTitleFont, xTitle);
    m.yTitle = Measure(kYTitleFont, yTitle);
    m.reserved = ChooseReservedExtent(Measure(kTickFont, "1.3E+3"), Measure(kTickFont, yMaxText));
    return ComputeChartLayout(m);
}

COLORREF Pixel(const QImage& image, int x, int y) { return FromQRgb(image.pixel(x, y)); }

// The cell a text drawn at (x, y) covers: turned text runs upward from y.
QRect TextCell(const CPointFont& font, const QString& text, int x, int y)
{
    const TextExtent e = Measure(font, text);
    return font.escapement == 900 ? QRect(x, y - e.cx, e.cy, e.cx) : QRect(x, y, e.cx, e.cy);
}

// Checks that the chart shows exactly \p text at (x, y): the same pixels as
// the text drawn alone in the chart's colours.
void ExpectTextAt(const QImage& chart, const CPointFont& font, const QString& text, int x, int y)
{
    CCanvas reference(kW, kH);
    reference.SelectPen(CPen{kChartBackground, 1});
    reference.SelectBrush(CBrush{kChartBackground});
    reference.Rectangle(0, 0, kW, kH);
    reference.SetBkColor(kChartBackground);
    reference.SetTextColor(kChartText);
    reference.SelectFont(font);
    reference.TextOut(x, y, text);
    const QRect cell = TextCell(font, text, x, y);
    EXPECT_EQ(chart.copy(cell), reference.Image().copy(cell)) << "text \"" << text.toStdString() << "\" at " << x
                                                              << ", " << y;
}

void ExpectYLabels(const QImage& chart, const ChartLayout& l, const std::vector<QString>& labels)
{
    ASSERT_EQ(labels.size(), 11u);
    for (int j = 0; j <= 10; ++j) {
        const QString& text = labels[static_cast<std::size_t>(j)];
        const ChartPixel at = YTickAt(l, j * 0.1, Measure(kTickFont, text));
        ExpectTextAt(chart, kTickFont, text, at.x, at.y);
    }
}

// The x of every grid-coloured pixel on row y.
std::vector<int> GreenOnRow(const QImage& image, int y)
{
    std::vector<int> xs;
    for (int x = 0; x < image.width(); ++x)
        if (Pixel(image, x, y) == kChartGrid)
            xs.push_back(x);
    return xs;
}

QImage Draw(const std::function<void(CPaintTarget&)>& paint)
{
    CImageTarget frame(kW, kH);
    paint(frame);
    EXPECT_EQ(frame.PresentCount(), 1) << "one finished picture per drawing";
    return frame.LastImage();
}

QImage EmptyChart()
{
    return Draw([](CPaintTarget& f) { DrawEmptyCoverageChart(f); });
}

struct LabelCase
{
    double dValue;
    int nDecimals;
    const char* expected;
};

class FormatTickLabelTest : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(FormatTickLabelTest, PlainBelowAThousandScientificFromIt)
{
    EXPECT_EQ(FormatTickLabel(GetParam().dValue, GetParam().nDecimals).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTickLabelTest,
    ::testing::Values(LabelCase{0, 2, "0.00"}, LabelCase{0, 0, "0"}, LabelCase{7, 0, "7"},
                      LabelCase{0.5, 2, "0.50"},        // log10 below 0 truncates to exponent 0
                      LabelCase{0.001, 2, "0.00"},
                      LabelCase{999.99, 2, "999.99"},   // the largest plain label
                      LabelCase{1000, 1, "1.0E+3"}, LabelCase{1080, 2, "1.0E+3"},   // mantissa cut, not rounded
                      LabelCase{1300, 2, "1.3E+3"}, LabelCase{6000, 2, "6.0E+3"}, LabelCase{9999, 2, "9.9E+3"},
                      LabelCase{12345678, 2, "1.2E+7"}, LabelCase{2.5e9, 1, "2.5E+9"}));

std::vector<std::string> Labels(const std::vector<ChartTick>& ticks)
{
    std::vector<std::string> out;
    for (const ChartTick& t : ticks)
        out.push_back(FormatTickLabel(t.dValue, t.nDecimals).toStdString());
    return out;
}

TEST(AxisLabelTextTest, YLabelsUpToSixThousand)
{
    EXPECT_EQ(Labels(YTicks(6000)), (std::vector<std::string>{"0.00", "600.00", "1.2E+3", "1.8E+3", "2.4E+3", "3.0E+3",
                                                              "3.6E+3", "4.2E+3", "4.8E+3", "5.4E+3", "6.0E+3"}));
}

TEST(AxisLabelTextTest, YLabelsUpToTwelveHundred)
{
    EXPECT_EQ(Labels(YTicks(1200)), (std::vector<std::string>{"0.00", "120.00", "240.00", "360.00", "480.00", "600.00",
                                                              "720.00", "840.00", "960.00", "1.0E+3", "1.2E+3"}));
}

TEST(AxisLabelTextTest, XLabelsOfTargetSixAtTenthsOfTwelve)
{
    EXPECT_EQ(Labels(XTicks(13, 12)), (std::vector<std::string>{"0.0", "1.2", "2.4", "3.6", "4.8", "6.0", "7.2", "8.4",
                                                                "9.6", "10.8", "12.0"}));
}

TEST(AxisLabelTextTest, XLabelsOfTargetFiveHundredTurnScientificAtTheEnd)
{
    const std::vector<std::string> labels = Labels(XTicks(1001, 1000));
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels[0], "0.0");
    EXPECT_EQ(labels[9], "900.0");
    EXPECT_EQ(labels[10], "1.0E+3");
}

TEST(EmptyChartTest, RowsAndZeroYLabelsOnly)
{
    const QImage chart = EmptyChart();
    ASSERT_EQ(chart.size(), QSize(kW, kH));
    const ChartLayout l = ExpectedLayout("", "", "0");

    // Eleven rows from the left edge up to, not including, the right edge.
    for (const int y : GridRows(l)) {
        for (int x = l.m_nLeft; x < l.m_nRight; ++x)
            ASSERT_EQ(Pixel(chart, x, y), kChartGrid) << x << ", " << y;
        EXPECT_EQ(Pixel(chart, l.m_nRight, y), kChartBackground) << "row end at " << y;
    }
    // No columns: between the rows the plot is bare.
    const std::vector<int> rows = GridRows(l);
    for (std::size_t k = 0; k + 1 < rows.size(); ++k)
        EXPECT_TRUE(GreenOnRow(chart, (rows[k] + rows[k + 1]) / 2).empty()) << "between rows " << k;

    ExpectYLabels(chart, l, std::vector<QString>(11, "0.00"));

    // No line, no titles, no x labels: red appears only in the y labels' cells.
    const QImage shown = VisibleArea(chart);
    std::set<COLORREF> colours;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const COLORREF c = Pixel(shown, x, y);
            colours.insert(c);
            if (c == kChartText) {
                ASSERT_LT(x, l.m_nLeft) << "red at " << x << ", " << y;
            }
        }
    EXPECT_EQ(colours, (std::set<COLORREF>{kChartBackground, kChartGrid, kChartText}));
}

TEST(EmptyChartTest, UnholdableSeriesShowsTheEmptyChart)
{
    FixedHistogram h{{5, 7, 9}};
    const QImage chart = Draw([&](CPaintTarget& f) { DrawCoverageChart(f, 1073741824.0, h.Copier()); });
    EXPECT_EQ(h.nCalls, 0);
    EXPECT_EQ(chart, EmptyChart());
}

struct DataCase
{
    const char* name;
    double dTarget;
    std::vector<QString> xLabels;
    int nColumns;
};

class DataChartTest : public ::testing::TestWithParam<DataCase>
{
};

// Every bin holds 1000, so the line runs flat at five sixths of the plot
// height, well clear of the x labels and of the top rows.
TEST_P(DataChartTest, PointsColumnsSegmentsAndXLabels)
{
    const DataCase& c = GetParam();
    const double n = 2 * c.dTarget + 1;
    FixedHistogram h{std::vector<int>(static_cast<std::size_t>(n), 1000)};
    const QImage chart = Draw([&](CPaintTarget& f) { DrawCoverageChart(f, c.dTarget, h.Copier()); });
    EXPECT_EQ(h.nCalls, 1);
    const ChartLayout l = ExpectedLayout("Coverage", "Coverage Count", "1200");

    // Columns, looked for between the first two rows.
    const std::vector<int> rows = GridRows(l);
    const std::vector<int> columns = GreenOnRow(chart, (rows[0] + rows[1]) / 2);
    EXPECT_EQ(static_cast<int>(columns.size()), c.nColumns);
    EXPECT_EQ(columns, GridColumns(l, n));
    EXPECT_EQ(columns.front(), l.m_nLeft);
    EXPECT_EQ(columns.back(), l.m_nRight);

    // Every point and the middle of every segment lie on the yellow line.
    int nYellowPoints = 0;
    for (int i = 0; i < n; ++i) {
        const ChartPixel p = DataPoint(l, i, n, 1000, 1200);
        EXPECT_EQ(p.y, l.m_nBottom - static_cast<int>(l.m_nPlotHeight * (1000.0 / 1200)));
        nYellowPoints += Pixel(chart, p.x, p.y) == kChartLine;
        if (i + 1 < n) {
            const ChartPixel q = DataPoint(l, i + 1, n, 1000, 1200);
            EXPECT_EQ(Pixel(chart, (p.x + q.x) / 2, p.y), kChartLine) << "segment " << i;
        }
    }
    EXPECT_EQ(nYellowPoints, n > 1 ? n : 0) << "a single point draws no line";

    const std::vector<ChartTick> ticks = XTicks(n, n - 1);
    ASSERT_EQ(ticks.size(), c.xLabels.size());
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        const QString& text = c.xLabels[k];
        ExpectTextAt(chart, kTickFont, text, XTickLeft(l, ticks[k].dFraction, Measure(kTickFont, text).cx),
                     l.m_nXLabelTop);
    }
    ExpectYLabels(chart, l, {"0.00", "120.00", "240.00", "360.00", "480.00", "600.00", "720.00", "840.00", "960.00",
                             "1.0E+3", "1.2E+3"});
}

std::vector<QString> Numbered(int nCount)
{
    std::vector<QString> out;
    for (int i = 0; i < nCount; ++i)
        out.push_back(QString::number(i));
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataChartTest,
    ::testing::Values(DataCase{"TargetZeroOnePoint", 0, {"0"}, 2}, DataCase{"TargetFiveElevenPoints", 5, Numbered(11), 11},
                      DataCase{"TargetSixAtTenths", 6,
                               {"0.0", "1.2", "2.4", "3.6", "4.8", "6.0", "7.2", "8.4", "9.6", "10.8", "12.0"},
                               11},
                      DataCase{"TargetFiveHundredEndsScientific", 500,
                               {"0.0", "100.0", "200.0", "300.0", "400.0", "500.0", "600.0", "700.0", "800.0",
                                "900.0", "1.0E+3"},
                               11}),
    [](const auto& info) { return std::string(info.param.name); });

// Large targets make long x labels that would run together: those that
// would are left out, the first and the last kept, and every label drawn
// stands apart from the next.
TEST(CrowdedXLabelsTest, LabelsThatWouldOverlapAreLeftOut)
{
    for (const double dTarget : {1000.0, 1e7}) {
        SCOPED_TRACE(dTarget);
        const double n = 2 * dTarget + 1;
        // Every depth held by 1000 positions: the line runs flat, clear of the labels.
        const HistogramCopier flat = [](int* pOut, int nBins) {
            std::fill(pOut, pOut + nBins, 1000);
            return nBins;
        };
        const QImage chart = Draw([&](CPaintTarget& f) { DrawCoverageChart(f, dTarget, flat); });
        const ChartLayout l = ExpectedLayout("Coverage", "Coverage Count", "1200");
        std::vector<QString> texts;
        std::vector<std::pair<int, int>> spans;
        for (const ChartTick& tick : XTicks(n, n - 1)) {
            texts.push_back(FormatTickLabel(tick.dValue, tick.nDecimals));
            const int cx = Measure(kTickFont, texts.back()).cx;
            spans.emplace_back(XTickLeft(l, tick.dFraction, cx), cx);
        }
        const std::vector<bool> drawn = XLabelsDrawn(spans, Measure(kTickFont, " ").cx);
        ASSERT_EQ(drawn.size(), 11u);
        EXPECT_TRUE(drawn.front());
        EXPECT_TRUE(drawn.back());
        EXPECT_LT(std::count(drawn.begin(), drawn.end(), true), 11) << "these labels would have run together";
        // The labels drawn stand at one step: every second, fifth or tenth.
        const auto nStep = static_cast<size_t>(std::find(drawn.begin() + 1, drawn.end(), true) - drawn.begin());
        EXPECT_TRUE(nStep == 2 || nStep == 5 || nStep == 10) << nStep;
        for (std::size_t k = 0; k < drawn.size(); ++k)
            EXPECT_EQ(drawn[k], k % nStep == 0) << texts[k].toStdString();
        // Drawn labels keep a space's width between them; where a label was
        // left out, no label text shows outside the cells of those drawn.
        const int nHeight = Measure(kTickFont, texts.front()).cy;
        std::vector<QRect> cells;
        for (std::size_t k = 0; k < texts.size(); ++k)
            if (drawn[k])
                cells.emplace_back(spans[k].first, l.m_nXLabelTop, spans[k].second, nHeight);
        for (std::size_t i = 1; i < cells.size(); ++i)
            EXPECT_GE(cells[i].left() - cells[i - 1].right() - 1, Measure(kTickFont, " ").cx) << i;
        for (std::size_t k = 0; k < texts.size(); ++k) {
            if (drawn[k])
                continue;
            for (int x = spans[k].first; x < spans[k].first + spans[k].second; ++x)
                for (int y = l.m_nXLabelTop; y < l.m_nXLabelTop + nHeight; ++y)
                    if (std::none_of(cells.begin(), cells.end(), [&](const QRect& c) { return c.contains(x, y); })) {
                        ASSERT_NE(Pixel(chart, x, y), kChartText) << texts[k].toStdString() << " at " << x << "," << y;
                    }
        }
    }
}

TEST(DataChartLineTest, LineIsEightPixelsWide)
{
    FixedHistogram h{std::vector<int>(11, 1000)};
    const QImage chart = Draw([&](CPaintTarget& f) { DrawCoverageChart(f, 5, h.Copier()); });
    const ChartLayout l = ExpectedLayout("Coverage", "Coverage Count", "1200");
    // Halfway between the first two points, away from any column.
    const int x = (DataPoint(l, 0, 11, 1000, 1200).x + DataPoint(l, 1, 11, 1000, 1200).x) / 2;
    int nYellow = 0;
    for (int y = 0; y < kH; ++y)
        nYellow += Pixel(chart, x, y) == kChartLine;
    EXPECT_EQ(nYellow, 8);
}

TEST(DataChartLineTest, EmptyHistogramRunsTheLineAlongTheBottomEdge)
{
    FixedHistogram h{{}};
    const QImage chart = Draw([&](CPaintTarget& f) { DrawCoverageChart(f, 5, h.Copier()); });
    const ChartLayout l = ExpectedLayout("Coverage", "Coverage Count", "0");
    for (int x = l.m_nLeft; x <= l.m_nRight; ++x)
        ASSERT_EQ(Pixel(chart, x, l.m_nBottom), kChartLine) << x;
    // Between two columns, the line stays within half its width of the edge.
    EXPECT_EQ(Pixel(chart, l.m_nLeft + l.m_nPlotWidth / 20, l.m_nBottom - 5), kChartBackground);
    ExpectYLabels(chart, l, std::vector<QString>(11, "0.00"));
}

TEST(DataChartLineTest, PointsFollowTheHistogram)
{
    // A peak at the target depth, as a run's histogram has.
    const std::vector<int> bins{3, 40, 300, 900, 1500, 1700, 1400, 800, 350, 90, 12, 4000};
    FixedHistogram h{bins};
    const QImage chart = Draw([&](CPaintTarget& f) { DrawCoverageChart(f, 5, h.Copier()); });
    // Bin 11 lies past 2 x target: not shown, and not the scale.
    const ChartLayout l = ExpectedLayout("Coverage", "Coverage Count", "2040");
    for (int i = 0; i <= 10; ++i) {
        const ChartPixel p = DataPoint(l, i, 11, bins[static_cast<std::size_t>(i)], 2040);
        EXPECT_EQ(Pixel(chart, p.x, p.y), kChartLine) << "point " << i;
    }
    // The peak at depth 5 is the line's highest point: nothing yellow stands
    // more than half the pen's width above it.
    const ChartPixel peak = DataPoint(l, 5, 11, 1700, 2040);
    EXPECT_EQ(peak.y, l.m_nBottom - static_cast<int>(l.m_nPlotHeight * (1700 / 2040.0)));
    for (int y = 0; y < peak.y - 4; ++y)
        for (int x = 0; x < kW; ++x)
            ASSERT_NE(Pixel(chart, x, y), kChartLine) << "above the peak at " << x << ", " << y;
}

TEST(DataChartTitleTest, TitlesReadAcrossAndUpward)
{
    FixedHistogram h{{1, 2, 3}};
    const QImage chart = Draw([&](CPaintTarget& f) { DrawCoverageChart(f, 5, h.Copier()); });
    const ChartLayout l = ExpectedLayout("Coverage", "Coverage Count", "3");
    ExpectTextAt(chart, kXTitleFont, "Coverage", l.xTitleAt.x, l.xTitleAt.y);
    ExpectTextAt(chart, kYTitleFont, "Coverage Count", l.yTitleAt.x, l.yTitleAt.y);
    // The turned title stands in the strip 0.75 to 1.75 title heights from the left.
    const QRect cell = TextCell(kYTitleFont, "Coverage Count", l.yTitleAt.x, l.yTitleAt.y);
    EXPECT_EQ(cell.left(), static_cast<int>(0.75 * cell.width()));
    EXPECT_LT(cell.top(), kH / 2);
    EXPECT_GT(cell.bottom(), kH / 2);
}

TEST(DataChartConcurrencyTest, DrawingsFromSeveralThreadsEachHandOverTheWholePicture)
{
    FixedHistogram reference{std::vector<int>(11, 1000)};
    const QImage expected = Draw([&](CPaintTarget& f) { DrawCoverageChart(f, 5, reference.Copier()); });

    CImageTarget frame(kW, kH);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&frame] {
            const std::vector<int> bins(11, 1000);
            const HistogramCopier copy = [&bins](int* pOut, int n) {
                for (int i = 0; i < n; ++i)
                    pOut[i] = i < 11 ? bins[static_cast<std::size_t>(i)] : 0;
                return 11;
            };
            for (int k = 0; k < 5; ++k)
                DrawCoverageChart(frame, 5, copy);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(frame.PresentCount(), 20);
    EXPECT_EQ(frame.LastImage(), expected);
}

}  // namespace
