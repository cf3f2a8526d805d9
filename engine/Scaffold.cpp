// The scaffold: the genome with random substitutions at the error rate, the
// reference onto which reads are placed.
#include "BaseCodes.h"
#include "Sequencer.h"

char CSequencer::RandomOtherBase(CRandom& random, char base)
{
    // Drawn in count order (A, C, G, T); redrawn while it equals the given base.
    char other;
    do
        other = kBaseCodes[static_cast<size_t>(random.Draw() % 4)].cLetter;
    while (other == base);
    return other;
}

std::unique_ptr<char[]> CSequencer::BuildScaffold(const std::atomic<bool>* pCancel)
{
    // Every byte is written below, so none is cleared first.
    std::unique_ptr<char[]> pScaffold(new char[static_cast<size_t>(m_nGenomeLength)]);
    // A draw strictly below t substitutes: probability ceil(t) / 32768.
    const double t = m_dErrorRate * CRandom::kDrawCount - 1.0;
    // The cancel flag is looked at every million bases (a few milliseconds).
    constexpr int kBlock = 1 << 20;
    for (int nBlock = 0; nBlock < m_nGenomeLength; nBlock += kBlock) {
        if (pCancel && pCancel->load(std::memory_order_relaxed))
            return nullptr;
        const int nEnd = m_nGenomeLength - nBlock > kBlock ? nBlock + kBlock : m_nGenomeLength;
        for (int i = nBlock; i < nEnd; ++i) {
            const int r = m_random.Draw();
            pScaffold[i] =
                r < t ? RandomOtherBase(m_random, m_genome[static_cast<size_t>(i)]) : m_genome[static_cast<size_t>(i)];
        }
    }
    return pScaffold;
}

char CSequencer::ScaffoldBase(int q) const
{
    return m_index.Base(q);
}

std::string CSequencer::ScaffoldText() const
{
    std::string text(static_cast<size_t>(m_nGenomeLength), 'A');
    for (int q = 0; q < m_nGenomeLength; ++q)
        text[static_cast<size_t>(q)] = m_index.Base(q);
    return text;
}
