#pragma once

#include "ChartLayout.h"

#include <vector>

/// \brief The corners of the chart's data line, in drawing order: a line is
/// drawn from the first to each next one.
///
/// The series has int(dPoints) points; point i has the value pValues[i]
/// below nValues and 0 from there on. While the points fit the plot's pixel
/// columns (no more points than the plot is pixels wide) every point is a
/// corner, exactly where DataPoint puts it. Beyond that, the consecutive
/// points that fall in one pixel column collapse to that column's first,
/// highest, lowest and last positions, and the zero points after nValues to
/// the two ends of one flat stretch, so the cost follows nValues and the
/// plot's width, not dPoints. Fewer than two points give no corner.
std::vector<ChartPixel> DataLineCorners(const ChartLayout& layout, double dPoints, const double* pValues,
                                        int nValues, double dYMax);
