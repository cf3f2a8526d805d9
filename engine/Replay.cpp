// A run's reads drawn again after the run, from the generator's state at its
// start: the reads and placements a read file holds, without the run keeping
// a single read.
#include "KmerIndex.h"
#include "ReadSlot.h"
#include "Sequencer.h"

#include <stdexcept>
#include <vector>

bool CSequencer::ReplayReads(ReplaySearch search, const std::function<bool(const ReplayedRead&)>& visit,
                             CLookupVisitor* pLookups) const
{
    return ReplayRange(0, ReadsRead(), search, visit, pLookups);
}

bool CSequencer::ReplayRead(int64_t nRead, const std::function<void(const ReplayedRead&)>& visit,
                            CLookupVisitor* pLookups) const
{
    if (nRead < 0 || nRead >= ReadsRead())
        return false;
    ReplayRange(nRead, nRead + 1, ReplaySearch::Placements, [&](const ReplayedRead& read) {
        visit(read);
        return true;
    }, pLookups);
    return true;
}

bool CSequencer::ReplayReadsFrom(int64_t nFirst, int64_t nEnd, uint32_t nStateBefore, ReplaySearch search,
                                 const std::function<bool(const ReplayedRead&)>& visit) const
{
    if (nFirst < 0 || nEnd > ReadsRead() || nFirst > nEnd)
        return false;
    return ReplayRange(nFirst, nEnd, search, visit, nullptr, &nStateBefore);
}

bool CSequencer::ReplayRange(int64_t nFirst, int64_t nEnd, ReplaySearch search,
                             const std::function<bool(const ReplayedRead&)>& visit, CLookupVisitor* pLookups,
                             const uint32_t* pStateAtFirst) const
{
    const double dErrorScale = ReadErrorScale();
    const std::unique_ptr<CReadSlot> pSlot = MakeSlot(m_nReadSize);
    CReadSlot& slot = *pSlot;
    const SearchVariant variant = ActiveSearchVariant();
    CRandom random;
    // From the run's start, drawing the reads before nFirst, or from the
    // state before read nFirst when the caller has it.
    random.Seed(pStateAtFirst ? *pStateAtFirst : m_nReadsState);
    ReplayedRead read;
    for (int64_t n = pStateAtFirst ? nFirst : 0; n < nEnd; ++n) {
        read.nNumber = n;
        read.nStateBefore = random.State();
        GenerateReadInto(random, slot.Bases(), m_nReadSize, dErrorScale, read.origin);
        if (n < nFirst)
            continue;
        read.pBases = slot.Bases();
        if (search == ReplaySearch::Placements) {
            // The search is the run's own, so it finds the starts the run counted.
            slot.Prepare();
            SearchSlot(slot, variant);
            const SearchResult& r = slot.m_result;
            read.nStrand = r.nStarts ? r.nStrand : -1;
            read.pPlaced = r.nStarts ? slot.StrandBases(r.nStrand) : nullptr;
            read.starts = std::span<const int>(r.pStarts, static_cast<size_t>(r.nStarts));
            read.nCandidates = r.nHits;
            if (pLookups && pLookups->Wants(n))
                TraceLookups(slot, read, *pLookups);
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

// The lookups in the search's order (offset 0 forward, offset 0 reverse,
// offset 1 forward, ...), each bucket read whole from the index and every
// candidate compared base by base, stopping after the first lookup with a
// verified start. Only what the visitor asks for pays for this.
void CSequencer::TraceLookups(const CReadSlot& slot, const ReplayedRead& read, CLookupVisitor& lookups) const
{
    const SearchRead& r = slot.m_read;
    const int k = m_nKeySize;
    std::vector<CandidateSeen> candidates;
    int64_t nHits = 0;
    std::vector<int> starts;
    int nStrandFound = -1;
    for (int nOffset = 0; nOffset < r.nSeeds && nStrandFound < 0; ++nOffset) {
        for (int nStrand = 0; nStrand < 2 && nStrandFound < 0; ++nStrand) {
            const char* pStrand = slot.StrandBases(nStrand);
            LookupSeen lookup;
            lookup.nOffset = nOffset;
            lookup.nStrand = nStrand;
            lookup.pKey = pStrand + nOffset;
            candidates.clear();
            for (const int nEntry : m_index.Bucket(CKmerIndex::Key(pStrand + nOffset, k))) {
                const int nStart = nEntry - nOffset;
                if (nStart < 0)
                    continue;
                ++lookup.nHits;
                if (nStart > r.nMaxStart)
                    continue;
                int nMismatches = 0;
                for (int j = 0; j < r.nReadSize; ++j)
                    nMismatches += pStrand[j] != m_index.Base(nStart + j);
                candidates.push_back({nStart, nMismatches});
                if (nMismatches <= r.nBudget) {
                    starts.push_back(nStart);
                    nStrandFound = nStrand;
                }
            }
            nHits += lookup.nHits;
            lookup.candidates = candidates;
            lookups.Lookup(read, lookup);
        }
    }
    // The walk is a second reading of the search's rules; a difference from
    // the search's own result is a fault in one of them, never a story to tell.
    const SearchResult& result = slot.m_result;
    const bool bSame = nHits == result.nHits && nStrandFound == (result.nStarts ? result.nStrand : -1) &&
                       starts == std::vector<int>(result.pStarts, result.pStarts + result.nStarts);
    if (!bSame)
        throw std::logic_error("the lookups of read " + std::to_string(read.nNumber) +
                               " do not lead where the search placed it");
}
