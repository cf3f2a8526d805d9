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

size_t RoundToEight(int n)
{
    return (static_cast<size_t>(n) + 7) / 8 * 8;
}

}  // namespace

int CSequencer::MismatchBudget(int nReadSize) const
{
    if (m_bReadHasErrors)
        return static_cast<int>(nReadSize * 0.49);
    return static_cast<int>(nReadSize * m_dErrorRate * 1.25);
}

CReadSlot::CReadSlot(const CSequencer& s, int nReadSize)
{
    const int nWords = (nReadSize + 63) / 64;
    const size_t nPadded = RoundToEight(nWords);
    for (auto& bytes : m_bytes)
        bytes.resize(static_cast<size_t>(nReadSize) + 1);
    m_read.nReadSize = nReadSize;
    // Seeds at offsets 0..R-k-1; the read's last k-mer (offset R-k) is never looked up.
    m_read.nSeeds = std::max(0, nReadSize - s.m_nKeySize);
    m_read.nBudget = s.MismatchBudget(nReadSize);
    m_read.nMaxStart = s.m_nGenomeLength - nReadSize;
    m_read.nWords = nWords;
    for (int nStrand = 0; nStrand < 2; ++nStrand) {
        m_keys[nStrand].resize(static_cast<size_t>(m_read.nSeeds) + 1);
        m_read.pKeys[nStrand] = m_keys[nStrand].data();
        for (int p = 0; p < 2; ++p) {
            m_planes[nStrand][p].resize(PlaneWords(nPadded * 64));
            m_read.pPlanes[nStrand][p] = m_planes[nStrand][p].data();
        }
    }
    m_masks.assign(nPadded, 0);
    for (int w = 0; w < nWords; ++w)
        m_masks[static_cast<size_t>(w)] = ~uint64_t{0};
    if (nReadSize % 64)
        m_masks[static_cast<size_t>(nWords - 1)] = (uint64_t{1} << (nReadSize % 64)) - 1;
    m_read.pWordMasks = m_masks.data();
    m_starts.resize(static_cast<size_t>(std::max(1, s.m_nMaxBucket)));
    m_result.pStarts = m_starts.data();
}

void CReadSlot::Prepare(const CSequencer& s)
{
    const int R = m_read.nReadSize;
    ReverseComplementInto(m_bytes[0].data(), R, m_bytes[1].data());
    for (int nStrand = 0; nStrand < 2; ++nStrand) {
        if (m_read.nSeeds > 0)
            s.RollKeys(m_bytes[nStrand].data(), m_read.nSeeds, m_keys[nStrand].data());
        FillPlanes(m_bytes[nStrand].data(), static_cast<size_t>(R), m_planes[nStrand][0].data(),
                   m_planes[nStrand][1].data());
    }
}

void CSequencer::RollKeys(const char* pBases, int nSeeds, uint32_t* pKeys) const
{
    const int k = m_nKeySize;
    const uint32_t nMask = static_cast<uint32_t>(m_nBucketCount) - 1u;
    uint32_t nKey = static_cast<uint32_t>(KmerKey(pBases, k - 1));
    for (int i = 0; i < nSeeds; ++i) {
        nKey = ((nKey << 2) | static_cast<uint32_t>(KeyDigit(pBases[i + k - 1]))) & nMask;
        pKeys[i] = nKey;
    }
}

void CSequencer::SearchSlot(CReadSlot& slot, SimdPath path) const
{
    SearchIndex index;
    index.pOffsets = m_pBucketOffsets.get();
    index.pEntries = m_pBucketEntries.get();
    index.pPlanes[0] = m_pScaffoldPlanes[0].get();
    index.pPlanes[1] = m_pScaffoldPlanes[1].get();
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

void CSequencer::PlaceRead(std::unique_ptr<char[]> pRead, int nReadSize)
{
    CReadSlot slot(*this, nReadSize);
    std::copy(pRead.get(), pRead.get() + nReadSize, slot.Bases());
    pRead.reset();
    slot.Prepare(*this);
    SearchSlot(slot, ActiveSimdPath());
    CommitSlot(slot);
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
