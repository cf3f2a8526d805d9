#include "ReadSlot.h"

#include "KmerIndex.h"

#include <algorithm>

namespace {

size_t RoundToEight(int n)
{
    return (static_cast<size_t>(n) + 7) / 8 * 8;
}

}  // namespace

CReadSlot::CReadSlot(const CKmerIndex& index, int nReadSize, int nBudget, int nGenomeLength)
{
    const int nWords = (nReadSize + 63) / 64;
    const size_t nPadded = RoundToEight(nWords);
    for (auto& bytes : m_bytes)
        bytes.resize(static_cast<size_t>(nReadSize) + 1);
    m_read.nReadSize = nReadSize;
    // Seeds at offsets 0..R-k-1; the read's last k-mer (offset R-k) is never looked up.
    m_read.nSeeds = std::max(0, nReadSize - index.KeySize());
    m_read.nBudget = nBudget;
    m_read.nMaxStart = nGenomeLength - nReadSize;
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
    // Most reads verify at one start; a read of a repeat gets more room
    // when its search finds more.
    ReserveStarts(4);
}

void CReadSlot::ReserveStarts(int nStarts)
{
    m_starts.resize(static_cast<size_t>(nStarts));
    m_result.pStarts = m_starts.data();
    m_result.nCapacity = nStarts;
}

void CReadSlot::Prepare(const CKmerIndex& index)
{
    const int R = m_read.nReadSize;
    ReverseComplementInto(m_bytes[0].data(), R, m_bytes[1].data());
    for (int nStrand = 0; nStrand < 2; ++nStrand) {
        if (m_read.nSeeds > 0)
            index.RollKeys(m_bytes[nStrand].data(), m_read.nSeeds, m_keys[nStrand].data());
        FillPlanes(m_bytes[nStrand].data(), static_cast<size_t>(R), m_planes[nStrand][0].data(),
                   m_planes[nStrand][1].data());
    }
}
