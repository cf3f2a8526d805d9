/*
 * Gathers what a sequencer has done into a plain observation and computes from it the figures set
 * beside the coverage model. ObserveCounters() reads counters and histogram, ObserveRun() adds a
 * whole CDepthScan, and ComputeRunModel() works on that copy alone, without touching the
 * sequencer. A scan keeps its position and tallies between Step() calls, so it can be spread over
 * many of them. Whether the sequencer was solved when read decides which accuracy and mismatch
 * figures are set.
 */
#include "RunModel.h"

#include "HistogramCopy.h"
#include "Sequencer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

char MajorityBase(const std::array<int, 4>& counts)
{
    size_t nBest = 0;
    // The strict comparison keeps the earlier base on a tie: {3, 5, 5, 0} moves from A to C and
    // stays there.
    for (size_t a = 1; a < counts.size(); ++a)
        if (counts[a] > counts[nBest])
            nBest = a;
    return counts[nBest] > 0 ? "ACGT"[nBest] : '\0';
}

bool CDepthScan::Step(const CSequencer& sequencer, int nPositions)
{
    const int n = sequencer.GenomeLength();
    // Decided once, at position 0, and kept: if the run is solved halfway through a scan,
    // switching then would give mismatch counts for only part of the genome.
    if (m_nNext == 0)
        m_bWithConsensus = sequencer.IsSolved();
    // Compared with what is left instead of adding first, so a huge nPositions cannot overflow.
    // With n = 100 and 90 scanned, a step of 20 ends at 100.
    const int end = nPositions >= n - m_nNext ? n : m_nNext + nPositions;
    if (m_bWithConsensus) {
        const char* pGenome = sequencer.Genome();
        for (int q = m_nNext; q < end; ++q) {
            // Both rules on the same counts; an uncovered position keeps the
            // scaffold's base under either.
            const std::array<int, 4> counts = sequencer.BaseCountsAt(q);
            const int depth = counts[0] + counts[1] + counts[2] + counts[3];
            m_runs.Add(depth);
            char consensus = CountedBase(counts);
            char majority = MajorityBase(counts);
            if (!consensus)
                consensus = majority = sequencer.ScaffoldBase(q);
            if (consensus != pGenome[q])
                ++m_mismatches[static_cast<size_t>(MismatchDepthBin(depth))];
            m_nMajorityMismatches += majority != pGenome[q];
        }
    } else {
        for (int q = m_nNext; q < end; ++q)
            m_runs.Add(sequencer.Depth(q));
    }
    m_nNext = end;
    return m_nNext >= n;
}

std::vector<int> HistogramUpToMaxDepth(const CSequencer& sequencer)
{
    std::vector<int> bins;
    const HistogramCopier copy = [&sequencer](int* pOut, int n) { return sequencer.CopyHistogram(pOut, n); };
    if (!CopyHistogramUntilComplete(copy, sequencer.HistogramSize(), INT_MAX, bins))
        throw std::bad_alloc();
    // Trailing zeros go, so the last bin is the greatest depth: {4, 2, 0, 0} becomes {4, 2}. Bin 0
    // stays even when it is zero.
    while (bins.size() > 1 && bins.back() == 0)
        bins.pop_back();
    if (bins.empty())
        bins.push_back(0);
    return bins;
}

RunObservation ObserveCounters(const CSequencer& sequencer)
{
    RunObservation o;
    o.nGenomeLength = sequencer.GenomeLength();
    o.dErrorRate = sequencer.ErrorRate();
    o.dTargetCoverage = sequencer.TargetCoverage();
    o.bReadHasErrors = sequencer.ReadHasErrors();
    // Solved first: a solved run's counters are final when read after it.
    o.bSolved = sequencer.IsSolved();
    o.dAccuracy = o.bSolved ? sequencer.Accuracy() : 0.0;
    o.dMeanDepth = sequencer.Coverage();
    o.nPlacements = sequencer.Matches();
    o.nReadsMapped = sequencer.ReadsMapped();
    const std::vector<int> bins = HistogramUpToMaxDepth(sequencer);
    o.histogram.assign(bins.begin(), bins.end());
    return o;
}

RunObservation ObserveRun(const CSequencer& sequencer)
{
    RunObservation o = ObserveCounters(sequencer);
    CDepthScan scan;
    scan.Step(sequencer, sequencer.GenomeLength());
    o.runs = scan.Runs();
    o.mismatches = scan.Mismatches();
    // The scan asks IsSolved() again, so its mismatches may be set while bSolved is still false;
    // ComputeRunModel() then ignores them.
    o.majorityMismatches = scan.MajorityMismatches();
    return o;
}

RunModel ComputeRunModel(const RunObservation& o)
{
    RunModel m;
    const double c = o.dMeanDepth;
    const double G = o.nGenomeLength;
    m.c = c;
    const auto share = [G](double positions) { return G > 0 ? positions / G : 0.0; };

    double sum = 0.0;
    double sumSquares = 0.0;
    // First and second moments of depth. {2, 1, 1} over 4 positions gives sum 3 and sumSquares 5,
    // so mean 0.75, variance 5/4 - 0.5625 = 0.6875 and deviation about 0.83.
    for (size_t d = 0; d < o.histogram.size(); ++d) {
        const double h = static_cast<double>(o.histogram[d]);
        sum += h * static_cast<double>(d);
        sumSquares += h * static_cast<double>(d) * static_cast<double>(d);
    }
    const auto positionsAtLeast = [&](int64_t k) {
        double n = 0.0;
        for (size_t d = static_cast<size_t>(std::max<int64_t>(k, 0)); d < o.histogram.size(); ++d)
            n += static_cast<double>(o.histogram[d]);
        return n;
    };

    const double depth0 = o.histogram.empty() ? 0.0 : static_cast<double>(o.histogram[0]);
    m.dObservedDepth0Share = share(depth0);
    m.dExpectedDepth0Share = ExpectedDepth0Share(c);
    // The upper bound lies just below the int64_t maximum, which keeps the cast defined; a
    // fraction is cut off, 7.9 giving 7.
    const int64_t target = static_cast<int64_t>(std::clamp(o.dTargetCoverage, 0.0, 9.0e18));
    for (const int64_t k : {int64_t{1}, int64_t{5}, int64_t{10}, target})
        m.atLeast.push_back({k, share(positionsAtLeast(k)), PoissonTailAtLeast(k, c)});

    m.runs = o.runs;
    m.dExpectedIslands = ExpectedIslands(static_cast<double>(o.nPlacements), c);
    m.dMeanDepth = share(sum);
    // Rounding can push a variance near zero slightly below it, and the square root would then be
    // NaN.
    m.dDepthSd = G > 0 ? std::sqrt(std::max(0.0, sumSquares / G - m.dMeanDepth * m.dMeanDepth)) : 0.0;
    // A Poisson distribution's variance equals its mean.
    m.dExpectedDepthSd = std::sqrt(std::max(0.0, c));
    // The two counters are read one after the other, so during a run the difference could dip
    // below zero.
    m.nRepeatPlacements = std::max<int64_t>(0, o.nPlacements - o.nReadsMapped);

    if (o.bSolved) {
        m.accuracy = o.dAccuracy;
        if (!o.bReadHasErrors)
            m.predictedAccuracy = 100.0 * PredictedAccuracy(m.dObservedDepth0Share, o.dErrorRate);
        m.mismatches = o.mismatches;
        // 5 mismatches in 1000 positions give 99.5.
        if (o.majorityMismatches && G > 0)
            m.majorityAccuracy = (1.0 - static_cast<double>(*o.majorityMismatches) / G) * 100.0;
    }
    m.dExpectedDepth0Mismatches = depth0 * o.dErrorRate;
    return m;
}
