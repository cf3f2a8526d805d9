#pragma once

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
