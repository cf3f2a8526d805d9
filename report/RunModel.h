#pragma once

#include "CoverageModel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CSequencer;

// What a run is compared with the model on: the observed figures, read
// through the sequencer's const accessors, and a scan of its depths. The
// formulas themselves are CoverageModel.h's; the window and the runner
// share both.

/// \brief Maximal runs of covered positions (islands, depth > 0) and of
/// uncovered ones (gaps, depth 0) along the genome.
struct CoverageRuns
{
    int64_t nIslands = 0;
    int64_t nGaps = 0;
    bool operator==(const CoverageRuns&) const = default;
};

/// \brief Counts islands and gaps from depths fed in genome order, in as
/// many pieces as the caller likes.
class CCoverageRunCounter
{
public:
    /// The depth of the next position.
    void Add(int depth)
    {
        const bool bCovered = depth > 0;
        // A run starts at the first position and wherever coverage changes.
        if (m_nSeen == 0 || bCovered != m_bLastCovered)
            ++(bCovered ? m_runs.nIslands : m_runs.nGaps);
        m_bLastCovered = bCovered;
        ++m_nSeen;
    }
    CoverageRuns Runs() const { return m_runs; }

private:
    CoverageRuns m_runs;
    int64_t m_nSeen = 0;
    bool m_bLastCovered = false;
};

/// Mismatches of the consensus by depth: positions at depth 0, 1, 2, 3, 4
/// and 5 or more where consensus and genome differ.
inline constexpr int kMismatchDepthBins = 6;
using DepthMismatches = std::array<int64_t, kMismatchDepthBins>;

/// \brief The bin of DepthMismatches a position of depth \p depth falls in.
inline int MismatchDepthBin(int depth)
{
    return depth < kMismatchDepthBins - 1 ? (depth < 0 ? 0 : depth) : kMismatchDepthBins - 1;
}

/// \brief The majority vote on a position's counts of A, C, G and T: the base
/// counted most, the first of A, C, G, T among equals; '\0' when all are zero
/// (uncovered: the scaffold's base stands, as for the consensus). Not the
/// consensus rule (CountedBase()): C 1 outvotes T 16 there, never here.
char MajorityBase(const std::array<int, 4>& counts);

/// \brief A scan over a sequencer's depths, and once it is solved over its
/// consensus too, in pieces from position 0 up: the figures no live counter
/// keeps. Reads only const accessors, so it may run on any thread while the
/// sequencing thread goes on (the depths then are as found when passed).
class CDepthScan
{
public:
    /// \brief Scans up to \p nPositions more positions of \p sequencer (the
    /// same one every call); true once the whole genome has been scanned.
    bool Step(const CSequencer& sequencer, int nPositions);
    CoverageRuns Runs() const { return m_runs.Runs(); }
    /// Set when the consensus was there from the scan's first position on.
    std::optional<DepthMismatches> Mismatches() const
    {
        return m_bWithConsensus ? std::optional<DepthMismatches>(m_mismatches) : std::nullopt;
    }
    /// Positions where a majority vote on the same counts (MajorityBase())
    /// differs from the genome; set as Mismatches() is.
    std::optional<int64_t> MajorityMismatches() const
    {
        return m_bWithConsensus ? std::optional<int64_t>(m_nMajorityMismatches) : std::nullopt;
    }

private:
    int m_nNext = 0;
    bool m_bWithConsensus = false;
    CCoverageRunCounter m_runs;
    DepthMismatches m_mismatches{};
    int64_t m_nMajorityMismatches = 0;
};

/// \brief What the model compares with: the run's figures as read through the
/// sequencer's const accessors, plus what a whole depth scan found.
struct RunObservation
{
    int nGenomeLength = 0;
    double dErrorRate = 0.0;
    double dTargetCoverage = 0.0;
    bool bReadHasErrors = false;
    /// c: bases placed / genome length.
    double dMeanDepth = 0.0;
    /// Placements (the "Matches" counter): each adds one read's bases.
    int64_t nPlacements = 0;
    int64_t nReadsMapped = 0;
    /// Positions per depth, bins 0 up to the greatest depth.
    std::vector<int64_t> histogram;
    bool bSolved = false;
    /// Percent; counts only when solved.
    double dAccuracy = 0.0;
    /// From a finished scan; unset while none has finished.
    std::optional<CoverageRuns> runs;
    /// From a finished scan of a solved run.
    std::optional<DepthMismatches> mismatches;
    /// From a finished scan of a solved run: CDepthScan::MajorityMismatches().
    std::optional<int64_t> majorityMismatches;
};

/// \brief Histogram bins 0 up to the greatest depth any position has (one
/// bin, 0, before any read is placed); during a run too: it copies again
/// while the histogram grows. Throws std::bad_alloc when out of memory.
std::vector<int> HistogramUpToMaxDepth(const CSequencer& sequencer);

/// \brief The counters and the histogram of \p sequencer, no scan (cheap).
RunObservation ObserveCounters(const CSequencer& sequencer);

/// \brief ObserveCounters() plus a whole depth scan at once (one pass over
/// the genome; for a finished run).
RunObservation ObserveRun(const CSequencer& sequencer);

/// \brief A share of the genome at depth k or more, observed and expected.
struct DepthShare
{
    int64_t nDepth = 0;
    double dObserved = 0.0;
    double dExpected = 0.0;
};

/// \brief Observed figures of a run beside what the model expects at its
/// mean depth c. Shares are 0..1, accuracies percent.
struct RunModel
{
    double c = 0.0;
    double dObservedDepth0Share = 0.0;
    double dExpectedDepth0Share = 0.0;
    /// Depth >= 1, >= 5, >= 10 and >= the target, in that order.
    std::vector<DepthShare> atLeast;
    std::optional<CoverageRuns> runs;
    double dExpectedIslands = 0.0;
    double dMeanDepth = 0.0;
    double dDepthSd = 0.0;
    double dExpectedDepthSd = 0.0;
    /// Placements beyond one per mapped read: reads placed at more than one start.
    int64_t nRepeatPlacements = 0;
    /// Set for a solved run.
    std::optional<double> accuracy;
    /// Set for a solved run of error-free reads (the model holds only then).
    std::optional<double> predictedAccuracy;
    std::optional<DepthMismatches> mismatches;
    /// Set for a solved run whose scan has finished: the accuracy, in
    /// percent, a majority vote on the same counts would give (MajorityBase()).
    std::optional<double> majorityAccuracy;
    /// Positions at depth 0 times the error rate: the depth-0 mismatches to expect.
    double dExpectedDepth0Mismatches = 0.0;
};

/// \brief The model's figures for one observation.
RunModel ComputeRunModel(const RunObservation& observation);
