#pragma once

#include <cstddef>
#include <cstdint>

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

/// Code of a base in the bit planes: bits 1 and 2 of its letter, 'A' 0,
/// 'C' 1, 'G' 3, 'T' 2 (bit 0 in plane 0, bit 1 in plane 1). Two bases
/// differ exactly when a plane differs.
constexpr int PlaneCode(char base)
{
    return (static_cast<unsigned char>(base) >> 1) & 3;
}

/// Words of a bit plane of \p nBases bases, with the zero words a search
/// may read past the last base (a window's shifted-in word and the rounding
/// of a read to eight words).
constexpr size_t PlaneWords(size_t nBases)
{
    return nBases / 64 + 16;
}

/// Fills planes \p pPlane0 and \p pPlane1 (zeroed, PlaneWords(n) words) with the bases of \p pBases.
void FillPlanes(const char* pBases, size_t n, uint64_t* pPlane0, uint64_t* pPlane1);
