#pragma once

#include "Color.h"
#include "CoverageChart.h"
#include "ExpectedDepths.h"

#include <QString>

#include <optional>
#include <vector>

class CPaintTarget;

/// \brief One run on the comparison chart.
struct ComparisonSeries
{
    COLORREF color = kChartLine;
    /// Positions per depth from 0; points beyond the values are 0.
    std::vector<double> values;
    QString legend;
    /// Set: the run model's expected depths for this run, a thin line in
    /// the run's colour.
    std::optional<ExpectedDepths> expected;
};

/// \brief Several coverage distributions on one chart, drawn into \p frame
/// and handed over in one step.
///
/// The coverage chart's ground, grid, titles and axes (depths 0 ..
/// \p dPoints - 1, labelled up to \p dXMax; counts 0 .. \p dYMax), then each
/// series as a 3-pixel line in its colour, in order, then its expected
/// curve if it has one, and in the plot's top-right corner a legend line
/// per series (a sample of its line, its text). Keeps no state: any thread.
void DrawComparisonChart(CPaintTarget& frame, double dPoints, double dXMax, double dYMax,
                         const std::vector<ComparisonSeries>& series);

/// The width of a compared run's line, and the top-left legend's geometry.
inline constexpr int kComparisonPenWidth = 3;
inline constexpr int kComparisonLegendSample = 14;
inline constexpr int kComparisonLegendGap = 4;
