// Read placement by seed and verify, and the counting of placed reads.
#include "KmerIndex.h"
#include "Mismatch.h"
#include "Sequencer.h"

#include <algorithm>
#include <cstdint>

namespace {

// How many seed offsets ahead the bucket pointer, then the bucket block, is
// fetched from memory.
constexpr int kBucketPointerLead = 8;
constexpr int kBucketBlockLead = 4;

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
    const int nSeeds = nReadSize - k;
    if (nSeeds <= 0)
        return;
    // The seeds' keys are rolled in advance so that the buckets of the next
    // few offsets can be fetched from memory while this one is verified; the
    // order of lookups and everything they count stay as they are.
    m_seedKeys.resize(2 * static_cast<size_t>(nSeeds));
    int* pForwardKeys = m_seedKeys.data();
    int* pReverseKeys = pForwardKeys + nSeeds;
    RollKeys(pRead.get(), nSeeds, pForwardKeys);
    RollKeys(pReverse.get(), nSeeds, pReverseKeys);

    bool bFound = false;
    for (int i = 0; i < nSeeds; ++i) {
        if (i + kBucketPointerLead < nSeeds) {
            __builtin_prefetch(&m_ppBuckets[pForwardKeys[i + kBucketPointerLead]]);
            __builtin_prefetch(&m_ppBuckets[pReverseKeys[i + kBucketPointerLead]]);
        }
        if (i + kBucketBlockLead < nSeeds) {
            __builtin_prefetch(m_ppBuckets[pForwardKeys[i + kBucketBlockLead]]);
            __builtin_prefetch(m_ppBuckets[pReverseKeys[i + kBucketBlockLead]]);
        }
        LookupBucket(pForwardKeys[i], pRead.get(), nReadSize, nBudget, i, nMaxStart, bFound);
        if (!bFound)
            LookupBucket(pReverseKeys[i], pReverse.get(), nReadSize, nBudget, i, nMaxStart, bFound);
        if (bFound) {
            AddRelaxed<int64_t>(m_nReadsMapped, 1);
            break;
        }
    }
}

void CSequencer::RollKeys(const char* pBases, int nSeeds, int* pKeys) const
{
    const int k = m_nKeySize;
    const uint32_t nMask = static_cast<uint32_t>(m_nBucketCount) - 1u;
    uint32_t nKey = static_cast<uint32_t>(KmerKey(pBases, k - 1));
    for (int i = 0; i < nSeeds; ++i) {
        nKey = ((nKey << 2) | static_cast<uint32_t>(KeyDigit(pBases[i + k - 1]))) & nMask;
        pKeys[i] = static_cast<int>(nKey);
    }
}

void CSequencer::LookupSeed(const char* pRead, int nReadSize, int nBudget, const char* pSeed, int k, int nOffset,
                            int nMaxStart, bool& bFound)
{
    LookupBucket(KmerKey(pSeed, k), pRead, nReadSize, nBudget, nOffset, nMaxStart, bFound);
}

void CSequencer::LookupBucket(int nKey, const char* pRead, int nReadSize, int nBudget, int nOffset, int nMaxStart,
                              bool& bFound)
{
    const int* pBucket = m_ppBuckets[nKey];
    const int nFill = pBucket[kBucketFillSlot];
    // The scaffold stretches of this bucket's candidates, fetched ahead.
    for (int slot = kBucketFirstEntry; slot < nFill; ++slot)
        __builtin_prefetch(m_pScaffold.get() + std::max(0, pBucket[slot] - nOffset));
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
