#pragma once

#include "LargeArray.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

/// Digit of a base in a k-mer key: 'A' 0, 'T' 1, 'C' 2, 'G' 3, any other byte -1.
/// (Count arrays and random bases use other orders; this one is for keys only.)
constexpr int KeyDigit(char base)
{
    switch (base) {
    case 'A': return 0;
    case 'T': return 1;
    case 'C': return 2;
    case 'G': return 3;
    default: return -1;
    }
}

// Layout of one bucket block of the k-mer index.
inline constexpr int kBucketCapacitySlot = 0;  // c, the block's length in ints
inline constexpr int kBucketFillSlot = 1;      // n, the first free slot (2 when empty)
inline constexpr int kBucketFirstEntry = 2;    // entries in slots 2..n-1, increasing
inline constexpr int kBucketInitialCapacity = 4;

/// \brief Storage for the index's bucket blocks.
///
/// Blocks are carved from large chunks instead of one heap allocation each:
/// 4^k first blocks and their doublings would otherwise cost millions of
/// small allocations and frees. A block given back when its bucket grows
/// goes on a free list for its size and is handed out again before new
/// space is carved. Everything is released with the pool.
class CBlockPool
{
public:
    /// An uninitialised block of \p nInts ints, a power of two of at least 4.
    int* Allocate(int nInts);
    /// Takes back a block of \p nInts ints for reuse.
    void Release(int* pBlock, int nInts);

private:
    static constexpr size_t kChunkInts = size_t{1} << 20;

    std::vector<LargeArray<int>> m_chunks;
    int* m_pNext = nullptr;
    size_t m_nLeft = 0;
    // Head of the free list of blocks of 2^i ints; each free block keeps the
    // next one's address in its first bytes.
    std::array<int*, 32> m_freeHeads{};
};
