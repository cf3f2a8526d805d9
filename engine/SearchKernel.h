#pragma once

// The placement search of one read: plain structs only, since the search is
// compiled once per instruction set (each in its own file) and must share no
// inline code with the rest of the program.
#include "SimdPath.h"

#include <cstdint>

/// The scaffold's k-mer index and its bases as two bit planes.
struct SearchIndex
{
    int nKeySize = 0;
    /// Group g holds pEntries[pOffsets[g] .. pOffsets[g + 1] - 1]: the starts
    /// of the keys whose bits above the low nSuffixBits are g, by key, then
    /// by start. With nSuffixBits 0 a group is one key's bucket; otherwise
    /// pSuffixes holds each start's low key bits.
    int nSuffixBits = 0;
    const uint32_t* pOffsets = nullptr;
    const int32_t* pEntries = nullptr;
    const uint16_t* pSuffixes = nullptr;
    /// Plane p holds bit p of each base's plane code (kBaseCodes),
    /// base i at bit i % 64 of word i / 64; zero words follow the last base.
    const uint64_t* pPlanes[2] = {nullptr, nullptr};
};

/// How the search takes a read's lookups (a lookup is one seed on one
/// strand): in blocks of the lookups of kOffsetsPerBlock seed offsets, both
/// strands each. A block lists at most kBlockRoom candidates; one whose
/// buckets hold more (short keys, low-complexity genomes) is verified
/// straight from its buckets instead.
struct SearchBlocks
{
    static constexpr int kOffsetsPerBlock = 4;
    static constexpr int kLookupsPerBlock = 2 * kOffsetsPerBlock;
    static constexpr int kBlockRoom = 256;
};

/// Copies of a read's planes (and of its word masks) a search keeps: copy s
/// holds the read shifted up by s bits, so that a candidate start is
/// compared against the scaffold's bytes from start / 8 on with copy
/// start % 8, without shifting the scaffold.
constexpr int kShiftedCopies = 8;

/// One read prepared for the search: strand 0 is the read, strand 1 its
/// reverse complement.
struct SearchRead
{
    int nReadSize = 0;
    int nSeeds = 0;     // seed offsets looked up: 0..nSeeds-1
    int nBudget = 0;    // mismatches allowed
    int nMaxStart = 0;  // last start at which the read fits the genome
    int nWords = 0;     // words a shifted copy's bases span: (nReadSize + 7) / 64 rounded up
    int nStride = 0;    // words per shifted copy: nWords rounded up to a multiple of 8
    /// [strand]: the bases ('A', 'C', 'G', 'T'), nReadSize of them; the
    /// search makes the seeds' keys from them as it goes.
    const char* pBases[2] = {nullptr, nullptr};
    /// [strand][plane]: kShiftedCopies copies of nStride words, copy s at
    /// s * nStride; base j of the strand at bit j + s of copy s, in the
    /// scaffold's plane layout; zero elsewhere.
    const uint64_t* pPlanes[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    /// The bits that hold bases, shifted and laid out as pPlanes.
    const uint64_t* pWordMasks = nullptr;
};

/// What the search found: the strand (0 the read, 1 its reverse complement,
/// -1 none) and the verified starts of the first lookup that has one, in
/// index order.
///
/// The caller gives room for nCapacity starts, at least
/// SearchBlocks::kBlockRoom. A lookup whose bucket verifies more starts than
/// fit is handed out in parts: the search stores what fits and stops between
/// two lists of the bucket with nResumeLookup set; a search called again on
/// the same read and result continues there, storing the next starts (nStarts
/// and nHits are then those of the new part alone), until nResumeLookup is -1.
/// So a search's memory never depends on the size of a bucket.
struct SearchResult
{
    int64_t nHits = 0;  // entries examined at a start of 0 or more
    int nStrand = -1;
    int nStarts = 0;         // verified starts stored
    int nCapacity = 0;       // room at pStarts, at least SearchBlocks::kBlockRoom
    int* pStarts = nullptr;  // given by the caller
    /// -1: the search is complete. Otherwise the lookup (2 x seed offset +
    /// strand) whose bucket goes on from entry nResumeEntry.
    int nResumeLookup = -1;
    uint32_t nResumeEntry = 0;
};

/// The search, one build per SearchVariant (SimdPath.h): a fresh search
/// when result.nResumeLookup is -1, else the continuation of the last one.
void SearchPortable(const SearchIndex& index, const SearchRead& read, SearchResult& result);
void SearchAvx2(const SearchIndex& index, const SearchRead& read, SearchResult& result);
void SearchAvx512(const SearchIndex& index, const SearchRead& read, SearchResult& result);
void SearchAvx512Vpopcnt(const SearchIndex& index, const SearchRead& read, SearchResult& result);
/// WebAssembly's 128-bit SIMD (the browser edition).
void SearchSimd128(const SearchIndex& index, const SearchRead& read, SearchResult& result);

using SearchFunction = void (*)(const SearchIndex&, const SearchRead&, SearchResult&);
/// The build of \p variant; calling it on a processor without the variant
/// (SearchVariantAvailable()) is undefined.
SearchFunction SearchOf(SearchVariant variant);
