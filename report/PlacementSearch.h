#pragma once

// The search of a placed read carried on past where the run stopped: every
// start within the mismatch budget and the best one outside it, from which
// a mapping quality says how distinct the run's placement is.
#include "Sequencer.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

/// One start of a read on one strand and its mismatches against the scaffold.
struct FoundStart
{
    int nStart = 0;
    int nStrand = 0;  // 0 the read as read, 1 its reverse complement
    int nMismatches = 0;
};

/// What the carried-on search found for one read.
struct ReadStarts
{
    /// Every start within the budget that the run did not count, by strand
    /// then position.
    std::vector<FoundStart> others;
    /// Fewest mismatches of a start seen outside the budget; -1: none seen.
    int nBestOutside = -1;
};

/// \brief The mapping quality of a start with \p nMismatches when the read
/// also fits \p others (mismatches of its other starts within the budget and
/// the best one outside it): -10 log10 of the chance that another start is
/// the read's own, within 0..60. Another start a gap g of mismatches behind
/// weighs erfc(g / (spread sqrt 2)), the chance that noise of \p dSpread
/// (MismatchSpread()) puts the read's own place that far behind; equal starts
/// weigh 1, so n of them give (n - 1) / n: 3, 2, 1, 1, then 0 from 6 on. A
/// start alone gives 60.
int PlacementMapq(int nMismatches, std::span<const int> others, double dSpread);

/// \brief The spread (standard deviation) of the difference between two
/// starts' mismatch counts that comes from substitutions alone: sqrt(2 R p
/// (1 - p)), p the chance that a read's base differs from the scaffold at
/// the read's own place (the scaffold's error rate, combined with the read's
/// when it has errors).
double MismatchSpread(const CSequencer& sequencer);

/// \brief Carries on the search of the reads of an ended run over every seed
/// of both strands.
///
/// A start that shares at least two seeds that do not overlap with the read is counted against
/// the scaffold over the whole read; the run's own starts are always
/// counted. Costs a copy of the scaffold, and per read one index lookup per
/// seed offset and strand, a sort of the candidates they list and a count
/// of the few that recur.
class CPlacementSearch
{
public:
    explicit CPlacementSearch(const CSequencer& sequencer);

    /// Mismatches of the read's bases \p pPlaced (strand \p nStrand) at
    /// genome position \p nStart.
    int Mismatches(const char* pPlaced, int nStart) const;

    /// \brief The starts of the read \p pRead (as read) beside \p ownStarts,
    /// the run's starts of it on strand \p nOwnStrand.
    void Search(const char* pRead, int nOwnStrand, std::span<const int> ownStarts, ReadStarts& found);

private:
    const CSequencer& m_s;
    const std::string m_scaffold;
    const int m_nBudget;
    struct Bucket
    {
        std::span<const int> entries;
        int nStrand = 0;
        int nOffset = 0;
    };
    struct Slot
    {
        uint64_t nKey = 0;  // strand << 32 | start
        uint32_t nStamp = 0;
        int nLastOffset = 0;  // offset of the last seed counted
        uint32_t nSeeds = 0;  // seeds counted, none overlapping another
    };
    std::string m_strands[2];
    std::vector<int> m_keys;
    std::vector<Bucket> m_buckets;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_used;
    uint32_t m_nStamp = 0;
};
