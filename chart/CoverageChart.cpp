#include "CoverageChart.h"

#include "LineChart.h"

void DrawEmptyCoverageChart(CPaintTarget& frame)
{
    DrawLineChart(frame, kChartBackground, kChartGrid, kChartLine, kChartText, 0, nullptr, QString(), 10, QString(),
                  10, 8, -1, 0);
}

void DrawCoverageChart(CPaintTarget& frame, double dTargetCoverage, const HistogramCopier& copy)
{
    CoverageSeries series;
    if (!CopyCoverageSeries(dTargetCoverage, copy, series)) {
        DrawEmptyCoverageChart(frame);
        return;
    }
    DrawLineChart(frame, kChartBackground, kChartGrid, kChartLine, kChartText, series.m_dPoints,
                  series.m_pValues.get(), series.m_nValues, QStringLiteral("Coverage Count"), 10, QStringLiteral("Coverage"), 10, 8,
                  series.m_dPoints - 1, series.m_dYMax);
}
