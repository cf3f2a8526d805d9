// The k-mer index: a direct-address table of 4^k buckets over the scaffold.
#include "KmerIndex.h"
#include "Sequencer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

int* CBlockPool::Allocate(int nInts)
{
    const int nClass = std::countr_zero(static_cast<unsigned>(nInts));
    if (int* pBlock = m_freeHeads[static_cast<size_t>(nClass)]) {
        std::memcpy(&m_freeHeads[static_cast<size_t>(nClass)], pBlock, sizeof(int*));
        return pBlock;
    }
    const size_t nWanted = static_cast<size_t>(nInts);
    if (m_nLeft < nWanted) {
        const size_t nChunk = std::max(kChunkInts, nWanted);
        m_chunks.push_back(MakeLargeArray<int>(nChunk));
        m_pNext = m_chunks.back().get();
        m_nLeft = nChunk;
    }
    int* pBlock = m_pNext;
    m_pNext += nWanted;
    m_nLeft -= nWanted;
    return pBlock;
}

void CBlockPool::Release(int* pBlock, int nInts)
{
    const size_t nClass = static_cast<size_t>(std::countr_zero(static_cast<unsigned>(nInts)));
    std::memcpy(pBlock, &m_freeHeads[nClass], sizeof(int*));
    m_freeHeads[nClass] = pBlock;
}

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
    // Keys are rolled from one start to the next: shift in the new base's
    // digit, mask off the one that left; equal to KmerKey at every start as
    // the scaffold holds bases only. They are rolled kPointerLead starts
    // ahead into a ring, so that the bucket pointer (kPointerLead ahead) and
    // then the block (kBlockLead ahead) are fetched from memory while earlier
    // starts are entered: in a table of a million buckets each is a likely
    // cache miss.
    constexpr int kPointerLead = 16;
    constexpr int kBlockLead = 8;
    constexpr int kRing = 32;  // a power of two above kPointerLead
    const uint32_t nMask = static_cast<uint32_t>(m_nBucketCount) - 1u;
    const int nStarts = m_nGenomeLength - k + 1;
    const char* pScaffold = m_pScaffold.get();
    uint32_t ring[kRing];
    uint32_t nKey = static_cast<uint32_t>(KmerKey(pScaffold, k - 1));
    int nRolled = 0;  // starts whose key is in the ring
    auto rollNext = [&] {
        nKey = ((nKey << 2) | static_cast<uint32_t>(KeyDigit(pScaffold[nRolled + k - 1]))) & nMask;
        ring[nRolled % kRing] = nKey;
        __builtin_prefetch(&m_ppBuckets[nKey]);
        ++nRolled;
    };
    while (nRolled < std::min(nStarts, kPointerLead))
        rollNext();

    for (int i = 0; i < nStarts; ++i) {
        if (nRolled < nStarts)
            rollNext();
        if (i + kBlockLead < nRolled)
            __builtin_prefetch(m_ppBuckets[ring[(i + kBlockLead) % kRing]]);
        int*& pBucket = m_ppBuckets[ring[i % kRing]];
        const int nCapacity = pBucket[kBucketCapacitySlot];
        if (pBucket[kBucketFillSlot] == nCapacity) {
            // Full: double the block, keeping the fill mark and every entry in place.
            int* pGrown = m_blockPool.Allocate(2 * nCapacity);
            pGrown[kBucketCapacitySlot] = 2 * nCapacity;
            std::copy(pBucket + kBucketFillSlot, pBucket + nCapacity, pGrown + kBucketFillSlot);
            m_blockPool.Release(pBucket, nCapacity);
            pBucket = pGrown;
        }
        pBucket[pBucket[kBucketFillSlot]++] = i;
    }
}
