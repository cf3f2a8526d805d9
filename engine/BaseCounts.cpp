/*
 * Keeps four byte counts per position in one word and moves a whole block to 32-bit counts before
 * a byte can overflow. Add and Set look up the block's wide pointer first and write narrow words
 * only while it is null, because readers ignore those words once a wide block is published. Add
 * also feeds each position's old depth to the histogram, while Set leaves the histogram alone.
 * Reset has to come first, as it allocates both arrays.
 */
#include "BaseCounts.h"

#include <algorithm>

void CBaseCounts::Reset(int nPositions)
{
    m_nPositions = nPositions;
    m_pNarrow = MakeLargeArray<std::atomic<uint32_t>>(static_cast<size_t>(nPositions));
    // Rounded up so that a partial last block has a pointer too: 4097 positions need 2 blocks.
    const size_t nBlocks = (static_cast<size_t>(nPositions) + kBlockSize - 1) / kBlockSize;
    m_pWide = std::make_unique<std::atomic<std::atomic<int32_t>*>[]>(std::max<size_t>(nBlocks, 1));
    // The old pointers into these blocks went with the array replaced above, so none is left
    // dangling.
    m_wideBlocks.clear();
}

std::atomic<int32_t>* CBaseCounts::Widen(size_t nBlock)
{
    auto pBlock = std::make_unique<std::atomic<int32_t>[]>(4 * static_cast<size_t>(kBlockSize));
    const size_t nFirst = nBlock << kBlockShift;
    // The last block may be short; without the limit the loop would read past the narrow array.
    const size_t nEnd = std::min(nFirst + kBlockSize, static_cast<size_t>(m_nPositions));
    for (size_t q = nFirst; q < nEnd; ++q) {
        const uint32_t v = m_pNarrow[q].load(std::memory_order_relaxed);
        for (size_t a = 0; a < 4; ++a)
            pBlock[4 * (q - nFirst) + a].store(static_cast<int32_t>((v >> (8 * a)) & 0xFFu), std::memory_order_relaxed);
    }
    std::atomic<int32_t>* p = pBlock.get();
    m_wideBlocks.push_back(std::move(pBlock));
    // Release: a reader that sees the wide block also sees its counts.
    m_pWide[nBlock].store(p, std::memory_order_release);
    return p;
}

void CBaseCounts::Add(const char* pBases, int n, int nStart, CDepthHistogram& hist)
{
    // The run of positions of equal old depth so far, moved up when it ends.
    int nRunDepth = -1;
    int nRun = 0;
    // Takes the depth before the base is added: old depths 3, 3, 4 become MoveUp(3, 2), then
    // MoveUp(4, 1).
    const auto step = [&](int nOld) {
        if (nOld != nRunDepth) {
            if (nRun)
                hist.MoveUp(nRunDepth, nRun);
            nRunDepth = nOld;
            nRun = 0;
        }
        ++nRun;
    };
    for (int j = 0; j < n;) {
        const int q0 = nStart + j;
        const size_t nBlock = static_cast<size_t>(q0) >> kBlockShift;
        // Stops at the block's end, since the next block may differ in width: nStart 4090 and n
        // 100 give 6 first, then 100.
        const int nEnd = std::min(n, j + (kBlockSize - (q0 & (kBlockSize - 1))));
        std::atomic<int32_t>* pWide = m_pWide[nBlock].load(std::memory_order_relaxed);
        if (!pWide) {
            // Narrow: one load and one store a position; a count at 255 widens the block.
            std::atomic<uint32_t>* pWord = m_pNarrow.get() + nStart;
            for (; j < nEnd; ++j) {
                const int a = CountIndex(pBases[j]);
                const uint32_t v = pWord[j].load(std::memory_order_relaxed);
                // Tested before adding, as a carry would spill into the next base's byte. The
                // break leaves j uncounted for the wide loop below.
                if (((v >> (8 * a)) & 0xFFu) == 0xFFu) {
                    pWide = Widen(nBlock);
                    break;
                }
                step(ByteSum(v));
                pWord[j].store(v + (uint32_t{1} << (8 * a)), std::memory_order_relaxed);
            }
        }
        if (pWide) {
            for (; j < nEnd; ++j) {
                std::atomic<int32_t>* p = pWide + 4 * static_cast<size_t>((nStart + j) & (kBlockSize - 1));
                step(p[0].load(std::memory_order_relaxed) + p[1].load(std::memory_order_relaxed) +
                     p[2].load(std::memory_order_relaxed) + p[3].load(std::memory_order_relaxed));
                std::atomic<int32_t>& c = p[CountIndex(pBases[j])];
                c.store(c.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            }
        }
    }
    // No change of depth follows the last run, so it is moved here.
    if (nRun)
        hist.MoveUp(nRunDepth, nRun);
}

void CBaseCounts::Set(int q, const std::array<int, 4>& counts)
{
    const size_t nBlock = static_cast<size_t>(q) >> kBlockShift;
    std::atomic<int32_t>* pWide = m_pWide[nBlock].load(std::memory_order_relaxed);
    if (!pWide && std::any_of(counts.begin(), counts.end(), [](int c) { return c > 255; }))
        pWide = Widen(nBlock);
    // A wide block takes small counts as well.
    if (pWide) {
        for (size_t a = 0; a < 4; ++a)
            pWide[4 * static_cast<size_t>(q & (kBlockSize - 1)) + a].store(counts[a], std::memory_order_relaxed);
        return;
    }
    uint32_t v = 0;
    for (size_t a = 0; a < 4; ++a)
        v |= static_cast<uint32_t>(counts[a]) << (8 * a);
    m_pNarrow[static_cast<size_t>(q)].store(v, std::memory_order_relaxed);
}
