#pragma once

#include "Color.h"
#include "CoverageSeries.h"

struct ExpectedDepths;

class CPaintTarget;

/// The chart's colours, the same with and without data.
inline constexpr COLORREF kChartBackground = RGB(0, 32, 0);
inline constexpr COLORREF kChartGrid = RGB(0, 255, 0);
inline constexpr COLORREF kChartLine = RGB(255, 255, 0);
inline constexpr COLORREF kChartText = RGB(255, 0, 0);

/// \brief The chart before a run: the grid's rows and eleven y labels of
/// 0.00, no columns, no x labels, no line, empty titles.
void DrawEmptyCoverageChart(CPaintTarget& frame);

/// \brief The coverage distribution: how many genome positions have each
/// depth from 0 to 2 x \p dTargetCoverage, read afresh through \p copy, the
/// y axis reaching 1.2 x the largest of those counts. When that many points
/// cannot be held, the empty chart is drawn instead. With \p pExpected, the
/// run model's expected depths are drawn over it as a thin line with a legend;
/// without, the chart is exactly as it always was.
void DrawCoverageChart(CPaintTarget& frame, double dTargetCoverage, const HistogramCopier& copy,
                       const ExpectedDepths* pExpected = nullptr);
