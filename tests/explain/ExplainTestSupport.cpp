/*
 * Builds repeatable genomes and sequencers already run over them.
 */
#include "ExplainTestSupport.h"

#include <atomic>
#include <random>

std::string MadeUpGenome(int nLength, int nRepeatFrom, int nRepeatLength, int nRepeatTo)
{
    // The standard fixes mt19937's output for a seed, and the plain remainder avoids
    // library-dependent distributions, so the bases agree everywhere.
    std::mt19937 random(20261217);
    std::string bases(static_cast<size_t>(nLength), 'A');
    for (char& c : bases)
        c = "ACGT"[random() % 4];
    // The stretch overwrites as many bases as it holds, keeping the length.
    if (nRepeatLength > 0)
        bases.replace(static_cast<size_t>(nRepeatTo), static_cast<size_t>(nRepeatLength),
                      bases.substr(static_cast<size_t>(nRepeatFrom), static_cast<size_t>(nRepeatLength)));
    return bases;
}

std::unique_ptr<CSequencer> RunOver(const std::string& bases, SequencerParams params, int64_t nReadLimit)
{
    params.nThreads = 2;
    std::unique_ptr<CSequencer> s = MustCreate(bases, params);
    const std::atomic<bool> bRunning{true};
    s->Run(bRunning, {}, nReadLimit);
    return s;
}
