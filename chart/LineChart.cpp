#include "LineChart.h"

#include "Canvas.h"
#include "ChartLayout.h"
#include "DataLine.h"
#include "FormatNumber.h"
#include "PaintTarget.h"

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

}  // namespace

void DrawLineChart(CPaintTarget& frame, COLORREF background, COLORREF grid, COLORREF line, COLORREF text,
                   double dPoints, const double* pValues, const QString& yTitle, int nYTitleSize,
                   const QString& xTitle, int nXTitleSize, int nTickSize, double dXMax, double dYMax)
{
    DrawLineChart(frame, background, grid, line, text, dPoints, pValues, pValues ? TruncToInt(dPoints) : 0, yTitle,
                  nYTitleSize, xTitle, nXTitleSize, nTickSize, dXMax, dYMax);
}

void DrawLineChart(CPaintTarget& frame, COLORREF background, COLORREF grid, COLORREF line, COLORREF text,
                   double dPoints, const double* pValues, int nValues, const QString& yTitle, int nYTitleSize,
                   const QString& xTitle, int nXTitleSize, int nTickSize, double dXMax, double dYMax)
{
    const QSize client = frame.GetClientSize();
    if (client.width() <= 0 || client.height() <= 0)
        return;

    // Canvas: the whole area in the background colour; every text cell is
    // filled with it too.
    CCanvas canvas(client);
    canvas.SetBkColor(background);
    canvas.SetBkMode(BkMode::Opaque);
    canvas.SelectPen(CPen{background, 1});
    canvas.SelectBrush(CBrush{background});
    canvas.Rectangle(0, 0, client.width() - 1, client.height() - 1);
    canvas.SetTextColor(text);

    const CPointFont xTitleFont{nXTitleSize, false, 0};
    const CPointFont yTitleFont{nYTitleSize, false, 900};
    const CPointFont tickFont{nTickSize, false, 0};

    // Everything the layout depends on is measured first; the drawing below
    // then goes in painting order (later steps over earlier ones).
    ChartMetrics metrics;
    metrics.nWidth = client.width();
    metrics.nHeight = client.height();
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
    for (const ChartTick& tick : XTicks(dPoints, dXMax)) {
        const QString label = FormatTickLabel(tick.dValue, tick.nDecimals);
        canvas.TextOut(XTickLeft(layout, tick.dFraction, Measure(canvas, label).cx), layout.m_nXLabelTop, label);
    }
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

    canvas.CopyTo(frame);
}
