// Read placement by seed and verify, and the counting of placed reads.
#include "KmerIndex.h"
#include "Mismatch.h"
#include "Sequencer.h"

namespace {

// The writer is the only thread that changes these, so a plain load and store
// suffices; readers see the old or the new value, never a torn one.
template <typename T>
void AddRelaxed(std::atomic<T>& value, T delta)
{
    value.store(value.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

// Count array of a placed base: A 0, C 1, G 2, T 3.
int CountIndex(char base)
{
    switch (base) {
    case 'A': return 0;
    case 'C': return 1;
    case 'G': return 2;
    default: return 3;
    }
}

}  // namespace

int CSequencer::MismatchBudget(int nReadSize) const
{
    if (m_bReadHasErrors)
        return static_cast<int>(nReadSize * 0.49);
    return static_cast<int>(nReadSize * m_dErrorRate * 1.25);
}

void CSequencer::PlaceRead(std::unique_ptr<char[]> pRead, int nReadSize)
{
    const int k = m_nKeySize;
    const std::unique_ptr<char[]> pReverse = ReverseComplement(pRead.get(), nReadSize);
    const int nBudget = MismatchBudget(nReadSize);
    const int nMaxStart = m_nGenomeLength - nReadSize;
    AddRelaxed<int64_t>(m_nReadsRead, 1);

    // Seeds at offsets 0..R-k-1; the read's last k-mer (offset R-k) is never
    // looked up. The reverse strand is tried only when the forward lookup of
    // the same offset verified nothing.
    bool bFound = false;
    for (int i = 0; i < nReadSize - k; ++i) {
        LookupSeed(pRead.get(), nReadSize, nBudget, pRead.get() + i, k, i, nMaxStart, bFound);
        if (!bFound)
            LookupSeed(pReverse.get(), nReadSize, nBudget, pReverse.get() + i, k, i, nMaxStart, bFound);
        if (bFound) {
            AddRelaxed<int64_t>(m_nReadsMapped, 1);
            break;
        }
    }
}

void CSequencer::LookupSeed(const char* pRead, int nReadSize, int nBudget, const char* pSeed, int k, int nOffset,
                            int nMaxStart, bool& bFound)
{
    const int* pBucket = m_ppBuckets[KmerKey(pSeed, k)].get();
    const int nFill = pBucket[kBucketFillSlot];
    int64_t nHits = 0;
    // Every entry is examined even after a match: a read verified at several
    // starts (a repeat in the scaffold) is counted at each of them.
    for (int slot = kBucketFirstEntry; slot < nFill; ++slot) {
        const int nStart = pBucket[slot] - nOffset;
        if (nStart < 0)
            continue;
        ++nHits;
        if (nStart > nMaxStart)
            continue;
        if (WithinMismatches(m_pScaffold.get(), pRead, nStart, nReadSize, nBudget)) {
            const int64_t nPlaced = m_nBasesPlaced.load(std::memory_order_relaxed) + nReadSize;
            m_nBasesPlaced.store(nPlaced, std::memory_order_relaxed);
            m_dCoverage.store(static_cast<double>(nPlaced) / m_nGenomeLength, std::memory_order_relaxed);
            AddRelaxed<int64_t>(m_nMatches, 1);
            CountPlacement(pRead, nReadSize, nStart);
            bFound = true;
        }
    }
    if (nHits)
        AddRelaxed(m_nCacheHits, nHits);
}

void CSequencer::CountPlacement(const char* pRead, int nReadSize, int nStart)
{
    std::atomic<int>* pDepth = m_ppCounts[4].get();
    for (int j = 0; j < nReadSize; ++j) {
        const int q = nStart + j;
        AddRelaxed(m_ppCounts[CountIndex(pRead[j])][q], 1);
        const int nOld = pDepth[q].load(std::memory_order_relaxed);
        pDepth[q].store(nOld + 1, std::memory_order_relaxed);
        m_nHistSize = m_depthHist.MoveUp(nOld);
    }
}
