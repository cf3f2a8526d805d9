// A run's reads drawn again after the run, from the generator's state at its
// start: the reads and placements a read file holds, without the run keeping
// a single read.
#include "ReadSlot.h"
#include "Sequencer.h"

bool CSequencer::ReplayReads(bool bSearch, const std::function<bool(const ReplayedRead&)>& visit) const
{
    const double dErrorScale = ReadErrorScale();
    const std::unique_ptr<CReadSlot> pSlot = MakeSlot(m_nReadSize);
    CReadSlot& slot = *pSlot;
    const SimdPath path = ActiveSimdPath();
    CRandom random;
    random.Seed(m_nReadsState);
    const int64_t nReads = ReadsRead();
    ReplayedRead read;
    for (int64_t n = 0; n < nReads; ++n) {
        read.nNumber = n;
        read.nStateBefore = random.State();
        GenerateReadInto(random, slot.Bases(), m_nReadSize, dErrorScale, read.origin);
        read.pBases = slot.Bases();
        if (bSearch) {
            // The search is the run's own, so it finds the starts the run counted.
            slot.Prepare();
            SearchSlot(slot, path);
            const SearchResult& r = slot.m_result;
            read.nStrand = r.nStarts ? r.nStrand : -1;
            read.pPlaced = r.nStarts ? slot.StrandBases(r.nStrand) : nullptr;
            read.starts = std::span<const int>(r.pStarts, static_cast<size_t>(r.nStarts));
            read.nCandidates = r.nHits;
        }
        if (!visit(read))
            return false;
    }
    return true;
}

void CSequencer::RedrawRead(uint32_t nStateBefore, char* pOut, ReadOrigin& origin) const
{
    CRandom random;
    random.Seed(nStateBefore);
    GenerateReadInto(random, pOut, m_nReadSize, ReadErrorScale(), origin);
}
