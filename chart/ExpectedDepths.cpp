/*
 * Packs a Poisson depth model into a chart overlay: a colour, a legend and a function giving the
 * expected peak of any bin.
 */
#include "ExpectedDepths.h"

#include "CoverageModel.h"
#include "FigureText.h"

#include <algorithm>
#include <climits>
#include <cmath>

double ExpectedPeak(const ExpectedDepths& expected, int nFirst, int nLast)
{
    const double mode = std::floor(std::max(0.0, expected.dMeanDepth));
    // Bins 10..20 with mean 25.7 give 20; the cast runs only for a mode inside the range.
    const int d = mode < nFirst ? nFirst : (mode > nLast ? nLast : static_cast<int>(mode));
    return expected.nGenomeLength * PoissonProbability(d, expected.dMeanDepth);
}

std::string ExpectedDepthsLegend(double dMeanDepth)
{
    return "Expected (Poisson, c = " + FigureText(dMeanDepth, 2) + ")";
}

ChartOverlay ExpectedDepthsOverlay(const ExpectedDepths& expected)
{
    ChartOverlay overlay;
    overlay.color = kChartExpected;
    // Captures the model by value, so the overlay outlives the caller's copy.
    overlay.peak = [expected](int nFirst, int nLast) { return ExpectedPeak(expected, nFirst, nLast); };
    overlay.legend = ExpectedDepthsLegend(expected.dMeanDepth);
    return overlay;
}
