#pragma once

#include "ChartPicture.h"
#include "ColorRef.h"

#include <string>

/// The expected curve's colour: apart from the yellow data, the green grid
/// and the red texts.
inline constexpr COLORREF kChartExpected = RGB(0, 176, 255);

/// \brief What the run model expects the chart to show: G positions whose
/// depth is Poisson with mean c.
struct ExpectedDepths
{
    int nGenomeLength = 0;
    double dMeanDepth = 0.0;
};

/// \brief Positions expected at the depth among nFirst..nLast that has the
/// most: G P(depth = d | c) at the mode when it lies in the range, else at
/// the range's end nearer to it (the Poisson law has one peak).
double ExpectedPeak(const ExpectedDepths& expected, int nFirst, int nLast);

/// \brief The legend line: "Expected (Poisson, c = 4.98)".
std::string ExpectedDepthsLegend(double dMeanDepth);

/// \brief The chart overlay that draws G P(depth = d | c) over the chart's bins.
ChartOverlay ExpectedDepthsOverlay(const ExpectedDepths& expected);
