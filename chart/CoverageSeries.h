#pragma once

#include "HistogramCopy.h"

#include <memory>

/// \brief The chart's data for one drawing: the depth histogram's bins 0 to
/// 2 x target, as doubles, and the y maximum that leaves a fifth of head room.
///
/// Only the bins the histogram has are held: every point from m_nValues on
/// is 0. The histogram reaches the greatest depth of any position, which is
/// far below 2 x target for most of a run, so what a drawing copies does not
/// grow with the target.
struct CoverageSeries
{
    double m_dPoints = 0.0;                 // n = 2 x target + 1
    int m_nValues = 0;                      // values held, at most int(n)
    std::unique_ptr<double[]> m_pValues;    // m_nValues values: bin i
    double m_dYMax = 0.0;                   // 1.2 x the largest shown value
};

/// \brief Fills \p out with bins 0..2 x dTarget of the histogram that \p copy
/// gives. Returns false, leaving \p out empty and without calling \p copy,
/// when the series cannot be held: fewer than one point, more points than an
/// int counts, or memory for them not available.
bool CopyCoverageSeries(double dTarget, const HistogramCopier& copy, CoverageSeries& out);
