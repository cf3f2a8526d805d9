/*
 * Holds the bins in successive records, each growth publishing a copy twice as large. A reader
 * loads the current pointer once and takes size and bins from that one record, so growth in
 * between cannot mismatch them.
 */
#include "DepthHistogram.h"

#include <algorithm>

const CDepthHistogram::Record* CDepthHistogram::Publish(int nSize)
{
    auto pRec = std::make_unique<Record>();
    pRec->nSize = nSize;
    pRec->pBins = std::make_unique<std::atomic<int>[]>(static_cast<size_t>(nSize));
    const Record* pOld = m_pCurrent.load(std::memory_order_relaxed);
    // Growing from 2 to 4 bins copies bins 0 and 1 and zeroes 2 and 3.
    const int nCopy = pOld ? std::min(pOld->nSize, nSize) : 0;
    for (int d = 0; d < nSize; ++d)
        pRec->pBins[d].store(d < nCopy ? pOld->pBins[d].load(std::memory_order_relaxed) : 0,
                             std::memory_order_relaxed);
    m_records.push_back(std::move(pRec));
    const Record* pNew = m_records.back().get();
    // Release: a reader that sees the new record also sees its filled bins.
    m_pCurrent.store(pNew, std::memory_order_release);
    return pNew;
}

void CDepthHistogram::Reset(int nPositions)
{
    // Cleared before the records are freed, or Publish would copy from a freed one.
    m_pCurrent.store(nullptr, std::memory_order_relaxed);
    m_records.clear();
    // Two bins let the first move, from depth 0 to 1, go without growing.
    const Record* pRec = Publish(2);
    pRec->pBins[0].store(nPositions, std::memory_order_relaxed);
}

const CDepthHistogram::Record* CDepthHistogram::Grow()
{
    return Publish(2 * m_pCurrent.load(std::memory_order_relaxed)->nSize);
}

int CDepthHistogram::Size() const
{
    const Record* pRec = m_pCurrent.load(std::memory_order_acquire);
    return pRec ? pRec->nSize : 0;
}

int CDepthHistogram::Bin(int d) const
{
    const Record* pRec = m_pCurrent.load(std::memory_order_acquire);
    if (!pRec || d < 0 || d >= pRec->nSize)
        return 0;
    return pRec->pBins[d].load(std::memory_order_relaxed);
}

// A result above n tells the caller that higher bins were left out.
int CDepthHistogram::Copy(int* pOut, int n) const
{
    const Record* pRec = m_pCurrent.load(std::memory_order_acquire);
    const int nSize = pRec ? pRec->nSize : 0;
    for (int d = 0; d < n; ++d)
        pOut[d] = d < nSize ? pRec->pBins[d].load(std::memory_order_relaxed) : 0;
    return nSize;
}
