#pragma once

// One read on its way through a run: generated, searched (perhaps on another
// thread), then counted in order.
#include "SearchKernel.h"
#include "Sequencer.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CKmerIndex;

/// Writes the reverse complement of the \p n bases at \p pBases to \p pOut.
void ReverseComplementInto(const char* pBases, int n, char* pOut);

/// \brief A read's bases, both strands' seed keys and bit planes, and what
/// its search found; made once per run and reused read after read.
class CReadSlot
{
public:
    /// Sizes the buffers for reads of \p nReadSize bases, searched in
    /// \p index with \p nBudget mismatches over a genome of \p nGenomeLength bases.
    CReadSlot(const CKmerIndex& index, int nReadSize, int nBudget, int nGenomeLength);

    /// The read as generated; Prepare() derives the rest from it.
    char* Bases() { return m_bytes[0].data(); }
    const char* StrandBases(int nStrand) const { return m_bytes[static_cast<size_t>(nStrand)].data(); }
    /// Reverse complement and bit planes of both strands.
    void Prepare();
    /// Room for \p nStarts verified starts a part (at least
    /// SearchBlocks::kBlockRoom; the slot is made with kStartRoom).
    void ReserveStarts(int nStarts);
    /// The starts a slot holds: a read whose first verified lookup has more
    /// is searched and counted a part at a time, so that no slot grows with
    /// the genome's largest bucket.
    static constexpr int kStartRoom = SearchBlocks::kBlockRoom;

    SearchRead m_read;
    SearchResult m_result;
    /// The generator's state before this read was drawn.
    uint32_t m_nRandomStateBefore = 0;
    /// Where the read was cut.
    ReadOrigin m_origin;
    /// Number (from 1) of the read whose search this slot holds, once done.
    std::atomic<uint32_t> m_nSearched{0};

private:
    std::vector<char> m_bytes[2];
    std::vector<uint64_t> m_planes[2][2];
    std::vector<uint64_t> m_masks;
    std::vector<uint64_t> m_plain;
    std::vector<uint64_t> m_plain1;
    std::vector<int> m_starts;
};
