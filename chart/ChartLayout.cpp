#include "ChartLayout.h"

#include <climits>
#include <cmath>

int TruncToInt(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (d <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(d);
}

TextExtent ChooseReservedExtent(TextExtent scientific, TextExtent largest)
{
    // Equal widths keep the largest label's own extent.
    return scientific.cx > largest.cx ? scientific : largest;
}

ChartLayout ComputeChartLayout(const ChartMetrics& m)
{
    const double W = m.nWidth;
    const double H = m.nHeight;
    const int hx = m.xTitle.cy;
    const int hy = m.yTitle.cy;
    const int wl = m.reserved.cx;
    const int hl = m.reserved.cy;

    ChartLayout l;
    l.m_nMargin = TruncToInt(0.05 * H);
    l.m_nLeft = TruncToInt(1.7 * wl + hy);
    l.m_nRight = m.nWidth - TruncToInt(0.07 * W);
    l.m_nTop = 2 * l.m_nMargin;
    l.m_nBottom = m.nHeight - 2 * hx - hl;
    l.m_nPlotWidth = l.m_nRight - l.m_nLeft;
    l.m_nPlotHeight = l.m_nBottom - l.m_nTop;
    l.m_nXLabelTop = m.nHeight - hx - 2 * hl;

    // The x title sits centred, half a title height above the bottom row.
    l.xTitleAt = {TruncToInt(0.5 * W - 0.5 * m.xTitle.cx), TruncToInt(H - 1.5 * hx)};
    // The y title's cell spans x = 0.75 hy .. 1.75 hy once turned; its text
    // runs upward from the reference point, centred on the chart's middle.
    l.yTitleAt = {TruncToInt(0.75 * hy), TruncToInt(0.5 * m.yTitle.cx + 0.5 * H)};
    return l;
}

std::vector<ChartTick> XTicks(double dPoints, double dXMax)
{
    std::vector<ChartTick> ticks;
    const double last = dPoints - 1;
    if (last <= 10) {
        // One label per point; a single point sits at the axis origin.
        for (int i = 0; i <= last; ++i)
            ticks.push_back({last == 0 ? 0.0 : i / last, static_cast<double>(i), 0});
    } else if (last > 10) {
        for (int k = 0; k <= 10; ++k) {
            const double f = k * 0.1;
            ticks.push_back({f, f * dXMax, 1});
        }
    }
    return ticks;
}

std::vector<ChartTick> YTicks(double dYMax)
{
    std::vector<ChartTick> ticks;
    for (int j = 0; j <= 10; ++j) {
        const double f = j * 0.1;
        ticks.push_back({f, f * dYMax, 2});
    }
    return ticks;
}

std::vector<bool> XLabelsDrawn(const std::vector<std::pair<int, int>>& spans, int nMinGap)
{
    const size_t n = spans.size();
    // A label covers left .. left + width - 1; two run together when fewer
    // than nMinGap pixels lie between them (a < b, left to right).
    const auto overlap = [&spans, nMinGap](size_t a, size_t b) {
        return spans[b].first < spans[a].first + spans[a].second + nMinGap;
    };
    if (n <= 2)
        return std::vector<bool>(n, true);
    // Every step-th label from the first: the smallest step that divides the
    // intervals evenly (so the last label is one of them) and keeps the
    // labels apart; every second, fifth or tenth of ten grid lines. At worst
    // only the first and the last remain.
    const size_t nIntervals = n - 1;
    for (size_t step = 1; step < nIntervals; ++step) {
        if (nIntervals % step != 0)
            continue;
        bool bApart = true;
        for (size_t i = step; i < n && bApart; i += step)
            bApart = !overlap(i - step, i);
        if (!bApart)
            continue;
        std::vector<bool> drawn(n, false);
        for (size_t i = 0; i < n; i += step)
            drawn[i] = true;
        return drawn;
    }
    std::vector<bool> drawn(n, false);
    drawn.front() = drawn.back() = true;
    return drawn;
}

int XTickLeft(const ChartLayout& layout, double dFraction, int cx)
{
    return TruncToInt(layout.m_nPlotWidth * dFraction + layout.m_nLeft - 0.5 * cx);
}

ChartPixel YTickAt(const ChartLayout& layout, double dFraction, TextExtent ext)
{
    return {TruncToInt(layout.m_nLeft - 1.2 * ext.cx),
            TruncToInt(layout.m_nBottom - layout.m_nPlotHeight * dFraction - 0.5 * ext.cy)};
}

std::vector<int> GridColumns(const ChartLayout& layout, double dPoints)
{
    int c = TruncToInt(dPoints);
    c = c == INT_MIN ? c : c - 1;
    if (c == 0)
        c = 1;
    else if (c > 10)
        c = 10;
    std::vector<int> xs;
    for (int k = 0; k <= c; ++k)
        xs.push_back(TruncToInt(layout.m_nPlotWidth * (static_cast<double>(k) / c)) + layout.m_nLeft);
    return xs;
}

std::vector<int> GridRows(const ChartLayout& layout)
{
    std::vector<int> ys;
    for (int k = 0; k <= 10; ++k)
        ys.push_back(TruncToInt(layout.m_nPlotHeight * (k * 0.1)) + layout.m_nTop);
    return ys;
}

ChartPixel DataPoint(const ChartLayout& layout, int i, double dPoints, double dValue, double dYMax)
{
    const int x = TruncToInt(layout.m_nPlotWidth * (i / (dPoints - 1)) + layout.m_nLeft);
    if (dYMax == 0)
        return {x, layout.m_nBottom};
    const double s = 1 / dYMax;
    return {x, layout.m_nBottom - TruncToInt(layout.m_nPlotHeight * (s * dValue))};
}
