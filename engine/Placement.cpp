// Read placement by seed and verify, and the counting of placed reads.
#include "KmerIndex.h"
#include "ReadSlot.h"
#include "Sequencer.h"

#include <algorithm>
#include <cstdint>

namespace {

// The writer is the only thread that changes these, so a plain load and store
// suffices; readers see the old or the new value, never a torn one.
template <typename T>
void AddRelaxed(std::atomic<T>& value, T delta)
{
    value.store(value.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

// Count array of a placed base: A 0, C 1, G 2, T 3.
int CountIndex(char base)
{
    switch (base) {
    case 'A': return 0;
    case 'C': return 1;
    case 'G': return 2;
    default: return 3;
    }
}

}  // namespace

int CSequencer::MismatchBudget(int nReadSize) const
{
    if (m_bReadHasErrors)
        return static_cast<int>(nReadSize * 0.49);
    return static_cast<int>(nReadSize * m_dErrorRate * 1.25);
}

std::unique_ptr<CReadSlot> CSequencer::MakeSlot(int nReadSize) const
{
    return std::make_unique<CReadSlot>(m_index, nReadSize, MismatchBudget(nReadSize), m_nGenomeLength);
}

void CSequencer::SearchSlot(CReadSlot& slot, SimdPath path) const
{
    const SearchIndex index = m_index.View();
    switch (path) {
    case SimdPath::Avx512: SearchAvx512(index, slot.m_read, slot.m_result); break;
    case SimdPath::Avx2: SearchAvx2(index, slot.m_read, slot.m_result); break;
    default: SearchPortable(index, slot.m_read, slot.m_result); break;
    }
}

void CSequencer::CommitSlot(const CReadSlot& slot)
{
    const SearchResult& r = slot.m_result;
    const int R = slot.m_read.nReadSize;
    AddRelaxed<int64_t>(m_nReadsRead, 1);
    for (int i = 0; i < r.nStarts; ++i) {
        const int64_t nPlaced = m_nBasesPlaced.load(std::memory_order_relaxed) + R;
        m_nBasesPlaced.store(nPlaced, std::memory_order_relaxed);
        m_dCoverage.store(static_cast<double>(nPlaced) / m_nGenomeLength, std::memory_order_relaxed);
        AddRelaxed<int64_t>(m_nMatches, 1);
        CountPlacement(slot.StrandBases(r.nStrand), R, r.pStarts[i]);
    }
    if (r.nHits)
        AddRelaxed(m_nCacheHits, r.nHits);
    if (r.nStarts)
        AddRelaxed<int64_t>(m_nReadsMapped, 1);
}

void CSequencer::PlaceRead(const char* pRead, int nReadSize)
{
    const std::unique_ptr<CReadSlot> pSlot = MakeSlot(nReadSize);
    std::copy(pRead, pRead + nReadSize, pSlot->Bases());
    pSlot->Prepare(m_index);
    SearchSlot(*pSlot, ActiveSimdPath());
    CommitSlot(*pSlot);
}

void CSequencer::CountPlacement(const char* pRead, int nReadSize, int nStart)
{
    std::atomic<int>* pDepth = m_ppCounts[4].get() + nStart;
    for (int j = 0; j < nReadSize; ++j)
        AddRelaxed(m_ppCounts[CountIndex(pRead[j])][nStart + j], 1);
    // The histogram moves a whole run of equal depths from one bin to the next at once.
    for (int j = 0; j < nReadSize;) {
        const int nOld = pDepth[j].load(std::memory_order_relaxed);
        int nRun = 0;
        for (; j < nReadSize && pDepth[j].load(std::memory_order_relaxed) == nOld; ++j, ++nRun)
            pDepth[j].store(nOld + 1, std::memory_order_relaxed);
        m_nHistSize = m_depthHist.MoveUp(nOld, nRun);
    }
}
