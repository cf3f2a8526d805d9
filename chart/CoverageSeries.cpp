#include "CoverageSeries.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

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
    std::vector<int> bins;
    if (!CopyHistogramUntilComplete(copy, std::min(nPoints, kFirstCopy), nPoints, bins))
        return false;
    const int nValues = static_cast<int>(bins.size());
    std::unique_ptr<double[]> pValues(new (std::nothrow) double[static_cast<std::size_t>(std::max(nValues, 1))]);
    if (!pValues)
        return false;

    double largest = 0;
    for (int i = 0; i < nValues; ++i) {
        const double v = static_cast<double>(bins[static_cast<std::size_t>(i)]);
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
