#pragma once

#include "ChartPicture.h"
#include "ColorRef.h"
#include "ExpectedDepths.h"
#include "Picture.h"

#include <optional>
#include <string>
#include <vector>

// The runs comparison chart as a picture: several coverage distributions on
// the coverage chart's frame, each in its run's colour with a legend line.
// The window's DrawComparisonChart draws it, the module hands it to the page.

/// \brief One run on the comparison chart.
struct ComparisonSeries
{
    COLORREF color = kChartLine;
    /// Positions per depth from 0; points beyond the values are 0.
    std::vector<double> values;
    std::string legend;
    /// Set: the run model's expected depths for this run, a thin line in
    /// the run's colour.
    std::optional<ExpectedDepths> expected;
};

/// The width of a compared run's line, and the legend's sample of it.
inline constexpr int kComparisonPenWidth = 3;
inline constexpr int kComparisonLegendSample = 14;
inline constexpr int kComparisonLegendGap = 4;

/// \brief Several coverage distributions on one W x H chart, appended to
/// \p picture: the coverage chart's ground, grid, titles and axes (depths
/// 0 .. \p dPoints - 1, labelled up to \p dXMax; counts 0 .. \p dYMax), then
/// each series as a kComparisonPenWidth line in its colour, in order, then
/// the expected curves of those that have one (1 pixel, in the series'
/// colour), and down the plot's top-right corner a legend line per series:
/// its text in the tick font, right-aligned 2 pixels inside the plot, a
/// sample of its line before it. Nothing for a chart without area.
void AppendComparisonChart(Picture& picture, int W, int H, double dPoints, double dXMax, double dYMax,
                           const std::vector<ComparisonSeries>& series, const TextMeasure& measure);
