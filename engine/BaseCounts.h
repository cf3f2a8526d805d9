#pragma once

#include "BaseCodes.h"
#include "DepthHistogram.h"
#include "LargeArray.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/// \brief The placed bases A, C, G, T of every genome position; the depth
/// of a position is their sum and is never stored.
///
/// A position's four counts are bytes of one 32-bit word (A in the low
/// byte): 4 bytes a position. A block of 4096 positions in which a count
/// would pass 255 is widened for good to four 32-bit counts a position, so
/// that every count stays exact at any depth; deep piles are rare, so
/// widened blocks are few.
///
/// Threads: one thread writes (Add); any thread may read (Count, Depth) at
/// the same time without a lock, as relaxed atomic loads: a value one step
/// behind is harmless. A widened block is published whole, and the narrow
/// words it came from stay valid until the counts are destroyed.
class CBaseCounts
{
public:
    static constexpr int kBlockShift = 12;
    static constexpr int kBlockSize = 1 << kBlockShift;

    /// Zero counts for \p nPositions positions; pages are touched only when
    /// counted. Throws std::bad_alloc when they do not fit.
    void Reset(int nPositions);

    /// Count \p a (0 A, 1 C, 2 G, 3 T) at position \p q.
    int Count(int q, int a) const
    {
        if (const std::atomic<int32_t>* pWide = Wide(q))
            return pWide[a].load(std::memory_order_relaxed);
        return static_cast<int>((m_pNarrow[static_cast<size_t>(q)].load(std::memory_order_relaxed) >> (8 * a)) & 0xFFu);
    }

    /// The four counts at position \p q (A, C, G, T).
    std::array<int, 4> Counts(int q) const
    {
        if (const std::atomic<int32_t>* pWide = Wide(q))
            return {pWide[0].load(std::memory_order_relaxed), pWide[1].load(std::memory_order_relaxed),
                    pWide[2].load(std::memory_order_relaxed), pWide[3].load(std::memory_order_relaxed)};
        return Unpack(m_pNarrow[static_cast<size_t>(q)].load(std::memory_order_relaxed));
    }

    /// The sum of the four counts at position \p q.
    int Depth(int q) const
    {
        if (const std::atomic<int32_t>* pWide = Wide(q))
            return pWide[0].load(std::memory_order_relaxed) + pWide[1].load(std::memory_order_relaxed) +
                   pWide[2].load(std::memory_order_relaxed) + pWide[3].load(std::memory_order_relaxed);
        return ByteSum(m_pNarrow[static_cast<size_t>(q)].load(std::memory_order_relaxed));
    }

    /// Adds the \p n bases at \p pBases to positions nStart.. nStart + n - 1,
    /// moving each run of positions of equal old depth up one bin of \p hist at once.
    void Add(const char* pBases, int n, int nStart, CDepthHistogram& hist);

    /// Sets the counts of position \p q (A, C, G, T), widening its block
    /// when one is above 255. Not safe against concurrent readers.
    void Set(int q, const std::array<int, 4>& counts);

    /// Calls \p visit(q, counts) for q = \p nFrom .. \p nTo - 1 with the four
    /// counts of position q, looking up each block's width once.
    template <typename F>
    void ForEach(int nFrom, int nTo, F&& visit) const
    {
        for (int q = nFrom; q < nTo;) {
            const int nEnd = std::min(nTo, (q | (kBlockSize - 1)) + 1);
            if (Wide(q)) {
                for (; q < nEnd; ++q)
                    visit(q, Counts(q));
            } else {
                const std::atomic<uint32_t>* pWord = m_pNarrow.get();
                for (; q < nEnd; ++q)
                    visit(q, Unpack(pWord[static_cast<size_t>(q)].load(std::memory_order_relaxed)));
            }
        }
    }

private:
    /// The four byte counts of a narrow word, A first.
    static std::array<int, 4> Unpack(uint32_t v)
    {
        return {static_cast<int>(v & 0xFFu), static_cast<int>((v >> 8) & 0xFFu), static_cast<int>((v >> 16) & 0xFFu),
                static_cast<int>(v >> 24)};
    }

    static int ByteSum(uint32_t v)
    {
        const uint32_t pairs = (v & 0x00FF00FFu) + ((v >> 8) & 0x00FF00FFu);
        return static_cast<int>((pairs & 0xFFFFu) + (pairs >> 16));
    }

    const std::atomic<int32_t>* Wide(int q) const
    {
        const std::atomic<int32_t>* pBlock = m_pWide[static_cast<size_t>(q >> kBlockShift)].load(std::memory_order_acquire);
        return pBlock ? pBlock + 4 * static_cast<size_t>(q & (kBlockSize - 1)) : nullptr;
    }

    /// Copies block \p nBlock's narrow counts into a wide block and publishes it.
    std::atomic<int32_t>* Widen(size_t nBlock);

    int m_nPositions = 0;
    LargeArray<std::atomic<uint32_t>> m_pNarrow;
    /// Per block: its wide counts, or null while it is narrow.
    std::unique_ptr<std::atomic<std::atomic<int32_t>*>[]> m_pWide;
    std::vector<std::unique_ptr<std::atomic<int32_t>[]>> m_wideBlocks;
};
