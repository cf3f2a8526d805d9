#pragma once

// The search of a placed read carried on past where the run stopped: the
// starts that compete with the run's placement and the best one outside the
// budget, from which a mapping quality says how distinct the placement is,
// and what chance alone would give a read at any start.
#include "Sequencer.h"

#include <algorithm>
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
    /// Every start the run did not count that competes with its placement:
    /// within the budget, or within CPlacementSearch::kListedSpreads spreads
    /// of the run's best start; by strand then position.
    std::vector<FoundStart> others;
    /// Fewest mismatches of a start seen beyond those; -1: none seen.
    int nBestOutside = -1;
    /// The seed lookups made (both strands).
    int nLookups = 0;
};

/// \brief The mapping quality of a start with \p nMismatches when the read
/// also fits \p others (mismatches of its other starts within the budget and
/// the best one outside it) and \p dChance starts of the genome are expected
/// to fit it as well by chance alone (CChanceStarts): -10 log10 of the chance
/// that another start is the read's own, within 0..60. Another start a gap g
/// of mismatches behind weighs erfc(g / (spread sqrt 2)), the chance that
/// noise of \p dSpread (MismatchSpread()) puts the read's own place that far
/// behind; equal starts weigh 1, so n of them give (n - 1) / n: 3, 2, 1, 1,
/// then 0 from 6 on; each chance start weighs 1. A start alone gives 60.
int PlacementMapq(int nMismatches, std::span<const int> others, double dSpread, double dChance = 0.0);

/// \brief The spread (standard deviation) of the difference between two
/// starts' mismatch counts that comes from substitutions alone: sqrt(2 R p
/// (1 - p)), p the chance that a read's base differs from the scaffold at
/// the read's own place (the scaffold's error rate, combined with the read's
/// when it has errors).
double MismatchSpread(const CSequencer& sequencer);

/// \brief How many starts of the genome a read fits by chance alone: at a
/// start that is not its place a read's base differs from the scaffold's
/// with p = 1 - sum of f(b)^2 over the scaffold's base shares f (3/4 for
/// even shares), so its mismatches are binomial (R, p) there, and of the 2
/// (G - R + 1) starts of both strands the expected number with m mismatches
/// or fewer is 2 (G - R + 1) P(Binomial(R, p) <= m). A placement whose
/// mismatches chance reaches that often is no sign of where the read came
/// from (an error rate near the budget's share: every start a chance).
class CChanceStarts
{
public:
    /// Costs one pass over \p scaffold and a table of R + 1 figures.
    CChanceStarts(const CSequencer& sequencer, const std::string& scaffold);
    /// The expected number of chance starts with at most \p nMismatches.
    double Expected(int nMismatches) const;

private:
    std::vector<double> m_expected;
};

/// \brief The key size of the index the carried-on search looks seeds up
/// in: the largest, so the fewest entries a lookup lists, at which a copy
/// of a read's place still shares kSeedRuns runs of matching bases a seed
/// long with the read (with p the chance a base matches, 1 - MismatchSpread()'s
/// p, about (R - k) (1 - p) p^k of them), and never below the run's own key
/// size; the run's key size for a genome above kMostReplayIndexed bases,
/// whose second index would cost too much memory.
int ReplayIndexKeySize(const CSequencer& sequencer);

/// Runs of matching bases a seed long that a copy of a read's place is
/// expected to share with it, at the key size ReplayIndexKeySize() picks.
inline constexpr double kSeedRuns = 10.0;
/// The longest genome the carried-on search builds an index of its own for.
inline constexpr int kMostReplayIndexed = 1 << 27;

/// \brief Carries on the search of the reads of an ended run, over the seeds
/// of both strands a copy as good as the run's placement would share.
///
/// A copy of the read's place as good as the run's start (m mismatches of R)
/// matches a seed of k bases with q = (1 - m / R)^k; the search looks up
/// every d-th seed offset, d the widest spacing at which such a copy is
/// expected to share kSeedHits seeds that count (one d after another
/// overlaps it when d < k and counts only where a base between differs),
/// or every offset when no spacing reaches that. A start listed by at least two seeds that do
/// not overlap is counted against the scaffold over the whole read; the
/// run's own starts are always counted. So the cost follows what must be
/// found: few lookups where reads match the scaffold well, all of them where
/// they do not. Costs per read one index lookup per offset chosen and
/// strand, a count of the entries they list in a table of twice as many
/// slots, and a count against the scaffold of the few starts that recur.
/// One object per thread; the scaffold is shared.
class CPlacementSearch
{
public:
    /// Expected seeds shared with a copy as good as the run's start.
    static constexpr double kSeedHits = 10.0;
    /// Starts past the budget but within this many spreads (MismatchSpread())
    /// of the run's best start compete with it (erfc(3 / sqrt 2) = 0.27 % of
    /// the weight of an equal one) and are listed with those within it.
    static constexpr double kListedSpreads = 3.0;

    /// \p scaffold: the sequencer's ScaffoldText(), and \p index, a k-mer
    /// index of it (the run's own or ReplayIndexKeySize()'s), both kept by
    /// the caller.
    CPlacementSearch(const CSequencer& sequencer, const std::string& scaffold, const CKmerIndex& index);

    /// Mismatches of the read's bases \p pPlaced (strand \p nStrand) at
    /// genome position \p nStart.
    int Mismatches(const char* pPlaced, int nStart) const;
    /// The most mismatches of a start that competes with a run's best start
    /// of \p nOwnBest: the budget, or kListedSpreads spreads behind it.
    int CompetingLimit(int nOwnBest) const { return std::max(m_nBudget, nOwnBest + m_nListedBehind); }

    /// \brief The starts of the read \p pRead (as read) beside \p ownStarts,
    /// the run's starts of it on strand \p nOwnStrand, the best of which has
    /// \p nOwnBest mismatches.
    void Search(const char* pRead, int nOwnStrand, std::span<const int> ownStarts, int nOwnBest, ReadStarts& found);

private:
    const CSequencer& m_s;
    const std::string& m_scaffold;
    const CKmerIndex& m_index;
    const int m_nBudget;
    const int m_nListedBehind;
    std::string m_strands[2];
    std::vector<int> m_offsets;
    std::vector<int> m_keys;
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
    std::vector<Bucket> m_buckets;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_used;
    uint32_t m_nStamp = 0;
};
