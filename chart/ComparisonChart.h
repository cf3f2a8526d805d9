#pragma once

#include "ComparisonPicture.h"

#include <vector>

class CPaintTarget;

/// \brief The comparison chart (AppendComparisonChart) of \p frame's client
/// size, drawn into \p frame and handed over in one step. Keeps no state:
/// any thread.
void DrawComparisonChart(CPaintTarget& frame, double dPoints, double dXMax, double dYMax,
                         const std::vector<ComparisonSeries>& series);
