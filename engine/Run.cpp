// The sequencing run and its result: the consensus and its accuracy.
#include "Sequencer.h"

RunResult CSequencer::Run(const std::atomic<bool>& bRunning, const std::function<void()>& onLoopEnd)
{
    // With errors off the scale is -1, below every draw: no read base is substituted.
    const double dErrorScale = m_bReadHasErrors ? m_dErrorRate * CRandom::kDrawCount : -1.0;
    bool bReachedTarget = false;
    // The running flag is polled before every read; the read in hand when it
    // is cleared is finished and counted first.
    while (bRunning.load(std::memory_order_acquire)) {
        if (!(Coverage() < m_dTargetCoverage)) {
            bReachedTarget = true;
            break;
        }
        PlaceRead(GenerateRead(m_nReadSize, dErrorScale), m_nReadSize);
    }
    if (onLoopEnd)
        onLoopEnd();
    if (!bReachedTarget)
        return RunResult::Aborted;

    BuildConsensus();
    const int nMismatches = CountMismatches();
    m_dAccuracy.store((1.0 - static_cast<double>(nMismatches) / m_nGenomeLength) * 100.0,
                      std::memory_order_relaxed);
    m_bSolved.store(true, std::memory_order_release);
    return RunResult::Completed;
}

void CSequencer::BuildConsensus()
{
    m_pConsensus = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(m_nGenomeLength));
    for (int q = 0; q < m_nGenomeLength; ++q) {
        const int a = m_ppCounts[0][q].load(std::memory_order_relaxed);
        const int c = m_ppCounts[1][q].load(std::memory_order_relaxed);
        const int g = m_ppCounts[2][q].load(std::memory_order_relaxed);
        const int t = m_ppCounts[3][q].load(std::memory_order_relaxed);
        char base;
        if (m_ppCounts[4][q].load(std::memory_order_relaxed) == 0)
            base = m_pScaffold[q];  // uncovered: the scaffold's base, substitution and all
        // Each of C, G, T is weighed against A alone, in that order; the first
        // to exceed A wins. This is not the most frequent base (A 1, C 2, G 5 gives C).
        else if (c > a)
            base = 'C';
        else if (g > a)
            base = 'G';
        else if (t > a)
            base = 'T';
        else
            base = 'A';
        m_pConsensus[q] = base;
    }
}

int CSequencer::CountMismatches() const
{
    int nMismatches = 0;
    for (int q = 0; q < m_nGenomeLength; ++q)
        nMismatches += m_pConsensus[q] != m_pGenome[q];
    return nMismatches;
}
