#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// \brief Everything a sequencing run leaves behind, as plain values.
struct RunOutcome
{
    bool bCompleted = false;
    int64_t nReadsRead = 0;
    int64_t nReadsMapped = 0;
    int64_t nCacheHits = 0;
    int64_t nMatches = 0;
    int64_t nBasesPlaced = 0;
    double dCoverage = 0.0;
    /// Every bin of the depth histogram, as many as it has.
    std::vector<int> histogram;
    /// Counts of A, C, G, T, then the depth, each over all positions.
    std::vector<int> counts[5];
    std::string scaffold;
    /// Empty when the run did not complete.
    std::string consensus;
    double dAccuracy = 0.0;
    uint32_t nFinalRandomState = 0;

    bool operator==(const RunOutcome&) const = default;
};

/// The settings of one reference run.
struct ReferenceParams
{
    double dErrorRate = 0.30;
    int nKeySize = 10;
    int nTargetCoverage = 5;
    int nReadSize = 500;
    bool bReadHasErrors = false;
    uint32_t nSeed = 0;
    /// Reads after which the run stops as if aborted; negative: never.
    int64_t nAbortAfterReads = -1;
};

/// \brief The plain one-read-at-a-time run: scaffold, a bucket list per key,
/// each read generated, looked up seed by seed, verified base by base and
/// counted base by base. Written for clarity, not speed; the engine must
/// give exactly the same outcome. Throws std::invalid_argument for an empty
/// genome or a read size not above the key size or beyond the genome.
RunOutcome ReferenceRun(const std::string& genome, const ReferenceParams& params);

/// One seed looked up on one strand by the plain run.
struct ReferenceLookup
{
    int nOffset = 0;
    char cStrand = 'f';  ///< 'f' the read, 'r' its reverse complement
    int64_t nHits = 0;
    /// Each start within the genome and the read's mismatches there.
    std::vector<std::pair<int, int>> candidates;

    bool operator==(const ReferenceLookup&) const = default;
};

/// What the plain run did with one of its reads.
struct ReferenceStory
{
    bool bDrawn = false;  ///< false: the run completed before this read
    int nStart = 0;
    bool bReverse = false;
    std::string bases;
    int nBudget = 0;
    std::vector<std::pair<int, char>> placed;  ///< start and 'f' or 'r'
    std::vector<ReferenceLookup> lookups;
};

/// The plain run up to and including read \p nRead (0-based), that read's
/// lookups recorded as they are made.
ReferenceStory ReferenceReadStory(const std::string& genome, const ReferenceParams& params, int64_t nRead);
