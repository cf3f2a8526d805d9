#pragma once

#include <atomic>
#include <memory>
#include <vector>

/// \brief The depth histogram: bin d holds the number of genome positions of
/// depth d.
///
/// One thread writes (MoveUp); any thread may read (Copy, Bin) at the same
/// time without a lock. The bins live in one {array, size} record published
/// through an atomic pointer; growth publishes a larger copy and keeps the old
/// record alive until the histogram is destroyed, so a reader that still holds
/// it never touches freed memory nor reads past its end.
class CDepthHistogram
{
public:
    /// Two bins holding nPositions and 0. Not safe against concurrent readers.
    void Reset(int nPositions);

    /// Moves \p nCount positions from bin nOld to bin nOld + 1, doubling the
    /// number of bins first when nOld + 1 is not below it. Returns the number
    /// of bins.
    int MoveUp(int nOld, int nCount = 1)
    {
        const Record* pRec = m_pCurrent.load(std::memory_order_relaxed);
        if (nOld + 1 >= pRec->nSize)
            pRec = Grow();
        Bump(pRec->pBins[nOld], -nCount);
        Bump(pRec->pBins[nOld + 1], +nCount);
        return pRec->nSize;
    }

    /// Number of bins now.
    int Size() const;
    /// Bin \p d, or 0 beyond the current size.
    int Bin(int d) const;
    /// Copies bins 0..n-1 into pOut (zero beyond the current size); returns the size.
    int Copy(int* pOut, int n) const;

private:
    struct Record
    {
        int nSize = 0;
        std::unique_ptr<std::atomic<int>[]> pBins;
    };

    // The only writer updates a bin with a plain load and store; readers may
    // see the old value, never a torn one.
    static void Bump(std::atomic<int>& bin, int nDelta)
    {
        bin.store(bin.load(std::memory_order_relaxed) + nDelta, std::memory_order_relaxed);
    }

    const Record* Grow();
    const Record* Publish(int nSize);

    std::vector<std::unique_ptr<Record>> m_records;  // every generation, newest last
    std::atomic<const Record*> m_pCurrent{nullptr};
};
