#pragma once

// The scaffold's k-mer index and its bases as two bit planes: what the
// placement search reads.
#include "BaseCodes.h"
#include "LargeArray.h"
#include "SearchKernel.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

/// Words of a bit plane of \p nBases bases, with the zero words a search
/// may read past the last base (a window's shifted-in word and the rounding
/// of a read to eight words).
constexpr size_t PlaneWords(size_t nBases)
{
    return nBases / 64 + 16;
}

/// Fills planes \p pPlane0 and \p pPlane1 (zeroed, PlaneWords(n) words) with the bases of \p pBases.
void FillPlanes(const char* pBases, size_t n, uint64_t* pPlane0, uint64_t* pPlane1);

/// \brief Every k-mer start of the scaffold under its key, and the scaffold
/// as two bit planes.
///
/// The starts of key b are increasing. Built once, read by any number of
/// threads. When 4^k is at most the number of bases, the offsets are one
/// table of 4^k + 1 entries indexed by key. Otherwise a direct table would
/// cost more than the starts themselves (at k = 15, 4 GB), so the keys are
/// split: the offsets table is indexed by a key's high bits (a group of at
/// most a few keys' starts on average) and each start keeps its key's low
/// bits (at most 16), by which the starts of a group are ordered; a lookup
/// scans its group. Costs 4 bytes per start, a quarter byte per base, the
/// offsets (4 bytes each, at most 4 per base or 64 KB) and, split, 2 bytes
/// per start.
class CKmerIndex
{
public:
    /// Key of the k-mer at \p pBases: base-4 digits (KeyDigit), first base
    /// most significant.
    static int Key(const char* pBases, int k);

    /// Low key bits kept per start for a genome of \p nLength bases and key
    /// size \p k: 0 when the offsets are indexed by the whole key.
    static int SuffixBits(int64_t nLength, int k);
    /// Bytes of the offsets and the kept key bits for such a genome.
    static double TableBytes(int64_t nLength, int k);

    /// Indexes the \p nLength bases at \p pScaffold under keys of \p k bases.
    /// Throws std::bad_alloc when the tables do not fit. False, with the
    /// index unfinished, when \p pCancel was found set in one of the long
    /// passes (it is looked at every few milliseconds); \p pPercentDone
    /// (optional) takes the load's share from 50 to 100, and
    /// \p pfnPercentDone (optional) is called with each share stored.
    bool Build(const char* pScaffold, int nLength, int k, const std::atomic<bool>* pCancel = nullptr,
               std::atomic<int>* pPercentDone = nullptr, void (*pfnPercentDone)(int nPercent) = nullptr);

    int KeySize() const { return m_nKeySize; }
    /// 4^k.
    int BucketCount() const { return m_nBucketCount; }
    /// Entries of the largest bucket. Scans the whole index (the search
    /// does not need it).
    int MaxBucket() const;
    /// The starts entered under key \p nKey, increasing.
    std::span<const int> Bucket(int nKey) const;
    /// The tables as the search kernels take them.
    SearchIndex View() const;
    /// The scaffold's base at position \p q, from the planes.
    char Base(int q) const
    {
        const size_t w = static_cast<size_t>(q) >> 6;
        const unsigned b = static_cast<unsigned>(q) & 63u;
        const unsigned code = static_cast<unsigned>((m_pPlanes[0][w] >> b) & 1u) |
                              static_cast<unsigned>(((m_pPlanes[1][w] >> b) & 1u) << 1);
        return kLetterOfPlaneCode[code];
    }

private:
    /// The tests change scaffold bases in the planes.
    friend class CSequencerProbe;

    /// Groups of starts the offsets index: 4^k >> m_nSuffixBits.
    size_t GroupCount() const;
    // Build()'s passes, in order; each false when it found \p pCancel set.
    bool CountStarts(const char* pScaffold, int nStarts, const std::atomic<bool>* pCancel,
                     std::atomic<int>* pPercentDone);
    bool OffsetsFromCounts(const std::atomic<bool>* pCancel, std::atomic<int>* pPercentDone);
    bool EnterStarts(const char* pScaffold, int nStarts, const std::atomic<bool>* pCancel,
                     std::atomic<int>* pPercentDone);
    bool RestoreOffsets(const std::atomic<bool>* pCancel, std::atomic<int>* pPercentDone);
    bool OrderSplitGroups(const std::atomic<bool>* pCancel, std::atomic<int>* pPercentDone);
    // The index's share \p dShare (0..1) as the load's, 50 to 100 percent.
    void ReportShare(std::atomic<int>* pPercentDone, double dShare) const;

    int m_nKeySize = 0;
    int m_nBucketCount = 0;
    /// Low key bits kept per start; 0: the offsets are indexed by the whole key.
    int m_nSuffixBits = 0;
    /// The starts of group g (key >> m_nSuffixBits) are
    /// m_pEntries[m_pOffsets[g] .. m_pOffsets[g + 1] - 1], by key, then start.
    LargeArray<uint32_t> m_pOffsets;
    LargeArray<int> m_pEntries;
    /// The low m_nSuffixBits bits of each start's key (split keys only).
    LargeArray<uint16_t> m_pSuffixes;
    /// The scaffold's bases in PlaneCode, bit p of base i at bit i % 64 of
    /// word i / 64 of plane p; zero words after the last base.
    std::array<LargeArray<uint64_t>, 2> m_pPlanes;
    /// The last Build()'s listener to the share done (its passes call it).
    void (*m_pfnPercentDone)(int nPercent) = nullptr;
};
