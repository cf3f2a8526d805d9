// Read simulation: reads cut from the true genome at random starts,
// optionally substituted at the error rate, handed out on a random strand.
#include "ReadSlot.h"
#include "Sequencer.h"

#include <array>
#include <cstring>

namespace {

constexpr char ComplementBase(char base)
{
    switch (base) {
    case 'A': return 'T';
    case 'C': return 'G';
    case 'G': return 'C';
    case 'T': return 'A';
    default: return base;
    }
}

constexpr std::array<char, 256> kComplement = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = ComplementBase(static_cast<char>(c));
    return table;
}();

}  // namespace

void ReverseComplementInto(const char* pBases, int n, char* pOut)
{
    for (int i = 0; i < n; ++i)
        pOut[n - 1 - i] = kComplement[static_cast<unsigned char>(pBases[i])];
}

void CSequencer::GenerateReadInto(char* pOut, int nReadSize, double dErrorScale)
{
    // Draw order per read: two for the start; per base one, followed at once
    // by RandomOtherBase's draws when it is substituted; one for the strand.
    const int r1 = m_random.Draw();
    const int r2 = m_random.Draw();
    // At most 32767 * 32767, so the int product cannot overflow.
    const int nStart = (r1 * r2) % (m_nGenomeLength - nReadSize + 1);
    const double u = dErrorScale - 1.0;
    const char* pSource = m_genome.data() + nStart;
    if (u <= 0.0) {
        // No draw falls below u: the per-base draws change nothing but the
        // generator's state, which is moved past them in one step.
        if (m_nJumpDraws != nReadSize) {
            m_readJump = CRandom::JumpOf(nReadSize);
            m_nJumpDraws = nReadSize;
        }
        m_random.Apply(m_readJump);
        if (m_random.Draw() % 2 == 1)
            std::memcpy(pOut, pSource, static_cast<size_t>(nReadSize));
        else
            ReverseComplementInto(pSource, nReadSize, pOut);
        return;
    }
    for (int j = 0; j < nReadSize; ++j) {
        const int r = m_random.Draw();
        pOut[j] = r < u ? RandomOtherBase(pSource[j]) : pSource[j];
    }
    if (m_random.Draw() % 2 == 0) {
        for (int i = 0, j = nReadSize - 1; i < j; ++i, --j) {
            const char c = pOut[i];
            pOut[i] = kComplement[static_cast<unsigned char>(pOut[j])];
            pOut[j] = kComplement[static_cast<unsigned char>(c)];
        }
        if (nReadSize % 2)
            pOut[nReadSize / 2] = kComplement[static_cast<unsigned char>(pOut[nReadSize / 2])];
    }
}
