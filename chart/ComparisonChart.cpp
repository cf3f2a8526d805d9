#include "ComparisonChart.h"

#include "Canvas.h"
#include "ChartLayout.h"
#include "CoverageChart.h"
#include "DataLine.h"
#include "LineChart.h"
#include "PaintTarget.h"

#include <algorithm>

void DrawComparisonChart(CPaintTarget& frame, double dPoints, double dXMax, double dYMax,
                         const std::vector<ComparisonSeries>& series)
{
    const QSize client = frame.GetClientSize();
    if (client.width() <= 0 || client.height() <= 0)
        return;
    CCanvas canvas(client);
    // The titles, labels and grid of the coverage chart.
    const ChartLayout layout =
        DrawLineChartFrame(canvas, kChartBackground, kChartGrid, kChartText, dPoints, QStringLiteral("Coverage Count"),
                           10, QStringLiteral("Coverage"), 10, 8, dXMax, dYMax);

    // Each run's line in its colour, the first drawn first (later ones over it).
    for (const ComparisonSeries& s : series) {
        const int nValues = static_cast<int>(std::min<size_t>(s.values.size(), static_cast<size_t>(TruncToInt(dPoints))));
        const std::vector<ChartPixel> corners = DataLineCorners(layout, dPoints, s.values.data(), nValues, dYMax);
        if (corners.empty())
            continue;
        canvas.SelectPen(CPen{s.color, kComparisonPenWidth});
        canvas.MoveTo(corners.front().x, corners.front().y);
        for (size_t i = 1; i < corners.size(); ++i)
            canvas.LineTo(corners[i].x, corners[i].y);
    }
    // The expected curves over all the lines, thin, in each run's colour.
    if (dPoints - 2 >= 0)
        for (const ComparisonSeries& s : series)
            if (s.expected) {
                ChartOverlay overlay = ExpectedDepthsOverlay(*s.expected);
                overlay.color = s.color;
                DrawOverlayLine(canvas, layout, dPoints, dYMax, overlay, 1);
            }

    // The legend: one line per run down the plot's top-right corner, its
    // text right-aligned to the plot, a sample of its line before it.
    canvas.SelectFont(CPointFont{8, false, 0});
    canvas.SetBkColor(kChartBackground);
    canvas.SetBkMode(BkMode::Opaque);
    int y = layout.m_nTop + 2;
    for (const ComparisonSeries& s : series) {
        const QSize e = canvas.GetTextExtent(s.legend);
        const int x = layout.m_nRight - 2 - e.width();
        canvas.SetTextColor(s.color);
        canvas.TextOut(x, y, s.legend);
        canvas.SelectPen(CPen{s.color, kComparisonPenWidth});
        canvas.MoveTo(x - kComparisonLegendGap - kComparisonLegendSample, y + e.height() / 2);
        canvas.LineTo(x - kComparisonLegendGap, y + e.height() / 2);
        y += e.height();
    }
    canvas.CopyTo(frame);
}
