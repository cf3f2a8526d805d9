#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

// Copying the depth histogram while the sequencing thread may be growing it.
// Header-only like the rest of model/, so the report and the chart share the
// one loop without the chart linking the report.

/// \brief Copies bins 0..n-1 of the current depth histogram into pOut (0 for
/// bins at or beyond its size) and returns that size. The sequencing thread
/// may grow the histogram meanwhile; the copier must read only an array that
/// stays valid (the sequencer's published histogram record does).
using HistogramCopier = std::function<int(int* pOut, int n)>;

/// \brief Copies the histogram's bins into \p bins, asking first for
/// \p nFirst bins and at most ever for \p nMost: while the histogram holds
/// more bins than were asked for (it may also grow between two copies), asks
/// again for them all, or at least twice as many, up to \p nMost.
///
/// Leaves in \p bins the bins the last copy both asked for and was told the
/// histogram has: min(size, asked), whatever the copier wrote past its size.
/// False, with \p bins empty, when memory for a copy is not available.
inline bool CopyHistogramUntilComplete(const HistogramCopier& copy, int nFirst, int nMost, std::vector<int>& bins)
{
    bins.clear();
    int nAsked = std::clamp(nFirst, 1, std::max(nMost, 1));
    int nSize = 0;
    try {
        for (;;) {
            bins.assign(static_cast<std::size_t>(nAsked), 0);
            nSize = copy(bins.data(), nAsked);
            if (nSize <= nAsked || nAsked >= nMost)
                break;
            const int64_t nNext = std::max<int64_t>(nSize, 2 * static_cast<int64_t>(nAsked));
            nAsked = static_cast<int>(std::min<int64_t>(nMost, nNext));
        }
    } catch (const std::bad_alloc&) {
        bins = std::vector<int>();
        return false;
    }
    bins.resize(static_cast<std::size_t>(std::clamp(nSize, 0, nAsked)));
    return true;
}
