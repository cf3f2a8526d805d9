// Read placement by seed and verify, and the counting of placed reads.
#include "KmerIndex.h"
#include "ReadSlot.h"
#include "Sequencer.h"

#include <algorithm>
#include <cstdint>

namespace {

// The mismatch budget. A read with errors differs from the scaffold at both
// their errors, so it is placed while under half its bases mismatch. An
// error-free read differs only at the scaffold's errors, R x e of them on
// average; a quarter more leaves room for the spread about that mean.
constexpr double kMismatchShareWithReadErrors = 0.49;
constexpr double kScaffoldErrorAllowance = 1.25;

// The writer is the only thread that changes these, so a plain load and store
// suffices; readers see the old or the new value, never a torn one.
template <typename T>
void AddRelaxed(std::atomic<T>& value, T delta)
{
    value.store(value.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

}  // namespace

int CSequencer::MismatchBudget(int nReadSize) const
{
    if (m_bReadHasErrors)
        return static_cast<int>(nReadSize * kMismatchShareWithReadErrors);
    return static_cast<int>(nReadSize * m_dErrorRate * kScaffoldErrorAllowance);
}

std::unique_ptr<CReadSlot> CSequencer::MakeSlot(int nReadSize) const
{
    return std::make_unique<CReadSlot>(m_index, nReadSize, MismatchBudget(nReadSize), m_nGenomeLength);
}

void CSequencer::SearchSlot(CReadSlot& slot, SearchVariant variant) const
{
    slot.m_result.nResumeLookup = -1;
    SearchOf(variant)(m_index.View(), slot.m_read, slot.m_result);
}

bool CSequencer::SearchNextPart(CReadSlot& slot, SearchVariant variant) const
{
    if (slot.m_result.nResumeLookup < 0)
        return false;
    SearchOf(variant)(m_index.View(), slot.m_read, slot.m_result);
    return true;
}

void CSequencer::CommitSlot(CReadSlot& slot, SearchVariant variant)
{
    const SearchResult& r = slot.m_result;
    const int R = slot.m_read.nReadSize;
    AddRelaxed<int64_t>(m_nReadsRead, 1);
    const bool bMapped = r.nStarts != 0;
    // A bucket of more starts than the slot holds is counted a part at a
    // time, each part searched as the last is counted.
    do {
        for (int i = 0; i < r.nStarts; ++i) {
            const int64_t nPlaced = m_nBasesPlaced.load(std::memory_order_relaxed) + R;
            m_nBasesPlaced.store(nPlaced, std::memory_order_relaxed);
            m_dCoverage.store(static_cast<double>(nPlaced) / m_nGenomeLength, std::memory_order_relaxed);
            AddRelaxed<int64_t>(m_nMatches, 1);
            CountPlacement(slot.StrandBases(r.nStrand), R, r.pStarts[i]);
        }
        if (r.nHits)
            AddRelaxed(m_nCacheHits, r.nHits);
    } while (SearchNextPart(slot, variant));
    if (bMapped)
        AddRelaxed<int64_t>(m_nReadsMapped, 1);
}

void CSequencer::PlaceRead(const char* pRead, int nReadSize)
{
    const std::unique_ptr<CReadSlot> pSlot = MakeSlot(nReadSize);
    std::copy(pRead, pRead + nReadSize, pSlot->Bases());
    pSlot->Prepare();
    const SearchVariant variant = ActiveSearchVariant();
    SearchSlot(*pSlot, variant);
    CommitSlot(*pSlot, variant);
}

void CSequencer::CountPlacement(const char* pRead, int nReadSize, int nStart)
{
    m_counts.Add(pRead, nReadSize, nStart, m_depthHist);
}
