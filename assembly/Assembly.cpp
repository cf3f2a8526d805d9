#include "Assembly.h"

#include "DeBruijn.h"
#include "Kmer.h"
#include "Threading.h"
#include "ReadSlot.h"
#include "Sequencer.h"

#include <algorithm>
#include <cmath>

namespace {

// The mean times an error-free k-mer is seen that k is chosen for. With
// reads of L bases at coverage c two reads share a k-mer when they overlap by
// k bases, so the graph breaks about N e^(-c (L - k) / L) times where no read
// overlaps the next by k (Lander and Waterman); at 12 that is once in about
// 160 000 reads, while k stays as long as the reads allow, to cross repeats.
constexpr double kTargetKmerCoverage = 12.0;

// Rounds of tip and bubble removal: each round's removals can make new
// tips (a branch left bare), rarely more than two deep.
constexpr int kMaxCleaningRounds = 8;

// A 31-mer seen fewer times is an error's when reads are corrected; at
// coverage 20 a genome's 31-mer is seen about 14 times.
constexpr int kCorrectionMinCount = 3;
// The share of the reads' errors taken to be left after their correction.
constexpr double kErrorsLeftByCorrection = 0.1;

// Above this mean count of an error-free k-mer a k-mer seen twice is likely
// an error seen twice.
constexpr double kTwiceIsErrorCoverage = 20.0;

double KmerCoverage(int k, int nReadSize, double dCoverage, double dErrorRate)
{
    return dCoverage * (nReadSize - k + 1) / nReadSize * std::pow(1.0 - dErrorRate, k);
}

}  // namespace

int ChooseAssemblyK(int nReadSize, double dCoverage, double dErrorRate)
{
    int nMax = std::min(kMaxAssemblyK, nReadSize);
    if (nMax % 2 == 0)
        --nMax;
    int k = kMinAssemblyK;
    for (int nTry = kMinAssemblyK; nTry <= nMax; nTry += 2)
        if (KmerCoverage(nTry, nReadSize, dCoverage, dErrorRate) >= kTargetKmerCoverage)
            k = nTry;
    return std::min(k, std::max(1, nMax));
}

int ChooseMinCount(int nK, int nReadSize, double dCoverage, double dErrorRate)
{
    if (dErrorRate <= 0.0)
        return 1;
    return KmerCoverage(nK, nReadSize, dCoverage, dErrorRate) > kTwiceIsErrorCoverage ? 3 : 2;
}

void CReadStore::Add(const char* pBases, int nBases)
{
    uint64_t nPos = m_starts.back();
    m_packed.resize((nPos + static_cast<uint64_t>(nBases)) / 32 + 2, 0);
    for (int i = 0; i < nBases; ++i, ++nPos)
        m_packed[nPos >> 5] |= static_cast<uint64_t>(CountIndex(pBases[i])) << (62 - 2 * (nPos & 31));
    m_starts.push_back(nPos);
}

std::string ReverseComplementText(const std::string& bases)
{
    std::string out(bases.size(), 'A');
    ReverseComplementInto(bases.data(), static_cast<int>(bases.size()), out.data());
    return out;
}

bool Assemble(const CReadStore& given, const AssemblyParams& params, Assembly& out)
{
    out = Assembly{};
    CReadStore corrected;
    if (params.bCorrectReads &&
        !CorrectReads(given, kCorrectionMinCount, params.nThreads, params.pCancel, corrected, out.nBasesCorrected))
        return false;
    const CReadStore& reads = params.bCorrectReads ? corrected : given;
    out.nK = params.nK;
    out.nMinCount = std::max(1, params.nMinCount);
    out.nReads = reads.Reads();
    for (int64_t r = 0; r < reads.Reads(); ++r)
        out.nReadSize = std::max(out.nReadSize, reads.Length(r));
    CSegmentGraph graph(out.nK);
    KmerCounts counts;
    AssemblyParams used = params;
    used.nMinCount = out.nMinCount;
    if (!BuildUnitigs(reads, used, graph, counts))
        return false;
    out.nDistinctKmers = counts.nDistinct;
    out.nSolidKmers = counts.nSolid;
    // Canonical first: the cleaning below then visits the segments in an
    // order fixed by their bases, not by where the table held them.
    out.unitigs = graph.Canonical();
    CSegmentGraph cleaned(out.nK);
    for (AssemblySegment& segment : AssemblyGraph(out.unitigs).segments)
        cleaned.AddSegment(std::move(segment));
    for (const AssemblyLink& link : out.unitigs.links)
        cleaned.AddLink(2 * link.nFrom + !link.bFromReverse, 2 * link.nTo + link.bToReverse);
    for (int nRound = 0; params.bClean && nRound < kMaxCleaningRounds; ++nRound) {
        const int nTips = cleaned.RemoveTips();
        const int nBubbles = cleaned.RemoveBubbles();
        out.nTipsRemoved += nTips;
        out.nBubblesRemoved += nBubbles;
        if (nTips + nBubbles == 0)
            break;
        cleaned = cleaned.Compacted();
        // Compaction keeps the order of the segments it starts from, which
        // is fixed by their bases.
    }
    if (params.bResolveRepeats)
        out.nRepeatsResolved = ResolveRepeatsByReads(cleaned, reads, params.nThreads);
    out.contigs = cleaned.Canonical();
    return !(params.pCancel && params.pCancel->load(std::memory_order_relaxed));
}

bool AssembleRun(const CSequencer& sequencer, AssemblyParams params, Assembly& out)
{
    const int nReadSize = sequencer.ReadSize();
    const double dCoverage = static_cast<double>(sequencer.ReadsRead()) * nReadSize / sequencer.GenomeLength();
    const double dErrorRate = sequencer.ReadHasErrors() ? sequencer.ErrorRate() : 0.0;
    // Corrected reads keep about a tenth of their errors: k is chosen for those.
    params.bCorrectReads = dErrorRate > 0.0;
    const double dLeft = dErrorRate * kErrorsLeftByCorrection;
    if (params.nK <= 0)
        params.nK = ChooseAssemblyK(nReadSize, dCoverage, dLeft);
    if (params.nMinCount <= 0)
        params.nMinCount = ChooseMinCount(params.nK, nReadSize, dCoverage, dLeft);
    params.bClean = dErrorRate > 0.0;
    CReadStore reads;
    const bool bDrawn = sequencer.ReplayReads(ReplaySearch::None, [&](const ReplayedRead& read) {
        reads.Add(read.pBases, nReadSize);
        return !(params.pCancel && params.pCancel->load(std::memory_order_relaxed));
    });
    return bDrawn && Assemble(reads, params, out);
}
