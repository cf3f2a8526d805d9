#include "ReadSlot.h"

#include "KmerIndex.h"

#include <algorithm>

namespace {

// Writes kShiftedCopies copies of the nWords words at pPlane into pOut,
// nStride words apart, copy s shifted up by s bits.
void Shift(const uint64_t* pPlane, int nWords, int nStride, uint64_t* pOut)
{
    for (int s = 0; s < kShiftedCopies; ++s) {
        uint64_t* pCopy = pOut + static_cast<size_t>(s) * static_cast<size_t>(nStride);
        uint64_t nCarry = 0;
        for (int w = 0; w < nWords; ++w) {
            pCopy[w] = (pPlane[w] << s) | nCarry;
            nCarry = s ? pPlane[w] >> (64 - s) : 0;
        }
    }
}

}  // namespace

CReadSlot::CReadSlot(const CKmerIndex& index, int nReadSize, int nBudget, int nGenomeLength)
{
    for (auto& bytes : m_bytes)
        bytes.resize(static_cast<size_t>(nReadSize) + 1);
    m_read.nReadSize = nReadSize;
    // Seeds at offsets 0..R-k-1; the read's last k-mer (offset R-k) is never looked up.
    m_read.nSeeds = std::max(0, nReadSize - index.KeySize());
    m_read.nBudget = nBudget;
    m_read.nMaxStart = nGenomeLength - nReadSize;
    m_read.nWords = (nReadSize + kShiftedCopies - 1 + 63) / 64;
    m_read.nStride = (m_read.nWords + 7) / 8 * 8;
    const size_t nCopies = static_cast<size_t>(kShiftedCopies) * static_cast<size_t>(m_read.nStride);
    // A read's planes before shifting; FillPlanes writes every word the
    // bases touch, and the words past them stay zero.
    m_plain.assign(PlaneWords(static_cast<size_t>(nReadSize)), 0);
    m_plain1.assign(m_plain.size(), 0);
    for (int nStrand = 0; nStrand < 2; ++nStrand) {
        m_read.pBases[nStrand] = m_bytes[nStrand].data();
        for (int p = 0; p < 2; ++p) {
            m_planes[nStrand][p].assign(nCopies, 0);
            m_read.pPlanes[nStrand][p] = m_planes[nStrand][p].data();
        }
    }
    // One bit a base, shifted as the planes are.
    std::vector<uint64_t> ones(static_cast<size_t>(m_read.nWords), 0);
    for (int w = 0; w * 64 < nReadSize; ++w) {
        const int nBases = nReadSize - w * 64;
        ones[static_cast<size_t>(w)] = nBases >= 64 ? ~uint64_t{0} : (uint64_t{1} << nBases) - 1;
    }
    m_masks.assign(nCopies, 0);
    Shift(ones.data(), m_read.nWords, m_read.nStride, m_masks.data());
    m_read.pWordMasks = m_masks.data();
    ReserveStarts(kStartRoom);
}

void CReadSlot::ReserveStarts(int nStarts)
{
    m_starts.resize(static_cast<size_t>(nStarts));
    m_result.pStarts = m_starts.data();
    m_result.nCapacity = nStarts;
}

void CReadSlot::Prepare()
{
    const int R = m_read.nReadSize;
    ReverseComplementInto(m_bytes[0].data(), R, m_bytes[1].data());
    for (int nStrand = 0; nStrand < 2; ++nStrand) {
        FillPlanes(m_bytes[nStrand].data(), static_cast<size_t>(R), m_plain.data(), m_plain1.data());
        Shift(m_plain.data(), m_read.nWords, m_read.nStride, m_planes[nStrand][0].data());
        Shift(m_plain1.data(), m_read.nWords, m_read.nStride, m_planes[nStrand][1].data());
    }
}
