// Read simulation: reads cut from the true genome at random starts,
// optionally substituted at the error rate, handed out on a random strand.
#include "BaseCodes.h"
#include "ReadSlot.h"
#include "Sequencer.h"

#include <array>
#include <cmath>
#include <cstring>

void ReverseComplementInto(const char* pBases, int n, char* pOut)
{
    for (int i = 0; i < n; ++i)
        pOut[n - 1 - i] = kComplement[static_cast<unsigned char>(pBases[i])];
}

bool CSequencer::ReadsUnsubstituted(double dErrorScale)
{
    return dErrorScale - 1.0 <= 0.0;
}

double CSequencer::ReadErrorScale() const
{
    return m_bReadHasErrors ? m_dErrorRate * CRandom::kDrawCount : -1.0;
}

void CSequencer::GenerateReadInto(CRandom& random, char* pOut, int nReadSize, double dErrorScale,
                                  ReadOrigin& origin) const
{
    // Draw order per read: two for the start; per base one, followed at once
    // by RandomOtherBase's draws when it is substituted; one for the strand.
    const int r1 = random.Draw();
    const int r2 = random.Draw();
    // At most 32767 * 32767, so the int product cannot overflow.
    const int nStart = (r1 * r2) % (m_nGenomeLength - nReadSize + 1);
    origin.nStart = nStart;
    origin.nSubstitutions = 0;
    const double u = dErrorScale - 1.0;
    const char* pSource = m_genome.data() + nStart;
    if (ReadsUnsubstituted(dErrorScale)) {
        // No draw falls below u: the per-base draws change nothing but the
        // generator's state, which is moved past them in one step.
        random.Apply(nReadSize == m_nReadSize ? m_readJump : CRandom::JumpOf(nReadSize));
        origin.bReverse = random.Draw() % 2 == 0;
        if (!origin.bReverse)
            std::memcpy(pOut, pSource, static_cast<size_t>(nReadSize));
        else
            ReverseComplementInto(pSource, nReadSize, pOut);
        return;
    }
    // The per-base draws eight at a time: the next eight states are each
    // one multiply-add from this one (independent, unlike the draws'
    // chain), and the bases before the first draw below u are copied at once.
    // A draw is an integer, so r < u exactly when r < ceil(u).
    const int nBelow = static_cast<int>(std::ceil(u));
    for (int j = 0; j < nReadSize;) {
        const int n = nReadSize - j < kBulkDraws ? nReadSize - j : kBulkDraws;
        const uint32_t nState = random.State();
        unsigned below = 0;
        for (int i = 0; i < n; ++i) {
            const CRandom::Jump& jump = m_bulkJumps[static_cast<size_t>(i)];
            const int r = CRandom::DrawOf(jump.a * nState + jump.c);
            below |= static_cast<unsigned>(r < nBelow) << i;
        }
        const int nKept = below ? __builtin_ctz(below) : n;
        std::memcpy(pOut + j, pSource + j, static_cast<size_t>(nKept));
        if (nKept == n) {
            random.Apply(m_bulkJumps[static_cast<size_t>(n - 1)]);
            j += n;
            continue;
        }
        // The state after the substituting draw; then the substitute's draws.
        random.Apply(m_bulkJumps[static_cast<size_t>(nKept)]);
        pOut[j + nKept] = RandomOtherBase(random, pSource[j + nKept]);
        ++origin.nSubstitutions;
        j += nKept + 1;
    }
    origin.bReverse = random.Draw() % 2 == 0;
    if (origin.bReverse) {
        for (int i = 0, j = nReadSize - 1; i < j; ++i, --j) {
            const char c = pOut[i];
            pOut[i] = kComplement[static_cast<unsigned char>(pOut[j])];
            pOut[j] = kComplement[static_cast<unsigned char>(c)];
        }
        if (nReadSize % 2)
            pOut[nReadSize / 2] = kComplement[static_cast<unsigned char>(pOut[nReadSize / 2])];
    }
}
