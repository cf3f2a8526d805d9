#pragma once

#include "Picture.h"

#include <utility>
#include <vector>

// Geometry of the coverage line chart, kept apart from the drawing so that
// every pixel position can be checked without a canvas. All arithmetic is
// done in double precision in the order the drawing needs it and truncated
// toward zero when it becomes a pixel coordinate.

/// \brief A pixel position in the chart's picture (y grows down).
using ChartPixel = PicturePoint;

/// \brief A measured text extent in pixels: width along the text, cell height.
using TextExtent = PictureExtent;

/// \brief The measurements the chart's layout depends on.
struct ChartMetrics
{
    int nWidth = 0;        // W: client width of the frame
    int nHeight = 0;       // H: client height of the frame
    TextExtent xTitle;     // the x-axis title; its height is hx
    TextExtent yTitle;     // the turned y-axis title: cx along the text, cy (hy) across it
    TextExtent reserved;   // room kept for the widest y label: wl x hl
};

/// \brief Plot rectangle and title positions of one chart drawing.
struct ChartLayout
{
    int m_nMargin = 0;       // t: the top margin
    int m_nTop = 0;          // T = 2t: top edge of the plot
    int m_nLeft = 0;         // L: left edge of the plot, past the y title and labels
    int m_nRight = 0;        // R: right edge of the plot
    int m_nBottom = 0;       // B: bottom edge of the plot, above the x labels and title
    int m_nPlotWidth = 0;    // PW = R - L
    int m_nPlotHeight = 0;   // PH = B - T
    int m_nXLabelTop = 0;    // top of every x tick label
    ChartPixel xTitleAt;     // top-left of the x title's cell
    ChartPixel yTitleAt;     // reference point of the turned y title; it reads upward from here
};

/// \brief One tick label of an axis: where along the axis (0 at the origin,
/// 1 at the far end), the value it shows and the decimals it shows it with.
struct ChartTick
{
    double dFraction = 0.0;
    double dValue = 0.0;
    int nDecimals = 0;
    bool operator==(const ChartTick&) const = default;
};

/// \brief Truncates toward zero like a C cast, but clamps values beyond the
/// int range (and maps NaN to 0) instead of leaving them undefined.
int TruncToInt(double d);

/// \brief The room kept left of the plot for the y labels: the extent of the
/// scientific sample text when it is strictly wider than the largest plain
/// label, else the extent of the largest plain label.
TextExtent ChooseReservedExtent(TextExtent scientific, TextExtent largest);

/// \brief Plot rectangle, label row and title positions for the given metrics.
ChartLayout ComputeChartLayout(const ChartMetrics& m);

/// \brief The x tick labels for a series of dPoints points whose right end
/// stands for dXMax: one per point (0 decimals) up to 11 points, else eleven
/// at tenths of the axis (1 decimal); none when dPoints - 1 is negative.
std::vector<ChartTick> XTicks(double dPoints, double dXMax);

/// \brief The eleven y tick labels, 0 to dYMax at tenths, 2 decimals.
std::vector<ChartTick> YTicks(double dYMax);

/// \brief Which of the x labels, given left to right as (left edge, width),
/// are drawn: all of them unless two would run together (less than
/// \p nMinGap pixels apart); then every k-th from the first, k the smallest
/// step that divides the labels' intervals evenly and keeps each drawn label
/// that gap from the next, so the first and the last are always drawn and
/// the labels left out fall at a regular step. Qt-free, like the rest of the
/// layout.
std::vector<bool> XLabelsDrawn(const std::vector<std::pair<int, int>>& spans, int nMinGap);

/// \brief Left edge of an x label of width cx centred on its axis fraction.
int XTickLeft(const ChartLayout& layout, double dFraction, int cx);

/// \brief Top-left of a y label of extent ext centred on its grid row, its
/// right edge 0.2 of its own width left of the plot.
ChartPixel YTickAt(const ChartLayout& layout, double dFraction, TextExtent ext);

/// \brief The x of every grid column: int(dPoints) - 1 intervals, at least 1
/// and at most 10; none when that count is negative.
std::vector<int> GridColumns(const ChartLayout& layout, double dPoints);

/// \brief The y of the eleven grid rows, top edge first.
std::vector<int> GridRows(const ChartLayout& layout);

/// \brief Where point i of a dPoints-point series with value dValue lies for
/// a y maximum dYMax; every point lies on the bottom edge when dYMax is 0.
ChartPixel DataPoint(const ChartLayout& layout, int i, double dPoints, double dValue, double dYMax);
