#pragma once

// A read's story: the read as drawn, every lookup its search made, and where
// that left it.
#include "Places.h"
#include "Sequencer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// One lookup of the story, in search order.
struct StoryLookup
{
    int nOffset = 0;
    int nStrand = 0;  ///< 0 the read as drawn, 1 its reverse complement
    std::string key;  ///< the seed's bases on that strand
    int64_t nHits = 0;
    std::vector<CandidateSeen> candidates;
};

/// A substituted base of the read: where in the read as drawn, what the
/// genome has there (on the read's strand) and what the read has.
struct StorySubstitution
{
    int nPosition = 0;
    char cGenome = 'A';
    char cRead = 'A';
};

/// \brief Everything the run did with one read, as plain values.
struct ReadStory
{
    int64_t nRead = 0;       ///< 0-based, in the order the run read it
    int nStart = 0;          ///< where it was cut, 0-based genome position
    bool bReverse = false;   ///< handed out as the reverse complement of the cut
    std::string bases;       ///< the read as drawn
    std::vector<StorySubstitution> substitutions;
    int nKeySize = 0;
    int nBudget = 0;         ///< mismatches allowed
    int nSeedOffsets = 0;    ///< seed offsets the search may look up (each on both strands)
    int nStrandPlaced = -1;  ///< 0, 1, or -1 when not placed
    std::vector<int> placed; ///< verified starts, in the order the run counted them
    std::vector<StoryLookup> lookups;
    /// The genome file's records, for places as it names them (null: the
    /// run's own positions, for a story made up by hand).
    std::shared_ptr<const CGenomePlaces> pPlaces;

    bool Placed() const { return nStrandPlaced >= 0; }
    /// The candidate with the fewest mismatches over all lookups, or null.
    const CandidateSeen* Closest() const;
    /// One or two sentences a learner reads (places from 1, as the window
    /// shows them, with the record's name on a genome of several): where the
    /// read went and why, or why it went nowhere.
    std::string Verdict() const;
};

/// \brief The story of read \p nRead (0-based) of \p sequencer, whose run
/// has ended or is stopped between reads.
///
/// False, with a one-line message in \p error, when the run has not read
/// that many reads. Costs a replay of the reads before it (their draws only)
/// and one traced search.
bool TellReadStory(const CSequencer& sequencer, int64_t nRead, ReadStory& story, std::string& error);

/// \brief The story as one JSON object on one line: `read`, `record` and
/// `start` (where it was cut, as the reads file's FASTQ says: the record's
/// name as in the SAM's @SQ, the position among its letters from 0),
/// `strand` ("+" as cut, "-" reverse complement), `bases`, `substitutions`
/// (`[position, genome base, read base]`), `key_size`, `budget`, `placed`
/// (`[start, "f"|"r"]`), `lookups` (`{offset, strand, key, hits,
/// candidates: [[start, mismatches], ...]}`), `verdict`. The starts of
/// `placed` and of the candidates are places too, each among the letters of
/// its own record, whose name follows on a genome of several records
/// (`[start, "f", "chrB"]`, `[start, mismatches, "chrB"]`).
std::string ReadStoryJson(const ReadStory& story);

/// \brief The story as lines a learner reads, for the windows: the read,
/// the verdict, the budget, then one line a lookup (hits, candidates with
/// their mismatches, the verified ones marked). At most \p nMaxLookups
/// lookups are listed one by one; the rest are summed up in one line.
std::string ReadStoryText(const ReadStory& story, int nMaxLookups = 400);
