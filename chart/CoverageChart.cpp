#include "CoverageChart.h"

#include "ExpectedDepths.h"
#include "LineChart.h"

#include <optional>

void DrawEmptyCoverageChart(CPaintTarget& frame)
{
    DrawLineChart(frame, kChartBackground, kChartGrid, kChartLine, kChartText, 0, nullptr, QString(), 10, QString(),
                  10, 8, -1, 0);
}

void DrawCoverageChart(CPaintTarget& frame, double dTargetCoverage, const HistogramCopier& copy,
                       const ExpectedDepths* pExpected)
{
    CoverageSeries series;
    if (!CopyCoverageSeries(dTargetCoverage, copy, series)) {
        DrawEmptyCoverageChart(frame);
        return;
    }
    // Off, no overlay is passed at all: the chart is drawn as it always was.
    std::optional<ChartOverlay> overlay;
    if (pExpected)
        overlay = ExpectedDepthsOverlay(*pExpected);
    DrawLineChart(frame, kChartBackground, kChartGrid, kChartLine, kChartText, series.m_dPoints,
                  series.m_pValues.get(), series.m_nValues, QStringLiteral("Coverage Count"), 10,
                  QStringLiteral("Coverage"), 10, 8, series.m_dPoints - 1, series.m_dYMax,
                  overlay ? &*overlay : nullptr);
}
