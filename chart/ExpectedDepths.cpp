#include "ExpectedDepths.h"

#include "CoverageModel.h"
#include "FormatNumber.h"

#include <algorithm>
#include <climits>
#include <cmath>

double ExpectedPeak(const ExpectedDepths& expected, int nFirst, int nLast)
{
    const double mode = std::floor(std::max(0.0, expected.dMeanDepth));
    const int d = mode < nFirst ? nFirst : (mode > nLast ? nLast : static_cast<int>(mode));
    return expected.nGenomeLength * PoissonProbability(d, expected.dMeanDepth);
}

QString ExpectedDepthsLegend(double dMeanDepth)
{
    return QStringLiteral("Expected (Poisson, c = ") + FormatNumber(dMeanDepth, 2) + QStringLiteral(")");
}

ChartOverlay ExpectedDepthsOverlay(const ExpectedDepths& expected)
{
    ChartOverlay overlay;
    overlay.color = kChartExpected;
    overlay.peak = [expected](int nFirst, int nLast) { return ExpectedPeak(expected, nFirst, nLast); };
    overlay.legend = ExpectedDepthsLegend(expected.dMeanDepth);
    return overlay;
}
