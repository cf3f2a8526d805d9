#pragma once

#include "CoverageSeries.h"

#include <vector>

/// A histogram copier over fixed bins that records how it was asked.
struct FixedHistogram
{
    std::vector<int> bins;
    int nCalls = 0;
    int nAsked = -1;

    HistogramCopier Copier()
    {
        return [this](int* pOut, int n) {
            ++nCalls;
            nAsked = n;
            for (int i = 0; i < n; ++i)
                pOut[i] = i < static_cast<int>(bins.size()) ? bins[static_cast<std::size_t>(i)] : 0;
            return static_cast<int>(bins.size());
        };
    }
};
