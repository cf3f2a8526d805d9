#include "ChartLayout.h"
#include "CoverageChart.h"
#include "ExpectedDepths.h"
#include "FixedHistogram.h"

#include "Canvas.h"
#include "CoverageModel.h"
#include "ImageTarget.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

constexpr int kW = 463;
constexpr int kH = 362;

ChartLayout LayoutFor(const QString& yMaxText)
{
    const auto measure = [](const CPointFont& font, const QString& text) {
        CCanvas canvas(1, 1);
        canvas.SelectFont(font);
        const QSize s = canvas.GetTextExtent(text);
        return TextExtent{s.width(), s.height()};
    };
    ChartMetrics m;
    m.nWidth = kW;
    m.nHeight = kH;
    m.xTitle = measure({10, false, 0}, "Coverage");
    m.yTitle = measure({10, false, 900}, "Coverage Count");
    m.reserved = ChooseReservedExtent(measure({8, false, 0}, "1.3E+3"), measure({8, false, 0}, yMaxText));
    return ComputeChartLayout(m);
}

QImage DrawChart(double dTarget, const std::vector<int>& bins, const ExpectedDepths* pExpected)
{
    FixedHistogram h{bins};
    CImageTarget frame(kW, kH);
    DrawCoverageChart(frame, dTarget, h.Copier(), pExpected);
    return frame.LastImage();
}

COLORREF Pixel(const QImage& image, ChartPixel p) { return FromQRgb(image.pixel(p.x, p.y)); }

int CountColour(const QImage& image, COLORREF colour, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += FromQRgb(image.pixel(x, y)) == colour;
    return n;
}

TEST(ExpectedPeakTest, TakesTheModeOrTheRangeEndNearerToIt)
{
    const ExpectedDepths e{1000, 5.5};
    EXPECT_DOUBLE_EQ(ExpectedPeak(e, 0, 100), 1000 * PoissonProbability(5, 5.5));
    EXPECT_DOUBLE_EQ(ExpectedPeak(e, 2, 2), 1000 * PoissonProbability(2, 5.5));
    EXPECT_DOUBLE_EQ(ExpectedPeak(e, 0, 3), 1000 * PoissonProbability(3, 5.5));
    EXPECT_DOUBLE_EQ(ExpectedPeak(e, 8, 20), 1000 * PoissonProbability(8, 5.5));
    EXPECT_DOUBLE_EQ(ExpectedPeak({1000, 0.0}, 0, 10), 1000.0) << "nothing placed: all at depth 0";
}

TEST(ExpectedDepthsOverlayTest, DrawsTheExpectationAtTheBinsItStandsFor)
{
    // Observed: 2000 positions at every depth (y maximum 2400), well apart
    // from the expectation for 10000 positions at mean depth 5.
    const std::vector<int> bins(11, 2000);
    const ExpectedDepths expected{10000, 5.0};
    const QImage with = DrawChart(5, bins, &expected);
    const QImage without = DrawChart(5, bins, nullptr);
    const ChartLayout l = LayoutFor("2400");

    for (const int d : {2, 7}) {
        const double v = 10000 * PoissonProbability(d, 5.0);   // 842.2 and 1044.4
        const ChartPixel p = DataPoint(l, d, 11, v, 2400);
        EXPECT_EQ(Pixel(with, p), kChartExpected) << "depth " << d;
        EXPECT_NE(Pixel(without, p), kChartExpected) << "depth " << d;
        // The line is thin: a few pixels across, not the data line's eight.
        int nAcross = 0;
        for (int y = p.y - 10; y <= p.y + 10; ++y)
            nAcross += Pixel(with, {p.x + 1, y}) == kChartExpected;
        EXPECT_GE(nAcross, 1);
        EXPECT_LE(nAcross, 4) << "depth " << d;
    }
    // The legend sits in the margin above the plot, at the right.
    EXPECT_GT(CountColour(with, kChartExpected, l.m_nLeft, 0, l.m_nRight + 1, l.m_nTop), 50);
    EXPECT_EQ(CountColour(without, kChartExpected, 0, 0, kW, kH), 0);
}

TEST(ExpectedDepthsOverlayTest, MorePointsThanColumnsShowEachColumnsTop)
{
    // Target 1000: 2001 points over a plot a few hundred pixels wide. Depths
    // 0..10 share the first column, whose top is the mode's G P(5 | 5).
    std::vector<int> bins(2001, 0);
    bins[1000] = 3000;
    const ExpectedDepths expected{10000, 5.0};
    const QImage with = DrawChart(1000, bins, &expected);
    const ChartLayout l = LayoutFor("3600");
    const ChartPixel top = DataPoint(l, 0, 2001, 10000 * PoissonProbability(5, 5.0), 3600);
    EXPECT_EQ(Pixel(with, top), kChartExpected);
    // Far from the mean the expectation lies on the bottom edge.
    EXPECT_EQ(Pixel(with, {l.m_nLeft + l.m_nPlotWidth / 4, l.m_nBottom}), kChartExpected);
}

TEST(ExpectedDepthsOverlayTest, ValuesAboveTheAxisRunAlongTheTopEdge)
{
    // Nothing observed beyond 100 positions: the expectation of 10000
    // positions tops out far above the y maximum and is held at the plot.
    const std::vector<int> bins(11, 100);
    const ExpectedDepths expected{10000, 5.0};
    const QImage with = DrawChart(5, bins, &expected);
    const QImage without = DrawChart(5, bins, nullptr);
    const ChartLayout l = LayoutFor("120");
    const int xMode = DataPoint(l, 5, 11, 0, 120).x;
    EXPECT_EQ(Pixel(with, {xMode, l.m_nTop}), kChartExpected);
    // Above the plot only the legend's pixels change.
    for (int y = 0; y < l.m_nTop; ++y)
        for (int x = 0; x < l.m_nLeft; ++x)
            ASSERT_EQ(with.pixel(x, y), without.pixel(x, y)) << x << ", " << y;
}

}  // namespace
