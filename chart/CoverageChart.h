#pragma once

#include "ChartPicture.h"
#include "CoverageSeries.h"

struct ExpectedDepths;

class CPaintTarget;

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
