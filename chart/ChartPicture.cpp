#include "ChartPicture.h"

#include "CoverageSeries.h"
#include "DataLine.h"
#include "ExpectedDepths.h"
#include "FigureText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

std::string TickLabelText(double dValue, int nDecimals)
{
    // log10 of 0 is minus infinity: its exponent counts as 0. Nothing shown
    // is negative; a negative or non-finite value is written plainly too.
    const int e = dValue > 0 && std::isfinite(dValue) ? TruncToInt(std::log10(dValue)) : 0;
    if (e >= 3) {
        const double m = dValue / std::pow(10.0, e);
        return FigureText(m, 1) + "E+" + FigureText(e, 0);
    }
    return FigureText(dValue, nDecimals);
}

LineChartStyle CoverageChartStyle()
{
    LineChartStyle style;
    style.yTitle = "Coverage Count";
    style.xTitle = "Coverage";
    return style;
}

namespace {

// The legend's sample of the line, left of its text.
constexpr int kLegendSample = 14;
constexpr int kLegendGap = 4;

}  // namespace

ChartLayout AppendLineChartFrame(Picture& picture, int W, int H, const LineChartStyle& style, double dPoints,
                                 double dXMax, double dYMax, const TextMeasure& measure)
{
    // The whole area in the background colour; every text cell is filled
    // with it too.
    picture.push_back(PictureRect{0, 0, W - 1, H - 1, style.background, style.background});

    const PictureFont xTitleFont{style.nXTitleSize, false, 0};
    const PictureFont yTitleFont{style.nYTitleSize, false, 900};
    const PictureFont tickFont{style.nTickSize, false, 0};
    const auto text = [&](int x, int y, std::string s, const PictureFont& font) {
        picture.push_back(PictureText{x, y, std::move(s), font, style.text, style.background});
    };

    // Everything the layout depends on is measured first; the shapes below
    // then go in painting order (later ones over earlier ones).
    ChartMetrics metrics;
    metrics.nWidth = W;
    metrics.nHeight = H;
    metrics.xTitle = measure(style.xTitle, xTitleFont);
    metrics.yTitle = measure(style.yTitle, yTitleFont);
    // Room for the y labels: a scientific label's shape against the widest
    // plain label, the y maximum itself.
    metrics.reserved = ChooseReservedExtent(measure("1.3E+3", tickFont), measure(FigureText(dYMax, 0), tickFont));
    const ChartLayout layout = ComputeChartLayout(metrics);

    // The axis titles: x centred at the bottom, y turned to read upward.
    text(layout.xTitleAt.x, layout.xTitleAt.y, style.xTitle, xTitleFont);
    text(layout.yTitleAt.x, layout.yTitleAt.y, style.yTitle, yTitleFont);

    // Tick labels: x labels centred under their positions, y labels left of
    // the plot, centred on their rows. Long labels (large targets) that
    // would run together are left out.
    std::vector<std::string> xLabels;
    std::vector<std::pair<int, int>> xSpans;
    for (const ChartTick& tick : XTicks(dPoints, dXMax)) {
        xLabels.push_back(TickLabelText(tick.dValue, tick.nDecimals));
        const int cx = measure(xLabels.back(), tickFont).cx;
        xSpans.emplace_back(XTickLeft(layout, tick.dFraction, cx), cx);
    }
    // Apart by at least a space's width, so no two read as one.
    const std::vector<bool> xDrawn = XLabelsDrawn(xSpans, measure(" ", tickFont).cx);
    for (size_t i = 0; i < xLabels.size(); ++i)
        if (xDrawn[i])
            text(xSpans[i].first, layout.m_nXLabelTop, std::move(xLabels[i]), tickFont);
    for (const ChartTick& tick : YTicks(dYMax)) {
        std::string label = TickLabelText(tick.dValue, tick.nDecimals);
        const ChartPixel at = YTickAt(layout, tick.dFraction, measure(label, tickFont));
        text(at.x, at.y, std::move(label), tickFont);
    }

    // The grid: columns top to bottom, then the eleven rows.
    for (const int x : GridColumns(layout, dPoints))
        picture.push_back(PictureLine{{{x, layout.m_nTop}, {x, layout.m_nBottom}}, style.grid, 1});
    for (const int y : GridRows(layout))
        picture.push_back(PictureLine{{{layout.m_nLeft, y}, {layout.m_nRight, y}}, style.grid, 1});
    return layout;
}

PictureLine OverlayLine(const ChartLayout& layout, double dPoints, double dYMax, const ChartOverlay& overlay,
                        int nPenWidth)
{
    PictureLine line{{}, overlay.color, nPenWidth};
    const auto add = [&](ChartPixel p) {
        p.y = std::max(p.y, layout.m_nTop);
        line.points.push_back(p);
    };
    const int nPoints = TruncToInt(dPoints);
    const int nColumns = layout.m_nPlotWidth;
    if (nPoints - 1 <= nColumns || nColumns <= 0) {
        for (int i = 0; i < nPoints; ++i)
            add(DataPoint(layout, i, dPoints, overlay.peak(i, i), dYMax));
        return line;
    }
    // Column k holds the points i with k <= i * PW / (n - 1) < k + 1.
    const int64_t last = nPoints - 1;
    for (int k = 0; k <= nColumns; ++k) {
        const int64_t first = (k * last + nColumns - 1) / nColumns;
        const int64_t end = std::min<int64_t>(((k + 1) * last + nColumns - 1) / nColumns, nPoints);
        if (first >= end)
            continue;
        const double v = overlay.peak(static_cast<int>(first), static_cast<int>(end - 1));
        ChartPixel p = DataPoint(layout, 0, 2, v, dYMax);
        p.x = layout.m_nLeft + k;
        add(p);
    }
    return line;
}

Picture LineChartPicture(int W, int H, const LineChartStyle& style, double dPoints, const double* pValues,
                         int nValues, double dXMax, double dYMax, const ChartOverlay* pOverlay,
                         const TextMeasure& measure)
{
    Picture picture;
    if (W <= 0 || H <= 0)
        return picture;
    const ChartLayout layout = AppendLineChartFrame(picture, W, H, style, dPoints, dXMax, dYMax, measure);

    // The data line, from each corner to the next; none for fewer than two
    // points.
    if (pValues) {
        PictureLine data{DataLineCorners(layout, dPoints, pValues, nValues, dYMax), style.line, kChartLineWidth};
        if (!data.points.empty())
            picture.push_back(std::move(data));
    }

    // The overlay goes over everything else; its legend, in the tick font,
    // is a short sample of the line, then its text, right-aligned to the plot
    // in the margin above it.
    if (pOverlay && pValues && pOverlay->peak) {
        if (dPoints - 2 >= 0)
            picture.push_back(OverlayLine(layout, dPoints, dYMax, *pOverlay, kOverlayPenWidth));
        const PictureFont tickFont{style.nTickSize, false, 0};
        const PictureExtent e = measure(pOverlay->legend, tickFont);
        const int x = layout.m_nRight - e.cx;
        const int y = std::max(0, (layout.m_nTop - e.cy) / 2);
        picture.push_back(PictureText{x, y, pOverlay->legend, tickFont, pOverlay->color, style.background});
        picture.push_back(PictureLine{{{x - kLegendGap - kLegendSample, y + e.cy / 2}, {x - kLegendGap, y + e.cy / 2}},
                                      pOverlay->color,
                                      kOverlayPenWidth});
    }
    return picture;
}

Picture CoverageChartPicture(int W, int H, double dTargetCoverage, const HistogramCopier& copy,
                             const ExpectedDepths* pExpected, const TextMeasure& measure)
{
    CoverageSeries series;
    if (!CopyCoverageSeries(dTargetCoverage, copy, series))
        return EmptyCoverageChartPicture(W, H, measure);
    // Off, no overlay is passed at all: the chart is drawn as it always was.
    std::optional<ChartOverlay> overlay;
    if (pExpected)
        overlay = ExpectedDepthsOverlay(*pExpected);
    return LineChartPicture(W, H, CoverageChartStyle(), series.m_dPoints, series.m_pValues.get(), series.m_nValues,
                            series.m_dPoints - 1, series.m_dYMax, overlay ? &*overlay : nullptr, measure);
}

Picture EmptyCoverageChartPicture(int W, int H, const TextMeasure& measure)
{
    return LineChartPicture(W, H, LineChartStyle{}, 0, nullptr, 0, -1, 0, nullptr, measure);
}
