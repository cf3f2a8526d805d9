// Read simulation: reads cut from the true genome at random starts,
// optionally substituted at the error rate, handed out on a random strand.
#include "Sequencer.h"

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

}  // namespace

std::unique_ptr<char[]> CSequencer::ReverseComplement(const char* pBases, int n)
{
    std::unique_ptr<char[]> pOut = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        pOut[n - 1 - i] = ComplementBase(pBases[i]);
    return pOut;
}

std::unique_ptr<char[]> CSequencer::GenerateRead(int nReadSize, double dErrorScale)
{
    // Draw order per read: two for the start; per base one, followed at once
    // by RandomOtherBase's draws when it is substituted; one for the strand.
    const int r1 = m_random.Draw();
    const int r2 = m_random.Draw();
    // At most 32767 * 32767, so the int product cannot overflow.
    const int nStart = (r1 * r2) % (m_nGenomeLength - nReadSize + 1);

    std::unique_ptr<char[]> pRead = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(nReadSize) + 1);
    const double u = dErrorScale - 1.0;
    const char* pSource = m_pGenome.get() + nStart;
    for (int j = 0; j < nReadSize; ++j) {
        const int r = m_random.Draw();
        pRead[j] = r < u ? RandomOtherBase(pSource[j]) : pSource[j];
    }
    if (m_random.Draw() % 2 == 1)
        return pRead;
    return ReverseComplement(pRead.get(), nReadSize);
}
