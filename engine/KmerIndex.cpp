// The k-mer index: a direct-address table of 4^k buckets over the scaffold,
// held flat: one offset per key into one array of starts.
#include "KmerIndex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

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

// The long passes over the groups look at the cancel flag once per block of
// this many (a few milliseconds); the passes over the starts once per chunk.
constexpr size_t kBucketBlock = size_t{1} << 22;

bool Cancelled(const std::atomic<bool>* pCancel)
{
    return pCancel && pCancel->load(std::memory_order_relaxed);
}


// The passes over the starts scatter over tables far larger than the
// caches, so each works through the keys of a chunk of starts and fetches
// the slots it will touch some starts ahead: dozens of misses in flight
// instead of one.
constexpr int kChunk = 4096;
// The passes over the starts report their share once per this many starts
// (a whole number of chunks).
constexpr int kReportStarts = 64 * kChunk;
constexpr int kFar = 32;   // the group's offset fetched this many starts ahead
constexpr int kNear = 16;  // the entry it points at

// Hands \p visit(c, n, nKnown, pKeys) the keys of starts c .. c + n - 1 of
// \p nStarts, a chunk at a time, followed by those of up to kFar starts
// after (nKnown keys in all). Keys are rolled from one start to the next:
// shift in the new base's digit, mask off the one that left; equal to
// CKmerIndex::Key() at every start as the scaffold holds bases only. False
// when \p pCancel was found set.
template <typename Visit>
bool ForEachKeyChunk(const char* pScaffold, int nStarts, int k, const std::atomic<bool>* pCancel, Visit&& visit)
{
    const uint32_t nMask = (uint32_t{1} << (2 * k)) - 1u;
    std::vector<uint32_t> keys(kChunk + kFar);
    uint32_t nKey = static_cast<uint32_t>(CKmerIndex::Key(pScaffold, k - 1));
    for (int c = 0; c < nStarts; c += kChunk) {
        if (Cancelled(pCancel))
            return false;
        const int n = std::min(kChunk, nStarts - c);
        const int nKnown = std::min(kChunk + kFar, nStarts - c);
        uint32_t r = nKey;
        for (int j = 0; j < nKnown; ++j) {
            r = ((r << 2) | static_cast<uint32_t>(KeyDigit(pScaffold[c + j + k - 1]))) & nMask;
            keys[static_cast<size_t>(j)] = r;
        }
        nKey = keys[static_cast<size_t>(n - 1)];
        visit(c, n, nKnown, keys.data());
    }
    return true;
}

int FloorLog2(int64_t n)
{
    int b = 0;
    while ((int64_t{2} << b) <= n)
        ++b;
    return b;
}

}  // namespace

int CKmerIndex::SuffixBits(int64_t nLength, int k)
{
    const int nKeyBits = 2 * k;
    if (nKeyBits <= FloorLog2(std::max<int64_t>(nLength, 1)))
        return 0;
    // Groups of about one start or fewer; low bits fit a uint16_t.
    return std::min(16, nKeyBits - std::min(nKeyBits, FloorLog2(std::max<int64_t>(nLength, 1))));
}

double CKmerIndex::TableBytes(int64_t nLength, int k)
{
    const int nSuffixBits = SuffixBits(nLength, k);
    const double dOffsets = 4.0 * (std::ldexp(1.0, 2 * k - nSuffixBits) + 1.0);
    return dOffsets + (nSuffixBits ? 2.0 * static_cast<double>(nLength) : 0.0);
}

// Building runs five passes: count each group's starts, turn the counts into
// offsets, enter the starts, restore the offsets the entering advanced and,
// for split keys, order each group by its keys' low bits. The passes over
// the starts report the index's share up to 0.2 and 0.7, those over the
// groups up to 0.5, 0.85 and 1.
void CKmerIndex::ReportShare(std::atomic<int>* pPercentDone, double dShare) const
{
    const int nPercent = 50 + static_cast<int>(50.0 * dShare);
    if (pPercentDone)
        pPercentDone->store(nPercent, std::memory_order_relaxed);
    if (m_pfnPercentDone)
        m_pfnPercentDone(nPercent);
}

bool CKmerIndex::Build(const char* pScaffold, int nLength, int k, const std::atomic<bool>* pCancel,
                       std::atomic<int>* pPercentDone, void (*pfnPercentDone)(int nPercent))
{
    m_pfnPercentDone = pfnPercentDone;
    m_nKeySize = k;
    m_nBucketCount = 1 << (2 * k);
    m_nSuffixBits = SuffixBits(nLength, k);
    m_pOffsets = MakeLargeArray<uint32_t>(GroupCount() + 1);
    const int nStarts = std::max(0, nLength - k + 1);
    m_pEntries = MakeLargeArray<int>(static_cast<size_t>(nStarts));
    m_pSuffixes = m_nSuffixBits ? MakeLargeArray<uint16_t>(static_cast<size_t>(nStarts)) : LargeArray<uint16_t>();
    const size_t nWords = PlaneWords(static_cast<size_t>(nLength));
    for (auto& pPlane : m_pPlanes)
        pPlane = MakeLargeArray<uint64_t>(nWords);
    FillPlanes(pScaffold, static_cast<size_t>(nLength), m_pPlanes[0].get(), m_pPlanes[1].get());
    if (nStarts == 0)
        return true;

    if (!CountStarts(pScaffold, nStarts, pCancel, pPercentDone))
        return false;
    ReportShare(pPercentDone, 0.2);
    if (!OffsetsFromCounts(pCancel, pPercentDone))
        return false;
    if (!EnterStarts(pScaffold, nStarts, pCancel, pPercentDone))
        return false;
    ReportShare(pPercentDone, 0.7);
    if (!RestoreOffsets(pCancel, pPercentDone))
        return false;
    return m_nSuffixBits == 0 || OrderSplitGroups(pCancel, pPercentDone);
}

size_t CKmerIndex::GroupCount() const
{
    return size_t{1} << (2 * m_nKeySize - m_nSuffixBits);
}

bool CKmerIndex::CountStarts(const char* pScaffold, int nStarts, const std::atomic<bool>* pCancel,
                             std::atomic<int>* pPercentDone)
{
    // Each group's count goes into the slot after the group's own.
    const int sb = m_nSuffixBits;
    uint32_t* pOffsets = m_pOffsets.get();
    return ForEachKeyChunk(pScaffold, nStarts, m_nKeySize, pCancel,
                           [&](int c, int n, int nKnown, const uint32_t* pKeys) {
                               if (c % kReportStarts == 0)
                                   ReportShare(pPercentDone, 0.2 * c / nStarts);
                               for (int j = 0; j < n; ++j) {
                                   if (j + kFar < nKnown)
                                       __builtin_prefetch(pOffsets + (pKeys[j + kFar] >> sb) + 1, 1);
                                   ++pOffsets[(pKeys[j] >> sb) + 1];
                               }
                           });
}

bool CKmerIndex::OffsetsFromCounts(const std::atomic<bool>* pCancel, std::atomic<int>* pPercentDone)
{
    // Slot g + 1 becomes the end of group g, i.e. where group g + 1 starts.
    const size_t nGroups = GroupCount();
    uint32_t* pOffsets = m_pOffsets.get();
    for (size_t nBlock = 1; nBlock <= nGroups; nBlock += kBucketBlock) {
        if (Cancelled(pCancel))
            return false;
        const size_t nEnd = std::min(nGroups + 1, nBlock + kBucketBlock);
        for (size_t g = nBlock; g < nEnd; ++g)
            pOffsets[g] += pOffsets[g - 1];
        ReportShare(pPercentDone, 0.2 + 0.3 * static_cast<double>(nEnd) / static_cast<double>(nGroups + 1));
    }
    return true;
}

bool CKmerIndex::EnterStarts(const char* pScaffold, int nStarts, const std::atomic<bool>* pCancel,
                             std::atomic<int>* pPercentDone)
{
    // In increasing order, each at its group's offset, which then advances:
    // the starts of a key stay increasing. Afterwards each group's offset
    // holds the next group's start (RestoreOffsets() shifts them back).
    const int sb = m_nSuffixBits;
    const uint32_t nSuffixMask = (uint32_t{1} << sb) - 1u;
    uint32_t* pOffsets = m_pOffsets.get();
    int* pEntries = m_pEntries.get();
    uint16_t* pSuffixes = m_pSuffixes.get();
    return ForEachKeyChunk(pScaffold, nStarts, m_nKeySize, pCancel,
                           [&](int c, int n, int nKnown, const uint32_t* pKeys) {
                               if (c % kReportStarts == 0)
                                   ReportShare(pPercentDone, 0.5 + 0.2 * c / nStarts);
                               for (int j = 0; j < n; ++j) {
                                   if (j + kFar < nKnown)
                                       __builtin_prefetch(pOffsets + (pKeys[j + kFar] >> sb), 1);
                                   if (j + kNear < nKnown) {
                                       const uint32_t nAhead = pOffsets[pKeys[j + kNear] >> sb];
                                       __builtin_prefetch(pEntries + nAhead, 1);
                                       if (sb)
                                           __builtin_prefetch(pSuffixes + nAhead, 1);
                                   }
                                   const uint32_t nAt = pOffsets[pKeys[j] >> sb]++;
                                   pEntries[nAt] = c + j;
                                   if (sb)
                                       pSuffixes[nAt] = static_cast<uint16_t>(pKeys[j] & nSuffixMask);
                               }
                           });
}

bool CKmerIndex::RestoreOffsets(const std::atomic<bool>* pCancel, std::atomic<int>* pPercentDone)
{
    // Group g's start is group g - 1's end: shift every offset up one slot,
    // from the top down.
    const size_t nGroups = GroupCount();
    uint32_t* pOffsets = m_pOffsets.get();
    for (size_t nBlockEnd = nGroups; nBlockEnd > 0;) {
        if (Cancelled(pCancel))
            return false;
        const size_t nBlockStart = nBlockEnd > kBucketBlock ? nBlockEnd - kBucketBlock : 0;
        for (size_t g = nBlockEnd; g > nBlockStart; --g)
            pOffsets[g] = pOffsets[g - 1];
        nBlockEnd = nBlockStart;
        ReportShare(pPercentDone,
                         0.7 + 0.15 * static_cast<double>(nGroups - nBlockEnd) / static_cast<double>(nGroups));
    }
    pOffsets[0] = 0;
    return true;
}

bool CKmerIndex::OrderSplitGroups(const std::atomic<bool>* pCancel, std::atomic<int>* pPercentDone)
{
    // Each group ordered by its keys' low bits, starts increasing within a
    // key (entered increasing, so a stable order by key bits alone would do;
    // the sort below compares both).
    const size_t nGroups = GroupCount();
    const uint32_t* pOffsets = m_pOffsets.get();
    int* pEntries = m_pEntries.get();
    uint16_t* pSuffixes = m_pSuffixes.get();
    std::vector<uint64_t> scratch;
    for (size_t nBlock = 0; nBlock < nGroups; nBlock += kBucketBlock) {
        if (Cancelled(pCancel))
            return false;
        const size_t nEnd = std::min(nGroups, nBlock + kBucketBlock);
        for (size_t g = nBlock; g < nEnd; ++g) {
            const uint32_t b = pOffsets[g];
            const uint32_t e = pOffsets[g + 1];
            if (e - b > 1 && e - b <= 16) {
                // A short group (the usual one): insertion sort by key bits, then start.
                for (uint32_t j = b + 1; j < e; ++j) {
                    const uint16_t nSuffix = pSuffixes[j];
                    const int nEntry = pEntries[j];
                    uint32_t i = j;
                    for (; i > b && pSuffixes[i - 1] > nSuffix; --i) {
                        pSuffixes[i] = pSuffixes[i - 1];
                        pEntries[i] = pEntries[i - 1];
                    }
                    pSuffixes[i] = nSuffix;
                    pEntries[i] = nEntry;
                }
            } else if (e - b > 16) {
                scratch.resize(e - b);
                for (uint32_t j = b; j < e; ++j)
                    scratch[j - b] = uint64_t{pSuffixes[j]} << 32 | static_cast<uint32_t>(pEntries[j]);
                std::sort(scratch.begin(), scratch.end());
                for (uint32_t j = b; j < e; ++j) {
                    pSuffixes[j] = static_cast<uint16_t>(scratch[j - b] >> 32);
                    pEntries[j] = static_cast<int>(scratch[j - b] & 0xFFFFFFFFu);
                }
            }
        }
        ReportShare(pPercentDone, 0.85 + 0.15 * static_cast<double>(nEnd) / static_cast<double>(nGroups));
    }
    return true;
}

int CKmerIndex::MaxBucket() const
{
    if (!m_pOffsets)
        return 0;
    const size_t nGroups = GroupCount();
    const uint32_t* pOffsets = m_pOffsets.get();
    uint32_t nMax = 0;
    for (size_t g = 0; g < nGroups; ++g) {
        const uint32_t e = pOffsets[g + 1];
        if (m_nSuffixBits == 0) {
            nMax = std::max(nMax, e - pOffsets[g]);
            continue;
        }
        // A split group holds several keys' buckets, each a run of equal key bits.
        for (uint32_t j = pOffsets[g]; j < e;) {
            uint32_t n = j + 1;
            while (n < e && m_pSuffixes[n] == m_pSuffixes[j])
                ++n;
            nMax = std::max(nMax, n - j);
            j = n;
        }
    }
    return static_cast<int>(nMax);
}

std::span<const int> CKmerIndex::Bucket(int nKey) const
{
    const auto nUKey = static_cast<uint32_t>(nKey);
    const int* pEntries = m_pEntries.get();
    uint32_t b = m_pOffsets[nUKey >> m_nSuffixBits];
    uint32_t e = m_pOffsets[(nUKey >> m_nSuffixBits) + 1];
    if (m_nSuffixBits) {
        const uint16_t nSuffix = static_cast<uint16_t>(nUKey & ((1u << m_nSuffixBits) - 1u));
        while (b < e && m_pSuffixes[b] != nSuffix)
            ++b;
        uint32_t n = b;
        while (n < e && m_pSuffixes[n] == nSuffix)
            ++n;
        e = n;
    }
    return {pEntries + b, pEntries + e};
}

SearchIndex CKmerIndex::View() const
{
    SearchIndex index;
    index.nKeySize = m_nKeySize;
    index.nSuffixBits = m_nSuffixBits;
    index.pOffsets = m_pOffsets.get();
    index.pEntries = m_pEntries.get();
    index.pSuffixes = m_pSuffixes.get();
    index.pPlanes[0] = m_pPlanes[0].get();
    index.pPlanes[1] = m_pPlanes[1].get();
    return index;
}
