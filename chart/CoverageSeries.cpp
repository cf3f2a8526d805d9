#include "CoverageSeries.h"

#include <climits>
#include <new>

bool CopyCoverageSeries(double dTarget, const HistogramCopier& copy, CoverageSeries& out)
{
    out = CoverageSeries{};
    const double n = 2 * dTarget + 1;
    // The target comes from a free-text field: 2 x target + 1 may pass the
    // int range, and the allocation may fail; either way there is no series.
    if (!(n >= 1 && n <= INT_MAX))
        return false;
    const int nPoints = static_cast<int>(n);
    std::unique_ptr<double[]> pValues(new (std::nothrow) double[static_cast<std::size_t>(nPoints)]);
    std::unique_ptr<int[]> pBins(new (std::nothrow) int[static_cast<std::size_t>(nPoints)]);
    if (!pValues || !pBins)
        return false;

    const int nHistSize = copy(pBins.get(), nPoints);
    double largest = 0;
    for (int i = 0; i < nPoints; ++i) {
        const double v = i < nHistSize ? static_cast<double>(pBins[i]) : 0.0;
        if (v > largest)
            largest = v;
        pValues[i] = v;
    }
    out.m_dPoints = n;
    out.m_pValues = std::move(pValues);
    out.m_dYMax = largest * 1.2;
    return true;
}
