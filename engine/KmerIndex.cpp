// The k-mer index: a direct-address table of 4^k buckets over the scaffold,
// held flat: one offset per key into one array of starts.
#include "KmerIndex.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int CKmerIndex::Key(const char* pBases, int k)
{
    // Horner's rule: s[0] ends up the most significant base-4 digit.
    int nKey = 0;
    for (int i = 0; i < k; ++i)
        nKey = nKey * 4 + KeyDigit(pBases[i]);
    return nKey;
}

void FillPlanes(const char* pBases, size_t n, uint64_t* pPlane0, uint64_t* pPlane1)
{
    size_t w = 0;
#if defined(__SSE2__)
    // Whole words 16 letters at a time: shifting bit 1 (bit 2) of each byte
    // to its top bit lets one byte mask gather 16 bits of plane 0 (plane 1).
    for (; (w + 1) * 64 <= n; ++w) {
        uint64_t p0 = 0, p1 = 0;
        for (int q = 0; q < 4; ++q) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pBases + w * 64 + 16 * q));
            p0 |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 6)))) << (16 * q);
            p1 |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 5)))) << (16 * q);
        }
        pPlane0[w] = p0;
        pPlane1[w] = p1;
    }
#endif
    for (; w * 64 < n; ++w) {
        uint64_t p0 = 0, p1 = 0;
        const size_t nEnd = std::min(n - w * 64, size_t{64});
        for (size_t b = 0; b < nEnd; ++b) {
            const uint64_t c = static_cast<uint64_t>(PlaneCode(pBases[w * 64 + b]));
            p0 |= (c & 1u) << b;
            p1 |= (c >> 1) << b;
        }
        pPlane0[w] = p0;
        pPlane1[w] = p1;
    }
}

namespace {

// The long passes over the 4^k buckets look at the cancel flag once per
// block of this many buckets (a few milliseconds at k = 15).
constexpr size_t kBucketBlock = size_t{1} << 22;

bool Cancelled(const std::atomic<bool>* pCancel)
{
    return pCancel && pCancel->load(std::memory_order_relaxed);
}

// The index's share of the load runs from 50 to 100 percent.
void ReportIndexShare(std::atomic<int>* pPercentDone, double dShare)
{
    if (pPercentDone)
        pPercentDone->store(50 + static_cast<int>(50.0 * dShare), std::memory_order_relaxed);
}

}  // namespace

bool CKmerIndex::Build(const char* pScaffold, int nLength, int k, const std::atomic<bool>* pCancel,
                       std::atomic<int>* pPercentDone)
{
    m_nKeySize = k;
    m_nBucketCount = 1 << (2 * k);
    const size_t nBuckets = static_cast<size_t>(m_nBucketCount);
    m_pOffsets = MakeLargeArray<uint32_t>(nBuckets + 1);
    const int nStarts = std::max(0, nLength - k + 1);
    m_pEntries = MakeLargeArray<int>(static_cast<size_t>(nStarts));
    const size_t nWords = PlaneWords(static_cast<size_t>(nLength));
    for (auto& pPlane : m_pPlanes)
        pPlane = MakeLargeArray<uint64_t>(nWords);
    FillPlanes(pScaffold, static_cast<size_t>(nLength), m_pPlanes[0].get(), m_pPlanes[1].get());
    if (nStarts == 0)
        return true;

    // Keys are rolled from one start to the next: shift in the new base's
    // digit, mask off the one that left; equal to Key() at every start as
    // the scaffold holds bases only. Two passes: count each key's starts
    // (into the slot after the key), turn the counts into offsets, then enter
    // the starts in increasing order.
    const uint32_t nMask = static_cast<uint32_t>(m_nBucketCount) - 1u;
    uint32_t* pOffsets = m_pOffsets.get();
    const auto forEachKey = [&](auto&& visit) {
        uint32_t nKey = static_cast<uint32_t>(Key(pScaffold, k - 1));
        for (int i = 0; i < nStarts; ++i) {
            nKey = ((nKey << 2) | static_cast<uint32_t>(KeyDigit(pScaffold[i + k - 1]))) & nMask;
            visit(i, nKey);
        }
    };
    forEachKey([&](int, uint32_t nKey) { ++pOffsets[nKey + 1]; });
    ReportIndexShare(pPercentDone, 0.2);
    uint32_t nMax = 0;
    for (size_t nBlock = 1; nBlock <= nBuckets; nBlock += kBucketBlock) {
        if (Cancelled(pCancel))
            return false;
        const size_t nEnd = std::min(nBuckets + 1, nBlock + kBucketBlock);
        for (size_t b = nBlock; b < nEnd; ++b) {
            nMax = std::max(nMax, pOffsets[b]);
            pOffsets[b] += pOffsets[b - 1];
        }
        ReportIndexShare(pPercentDone, 0.2 + 0.4 * static_cast<double>(nEnd) / static_cast<double>(nBuckets + 1));
    }
    m_nMaxBucket = static_cast<int>(nMax);
    if (Cancelled(pCancel))
        return false;
    // Filling advances each bucket's own offset to its end, i.e. to the next
    // bucket's start; shifting back by one slot restores them.
    int* pEntries = m_pEntries.get();
    forEachKey([&](int i, uint32_t nKey) { pEntries[pOffsets[nKey]++] = i; });
    ReportIndexShare(pPercentDone, 0.7);
    for (size_t nBlockEnd = nBuckets; nBlockEnd > 0;) {
        if (Cancelled(pCancel))
            return false;
        const size_t nBlockStart = nBlockEnd > kBucketBlock ? nBlockEnd - kBucketBlock : 0;
        for (size_t b = nBlockEnd; b > nBlockStart; --b)
            pOffsets[b] = pOffsets[b - 1];
        nBlockEnd = nBlockStart;
        ReportIndexShare(pPercentDone,
                         0.7 + 0.3 * static_cast<double>(nBuckets - nBlockEnd) / static_cast<double>(nBuckets));
    }
    pOffsets[0] = 0;
    return true;
}

SearchIndex CKmerIndex::View() const
{
    SearchIndex index;
    index.nKeySize = m_nKeySize;
    index.pOffsets = m_pOffsets.get();
    index.pEntries = m_pEntries.get();
    index.pPlanes[0] = m_pPlanes[0].get();
    index.pPlanes[1] = m_pPlanes[1].get();
    return index;
}
