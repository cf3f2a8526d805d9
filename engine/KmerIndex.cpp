// The k-mer index: a direct-address table of 4^k buckets over the scaffold.
#include "KmerIndex.h"
#include "Sequencer.h"

#include <algorithm>
#include <cstdint>

int CSequencer::KmerKey(const char* pBases, int k)
{
    // Horner's rule: s[0] ends up the most significant base-4 digit.
    int nKey = 0;
    for (int i = 0; i < k; ++i)
        nKey = nKey * 4 + KeyDigit(pBases[i]);
    return nKey;
}

void CSequencer::BuildIndex()
{
    const int k = m_nKeySize;
    if (m_nGenomeLength < k)
        return;
    // The key is rolled from one start to the next: shift in the new base's
    // digit, mask off the one that left. Equal to KmerKey at every start as
    // the scaffold holds bases only.
    const uint32_t nMask = static_cast<uint32_t>(m_nBucketCount) - 1u;
    uint32_t nKey = static_cast<uint32_t>(KmerKey(m_pScaffold.get(), k - 1));
    for (int i = 0; i + k <= m_nGenomeLength; ++i) {
        nKey = ((nKey << 2) | static_cast<uint32_t>(KeyDigit(m_pScaffold[i + k - 1]))) & nMask;
        std::unique_ptr<int[]>& pBucket = m_ppBuckets[nKey];
        const int nCapacity = pBucket[kBucketCapacitySlot];
        if (pBucket[kBucketFillSlot] == nCapacity) {
            // Full: double the block, keeping the fill mark and every entry in place.
            std::unique_ptr<int[]> pGrown = std::make_unique_for_overwrite<int[]>(2 * static_cast<size_t>(nCapacity));
            pGrown[kBucketCapacitySlot] = 2 * nCapacity;
            std::copy(pBucket.get() + kBucketFillSlot, pBucket.get() + nCapacity, pGrown.get() + kBucketFillSlot);
            pBucket = std::move(pGrown);
        }
        pBucket[pBucket[kBucketFillSlot]++] = i;
    }
}
