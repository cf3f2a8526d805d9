#pragma once

#include "ChartLayout.h"
#include "ColorRef.h"
#include "HistogramCopy.h"
#include "Picture.h"

#include <functional>
#include <string>

// The line chart as a picture (Picture.h), without a canvas: the window's
// LineChart draws it, the module hands it to the page, so the layout, the
// labels and their thinning, the grid, the data line and the expected curve
// follow one set of rules in both editions. Texts are measured through the
// edition's own TextMeasure.

/// The coverage chart's colours, the same with and without data.
inline constexpr COLORREF kChartBackground = RGB(0, 32, 0);
inline constexpr COLORREF kChartGrid = RGB(0, 255, 0);
inline constexpr COLORREF kChartLine = RGB(255, 255, 0);
inline constexpr COLORREF kChartText = RGB(255, 0, 0);

/// The data line's width, and the width of an overlay's line and legend sample.
inline constexpr int kChartLineWidth = 8;
inline constexpr int kOverlayPenWidth = 2;

/// \brief The text of one tick label: \p dValue with \p nDecimals decimals
/// below 1000, else a one-decimal mantissa and the exponent ("1.3E+3";
/// the mantissa is cut, so 1080 reads "1.0E+3").
std::string TickLabelText(double dValue, int nDecimals);

/// \brief A second, thin line over a chart's data, with a one-line legend
/// in the chart's top-right corner.
struct ChartOverlay
{
    COLORREF color = RGB(255, 255, 255);
    /// The greatest value among points nFirst..nLast (inclusive): where more
    /// points than pixel columns fall in one column, the column shows their top.
    std::function<double(int nFirst, int nLast)> peak;
    std::string legend;
};

/// \brief A line chart's colours, titles and font sizes (points).
struct LineChartStyle
{
    COLORREF background = kChartBackground;
    COLORREF grid = kChartGrid;
    COLORREF line = kChartLine;
    COLORREF text = kChartText;
    std::string yTitle;
    int nYTitleSize = 10;
    std::string xTitle;
    int nXTitleSize = 10;
    int nTickSize = 8;
};

/// \brief The coverage chart's style: "Coverage Count" up, "Coverage" along.
LineChartStyle CoverageChartStyle();

/// \brief A W x H line chart without its data, appended to \p picture: the
/// ground, the x title at the bottom, the y title turned to read upward at
/// the left, the tick labels (x labels that would run together left out, see
/// XLabelsDrawn) and the 1-pixel grid. The x axis runs over point indices
/// 0 .. dPoints - 1: one label per point up to 11 points, else eleven labels
/// at tenths of \p dXMax; the y axis from 0 to \p dYMax in tenths. Returns
/// the layout the data is drawn in.
ChartLayout AppendLineChartFrame(Picture& picture, int W, int H, const LineChartStyle& style, double dPoints,
                                 double dXMax, double dYMax, const TextMeasure& measure);

/// \brief An overlay's line (not its legend) over a chart of \p layout: through
/// every point while the points fit the plot's pixel columns, else through
/// each column's top value; values above the y maximum run along the plot's
/// top edge.
PictureLine OverlayLine(const ChartLayout& layout, double dPoints, double dYMax, const ChartOverlay& overlay,
                        int nPenWidth);

/// \brief The whole line chart: the frame, then the data as a line of
/// kChartLineWidth through DataLineCorners (none without \p pValues or for
/// fewer than two points), then, with \p pOverlay and data, its line and
/// legend over everything. \p pValues holds nValues values; points from
/// there on are 0. Empty for a chart without area.
Picture LineChartPicture(int W, int H, const LineChartStyle& style, double dPoints, const double* pValues,
                         int nValues, double dXMax, double dYMax, const ChartOverlay* pOverlay,
                         const TextMeasure& measure);

struct ExpectedDepths;

/// \brief The coverage distribution of a W x H chart: how many genome
/// positions have each depth from 0 to 2 x \p dTargetCoverage, read afresh
/// through \p copy, the y axis reaching 1.2 x the largest of those counts;
/// with \p pExpected the run model's expected depths over it. When that many
/// points cannot be held, the chart before a run instead.
Picture CoverageChartPicture(int W, int H, double dTargetCoverage, const HistogramCopier& copy,
                             const ExpectedDepths* pExpected, const TextMeasure& measure);

/// \brief The chart before a run: the grid's rows and eleven y labels of
/// 0.00, no columns, no x labels, no line, empty titles.
Picture EmptyCoverageChartPicture(int W, int H, const TextMeasure& measure);
