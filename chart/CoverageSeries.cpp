#include "CoverageSeries.h"

#include <algorithm>
#include <climits>
#include <new>

namespace {

// Bins asked for first; a histogram deeper than this is asked for again
// whole (it has one bin per depth, so a few thousand at most in practice).
constexpr int kFirstCopy = 1024;

}  // namespace

bool CopyCoverageSeries(double dTarget, const HistogramCopier& copy, CoverageSeries& out)
{
    out = CoverageSeries{};
    const double n = 2 * dTarget + 1;
    // The target comes from a free-text field: 2 x target + 1 may pass the
    // int range; then there is no series.
    if (!(n >= 1 && n <= INT_MAX))
        return false;
    const int nPoints = static_cast<int>(n);

    // Only the histogram's own bins are copied: the copier pads with zeros
    // up to what it is asked for, so asking for all 2 x target + 1 points
    // would cost in proportion to the target on every drawing.
    std::unique_ptr<int[]> pBins;
    int nAsked = std::min(nPoints, kFirstCopy);
    int nHistSize = 0;
    for (;;) {
        pBins.reset(new (std::nothrow) int[static_cast<std::size_t>(nAsked)]);
        if (!pBins)
            return false;
        nHistSize = copy(pBins.get(), nAsked);
        // The histogram may have grown past the buffer (also between two
        // copies): ask again for all of it, up to the points shown.
        if (nHistSize <= nAsked || nAsked == nPoints)
            break;
        nAsked = std::min(nPoints, std::max(nHistSize, 2 * nAsked));
    }
    const int nValues = std::clamp(nHistSize, 0, nAsked);
    std::unique_ptr<double[]> pValues(new (std::nothrow) double[static_cast<std::size_t>(std::max(nValues, 1))]);
    if (!pValues)
        return false;

    double largest = 0;
    for (int i = 0; i < nValues; ++i) {
        const double v = static_cast<double>(pBins[i]);
        if (v > largest)
            largest = v;
        pValues[i] = v;
    }
    out.m_dPoints = n;
    out.m_nValues = nValues;
    out.m_pValues = std::move(pValues);
    out.m_dYMax = largest * 1.2;
    return true;
}
