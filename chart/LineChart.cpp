#include "LineChart.h"

#include "Canvas.h"
#include "ChartLayout.h"
#include "DataLine.h"
#include "FormatNumber.h"
#include "PaintTarget.h"

#include <algorithm>
#include <cmath>

QString FormatTickLabel(double dValue, int nDecimals)
{
    // log10 of 0 is minus infinity: its exponent counts as 0. Nothing shown
    // is negative; a negative or non-finite value is written plainly too.
    const int e = dValue > 0 && std::isfinite(dValue) ? TruncToInt(std::log10(dValue)) : 0;
    if (e >= 3) {
        const double m = dValue / std::pow(10.0, e);
        return FormatNumber(m, 1) + QStringLiteral("E+") + FormatNumber(e, 0);
    }
    return FormatNumber(dValue, nDecimals);
}

namespace {

TextExtent Measure(const CCanvas& canvas, const QString& text)
{
    const QSize size = canvas.GetTextExtent(text);
    return {size.width(), size.height()};
}

constexpr int kOverlayPenWidth = 2;
// The legend's sample of the line, left of its text.
constexpr int kLegendSample = 14;
constexpr int kLegendGap = 4;

}  // namespace

// The overlay as a polyline: through every point while the points fit the
// plot's pixel columns, else through each column's top value. Values above
// the y maximum run along the plot's top edge.
void DrawOverlayLine(CCanvas& canvas, const ChartLayout& layout, double dPoints, double dYMax,
                     const ChartOverlay& overlay, int nPenWidth)
{
    const auto clamped = [&](ChartPixel p) {
        p.y = std::max(p.y, layout.m_nTop);
        return p;
    };
    canvas.SelectPen(CPen{overlay.color, nPenWidth});
    const int nPoints = TruncToInt(dPoints);
    const int nColumns = layout.m_nPlotWidth;
    if (nPoints - 1 <= nColumns || nColumns <= 0) {
        for (int i = 0; i < nPoints; ++i) {
            const ChartPixel p = clamped(DataPoint(layout, i, dPoints, overlay.peak(i, i), dYMax));
            if (i == 0)
                canvas.MoveTo(p.x, p.y);
            else
                canvas.LineTo(p.x, p.y);
        }
        return;
    }
    // Column k holds the points i with k <= i * PW / (n - 1) < k + 1.
    const int64_t last = nPoints - 1;
    for (int k = 0; k <= nColumns; ++k) {
        const int64_t first = (k * last + nColumns - 1) / nColumns;
        const int64_t end = std::min<int64_t>(((k + 1) * last + nColumns - 1) / nColumns, nPoints);
        if (first >= end)
            continue;
        const double v = overlay.peak(static_cast<int>(first), static_cast<int>(end - 1));
        ChartPixel p = clamped(DataPoint(layout, 0, 2, v, dYMax));
        p.x = layout.m_nLeft + k;
        if (k == 0)
            canvas.MoveTo(p.x, p.y);
        else
            canvas.LineTo(p.x, p.y);
    }
}

namespace {

// The legend: a short sample of the line, then its text, right-aligned to
// the plot in the margin above it.
void DrawOverlayLegend(CCanvas& canvas, const ChartLayout& layout, const ChartOverlay& overlay)
{
    const TextExtent e = Measure(canvas, overlay.legend);
    const int x = layout.m_nRight - e.cx;
    const int y = std::max(0, (layout.m_nTop - e.cy) / 2);
    canvas.SetTextColor(overlay.color);
    canvas.TextOut(x, y, overlay.legend);
    canvas.SelectPen(CPen{overlay.color, kOverlayPenWidth});
    canvas.MoveTo(x - kLegendGap - kLegendSample, y + e.cy / 2);
    canvas.LineTo(x - kLegendGap, y + e.cy / 2);
}

}  // namespace

ChartLayout DrawLineChartFrame(CCanvas& canvas, COLORREF background, COLORREF grid, COLORREF text, double dPoints,
                               const QString& yTitle, int nYTitleSize, const QString& xTitle, int nXTitleSize,
                               int nTickSize, double dXMax, double dYMax)
{
    // Canvas: the whole area in the background colour; every text cell is
    // filled with it too.
    canvas.SetBkColor(background);
    canvas.SetBkMode(BkMode::Opaque);
    canvas.SelectPen(CPen{background, 1});
    canvas.SelectBrush(CBrush{background});
    canvas.Rectangle(0, 0, canvas.Width() - 1, canvas.Height() - 1);
    canvas.SetTextColor(text);

    const CPointFont xTitleFont{nXTitleSize, false, 0};
    const CPointFont yTitleFont{nYTitleSize, false, 900};
    const CPointFont tickFont{nTickSize, false, 0};

    // Everything the layout depends on is measured first; the drawing below
    // then goes in painting order (later steps over earlier ones).
    ChartMetrics metrics;
    metrics.nWidth = canvas.Width();
    metrics.nHeight = canvas.Height();
    const CPointFont defaultFont = canvas.SelectFont(xTitleFont);
    metrics.xTitle = Measure(canvas, xTitle);
    canvas.SelectFont(yTitleFont);
    metrics.yTitle = Measure(canvas, yTitle);
    canvas.SelectFont(tickFont);
    // Room for the y labels: a scientific label's shape against the widest
    // plain label, the y maximum itself.
    metrics.reserved = ChooseReservedExtent(Measure(canvas, QStringLiteral("1.3E+3")),
                                            Measure(canvas, FormatNumber(dYMax, 0)));
    const ChartLayout layout = ComputeChartLayout(metrics);

    // The axis titles: x centred at the bottom, y turned to read upward.
    canvas.SelectFont(xTitleFont);
    canvas.TextOut(layout.xTitleAt.x, layout.xTitleAt.y, xTitle);
    canvas.SelectFont(yTitleFont);
    canvas.TextOut(layout.yTitleAt.x, layout.yTitleAt.y, yTitle);

    // Tick labels: x labels centred under their positions, y labels left of
    // the plot, centred on their rows.
    canvas.SelectFont(tickFont);
    // Long labels (large targets) that would run together are left out.
    std::vector<QString> xLabels;
    std::vector<std::pair<int, int>> xSpans;
    for (const ChartTick& tick : XTicks(dPoints, dXMax)) {
        xLabels.push_back(FormatTickLabel(tick.dValue, tick.nDecimals));
        const int cx = Measure(canvas, xLabels.back()).cx;
        xSpans.emplace_back(XTickLeft(layout, tick.dFraction, cx), cx);
    }
    // Apart by at least a space's width, so no two read as one.
    const std::vector<bool> xDrawn = XLabelsDrawn(xSpans, Measure(canvas, QStringLiteral(" ")).cx);
    for (size_t i = 0; i < xLabels.size(); ++i)
        if (xDrawn[i])
            canvas.TextOut(xSpans[i].first, layout.m_nXLabelTop, xLabels[i]);
    for (const ChartTick& tick : YTicks(dYMax)) {
        const QString label = FormatTickLabel(tick.dValue, tick.nDecimals);
        const ChartPixel at = YTickAt(layout, tick.dFraction, Measure(canvas, label));
        canvas.TextOut(at.x, at.y, label);
    }
    canvas.SelectFont(defaultFont);

    // The grid: columns top to bottom, then the eleven rows.
    canvas.SelectPen(CPen{grid, 1});
    for (const int x : GridColumns(layout, dPoints)) {
        canvas.MoveTo(x, layout.m_nTop);
        canvas.LineTo(x, layout.m_nBottom);
    }
    for (const int y : GridRows(layout)) {
        canvas.MoveTo(layout.m_nLeft, y);
        canvas.LineTo(layout.m_nRight, y);
    }

    return layout;
}

void DrawLineChart(CPaintTarget& frame, COLORREF background, COLORREF grid, COLORREF line, COLORREF text,
                   double dPoints, const double* pValues, const QString& yTitle, int nYTitleSize,
                   const QString& xTitle, int nXTitleSize, int nTickSize, double dXMax, double dYMax)
{
    DrawLineChart(frame, background, grid, line, text, dPoints, pValues, pValues ? TruncToInt(dPoints) : 0, yTitle,
                  nYTitleSize, xTitle, nXTitleSize, nTickSize, dXMax, dYMax);
}

void DrawLineChart(CPaintTarget& frame, COLORREF background, COLORREF grid, COLORREF line, COLORREF text,
                   double dPoints, const double* pValues, int nValues, const QString& yTitle, int nYTitleSize,
                   const QString& xTitle, int nXTitleSize, int nTickSize, double dXMax, double dYMax,
                   const ChartOverlay* pOverlay)
{
    const QSize client = frame.GetClientSize();
    if (client.width() <= 0 || client.height() <= 0)
        return;

    CCanvas canvas(frame);
    const ChartLayout layout = DrawLineChartFrame(canvas, background, grid, text, dPoints, yTitle, nYTitleSize, xTitle,
                                                  nXTitleSize, nTickSize, dXMax, dYMax);
    const CPointFont tickFont{nTickSize, false, 0};
    const CPointFont defaultFont;

    // The data line, from each corner to the next; none for fewer than two
    // points.
    const std::vector<ChartPixel> corners =
        pValues ? DataLineCorners(layout, dPoints, pValues, nValues, dYMax) : std::vector<ChartPixel>();
    if (!corners.empty()) {
        canvas.SelectPen(CPen{line, 8});
        canvas.MoveTo(corners.front().x, corners.front().y);
        for (std::size_t i = 1; i < corners.size(); ++i)
            canvas.LineTo(corners[i].x, corners[i].y);
    }

    // The overlay goes over everything else, its legend in the tick font.
    if (pOverlay && pValues && pOverlay->peak) {
        if (dPoints - 2 >= 0)
            DrawOverlayLine(canvas, layout, dPoints, dYMax, *pOverlay, kOverlayPenWidth);
        canvas.SelectFont(tickFont);
        DrawOverlayLegend(canvas, layout, *pOverlay);
        canvas.SelectFont(defaultFont);
    }

    canvas.CopyTo(frame);
}
