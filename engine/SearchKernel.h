#pragma once

// The placement search of one read: plain structs only, since the search is
// compiled once per instruction set (each in its own file) and must share no
// inline code with the rest of the program.
#include <cstdint>

/// The scaffold's k-mer index and its bases as two bit planes.
struct SearchIndex
{
    /// Bucket b holds pEntries[pOffsets[b] .. pOffsets[b + 1] - 1], increasing.
    const uint32_t* pOffsets = nullptr;
    const int32_t* pEntries = nullptr;
    /// Plane p holds bit p of each base's PlaneCode (A 0, C 1, G 3, T 2),
    /// base i at bit i % 64 of word i / 64; zero words follow the last base.
    const uint64_t* pPlanes[2] = {nullptr, nullptr};
};

/// One read prepared for the search: strand 0 is the read, strand 1 its
/// reverse complement.
struct SearchRead
{
    int nReadSize = 0;
    int nSeeds = 0;     // seed offsets looked up: 0..nSeeds-1
    int nBudget = 0;    // mismatches allowed
    int nMaxStart = 0;  // last start at which the read fits the genome
    int nWords = 0;     // 64-base words of the read
    const uint32_t* pKeys[2] = {nullptr, nullptr};  // key of the seed at each offset
    /// [strand][plane]: words as the scaffold's, zero from nWords to a multiple of 8.
    const uint64_t* pPlanes[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    /// Per word: the bits that hold bases; zero from nWords to a multiple of 8.
    const uint64_t* pWordMasks = nullptr;
};

/// What the search found: the strand (0 the read, 1 its reverse complement,
/// -1 none) and every verified start of the first bucket that has one.
struct SearchResult
{
    int64_t nHits = 0;  // entries examined at a start of 0 or more
    int nStrand = -1;
    /// Verified starts found; only the first nCapacity are stored, so a
    /// count above nCapacity asks the caller to make room and search again.
    int nStarts = 0;
    int nCapacity = 0;
    int* pStarts = nullptr;  // room for nCapacity starts, given by the caller
};

void SearchPortable(const SearchIndex& index, const SearchRead& read, SearchResult& result);
void SearchAvx2(const SearchIndex& index, const SearchRead& read, SearchResult& result);
void SearchAvx512(const SearchIndex& index, const SearchRead& read, SearchResult& result);
/// The AVX-512 search counting bits with VPOPCNTDQ; the AVX-512 path takes
/// it where the processor has that extension (SimdPathHasBitCount()).
void SearchAvx512Vpopcnt(const SearchIndex& index, const SearchRead& read, SearchResult& result);
