#pragma once

// The reads under a stretch of the genome, and why the consensus has the
// letter it has at a position.
#include "Places.h"
#include "Sequencer.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// One placement of the run as kept for the region views: 16 bytes.
struct KeptPlacement
{
    int32_t nStart = 0;
    uint32_t nStateBefore = 0;  ///< the generator's state before the read: it is drawn again from it
    uint32_t nReadLow = 0;      ///< the read's number, low 32 bits
    uint16_t nReadHigh = 0;     ///< and the next 16
    uint8_t nStrand = 0;        ///< 0 placed as read, 1 its reverse complement
    uint8_t nStarts = 0;        ///< verified starts of the read, 255 for 255 or more

    int64_t Read() const { return static_cast<int64_t>(nReadHigh) << 32 | nReadLow; }
};
static_assert(sizeof(KeptPlacement) == 16);

/// \brief Every placement of an ended (or stopped) run, by start: made by
/// one replay of the run's reads, then asked for any region at once.
class CRunPlacements
{
public:
    /// Draws and searches the run's reads again, as the run did, and keeps
    /// each placement. Costs about the run's own searches, once. When
    /// given, \p pPercent gets the share of the reads done (0..100) as it
    /// goes, and \p pStop set (by another thread) ends it before its next
    /// read: the placements are then not complete (Complete()).
    explicit CRunPlacements(const CSequencer& sequencer, std::atomic<int>* pPercent = nullptr,
                            const std::atomic<bool>* pStop = nullptr);
    /// Every read of the run was replayed (not stopped).
    bool Complete() const { return m_bComplete; }

    /// The placements whose read covers a base of [nFrom, nTo), by start.
    std::span<const KeptPlacement> Overlapping(int nFrom, int nTo) const;
    /// The reads of the run when they were collected.
    int64_t ReadsOfRun() const { return m_nReads; }
    size_t Bytes() const { return m_placements.capacity() * sizeof(KeptPlacement); }

private:
    std::vector<KeptPlacement> m_placements;
    int m_nReadSize = 0;
    int64_t m_nReads = 0;
    bool m_bComplete = true;
};

/// One read of a region, as placed.
struct RegionRead
{
    int64_t nRead = 0;
    int nStart = 0;
    int nStrand = 0;     ///< 0 placed as read ("f"), 1 its reverse complement ("r")
    int nStarts = 1;     ///< the read's verified starts (more than one: a repeat)
    int nRow = 0;        ///< the line it is stacked on, from 0
    std::string bases;   ///< as placed (the strand that verified)
    /// Genome positions where it differs from the scaffold.
    std::vector<int> mismatches;
};

/// \brief A stretch of one record of the genome file, and where the run has
/// the bases the file has there.
struct RegionPlace
{
    size_t nRecord = 0;
    /// Among the record's letters, 0-based and half-open, as the file counts them.
    int64_t nFrom = 0;
    int64_t nTo = 0;
    /// The run's positions [nRunFrom, nRunTo) of the bases it kept there
    /// (none when the stretch holds only letters the run dropped).
    int nRunFrom = 0;
    int nRunTo = 0;
};

/// \brief The place of the run's positions [nFrom, nTo), cut at the end of
/// the record holding nFrom (a region lies in one record).
RegionPlace PlaceOfRun(const CGenomePlaces& places, int nFrom, int nTo);

/// The bases a look inside shows at the least (a click on the map): about a
/// screen of reads.
inline constexpr int kFirstRegionBases = 2000;

/// \brief [nFrom, nTo) made kFirstRegionBases long about its middle if it is
/// shorter, within [nLow, nHigh).
std::pair<int, int> WidenRun(int nFrom, int nTo, int nLow, int nHigh);

/// \brief The region about the run's positions [nFrom, nTo) (a stretch picked
/// on the map): within the record holding its middle, widened there to
/// kFirstRegionBases when shorter.
RegionPlace PlaceAround(const CGenomePlaces& places, int nFrom, int nTo);

/// \brief A stretch [nFrom, nTo) of the genome with everything the run put there.
struct RegionView
{
    /// The run's positions: the letters, the depth and the reads below are
    /// the bases of [nFrom, nTo).
    int nFrom = 0;
    int nTo = 0;
    /// Where that is in the genome file (a view made by the run's positions:
    /// record 0, the same numbers).
    RegionPlace place;
    std::string genome;
    std::string scaffold;
    /// The consensus as the counts make it now (final once the run is solved).
    std::string consensus;
    bool bSolved = false;
    std::vector<int> depth;
    /// Every placement covering a base of the stretch, by start; rows so that
    /// reads on one row leave a base between them.
    std::vector<RegionRead> reads;
    int nRows = 0;

    /// Positions (genome coordinates) where the scaffold, the consensus, differ from the genome.
    std::vector<int> ScaffoldErrors() const;
    std::vector<int> ConsensusErrors() const;
};

/// \brief The region [nFrom, nTo) of \p sequencer's run, its reads from
/// \p placements (made from the same run). Clamped to the genome.
RegionView ViewRegion(const CSequencer& sequencer, const CRunPlacements& placements, int nFrom, int nTo);

/// \brief The region at \p place: its kept bases, and every read whose
/// alignment overlaps the place as the placements file writes it (over a
/// stretch of dropped letters alone, the reads that span it).
RegionView ViewRegion(const CSequencer& sequencer, const CRunPlacements& placements, const CGenomePlaces& places,
                      const RegionPlace& place);

/// \brief Reads a typed range into the place it names. "RECORD:FROM-TO" names
/// a record as the SAM's @SQ does, and positions among its letters from 1,
/// both included, as samtools and genome browsers count them (commas
/// allowed, "FROM" alone for one base, "TO-FROM" for the same stretch, in
/// either form). "FROM-TO" without a record is the
/// one record of a genome of one; on a genome of several it is refused, with
/// their names. False with a one-line message.
bool ParseRegionText(std::string_view text, const CGenomePlaces& places, RegionPlace& place, std::string& error);

/// \brief Only the form of a typed range, for a genome not yet read.
bool CheckRegionForm(std::string_view text, std::string& error);

/// \brief The place as the range box shows it and takes it back:
/// "1001-3000" on a genome of one record, "chrB:1001-3000" on several.
std::string RegionText(const CGenomePlaces& places, const RegionPlace& place);

/// The region as one JSON object: `record` (its name as in the SAM's @SQ,
/// on a genome of several records), `from`, `to` (among the record's
/// letters, 0-based, half-open), `genome`, `scaffold`, `consensus`,
/// `solved`, `depth` (one for each base the run kept there), `scaffold_errors`,
/// `consensus_errors`, `rows`, `reads` (`{read, start, strand, starts, row,
/// mismatches}`). Every position is counted among the record's letters, as
/// the placements file counts them; a read running in from the record before
/// starts below 0 (CGenomePlaces::PositionIn()).
std::string RegionJson(const RegionView& view, const CGenomePlaces& places);

/// \brief Why the consensus has its letter at one position.
struct BaseWhy
{
    int q = 0;
    char cGenome = 'A';
    char cScaffold = 'A';
    char cConsensus = 'A';
    std::array<int, 4> counts{};  ///< A, C, G, T placed there
    int Depth() const { return counts[0] + counts[1] + counts[2] + counts[3]; }
    bool Wrong() const { return cConsensus != cGenome; }
    /// The rule's steps on these counts, ending with the letter it gives.
    std::string Rule() const;
    /// Where the consensus is wrong, the cause; empty where it is right.
    std::string Cause() const;
};

BaseWhy ExplainBase(const CSequencer& sequencer, int q);

/// \brief The explanation as a learner reads it: "Position chrB:302: genome
/// A, scaffold C, consensus A. " then the rule's steps and, where the
/// consensus is wrong, "Wrong here. " and the cause; the position as
/// \p places name it.
std::string BaseWhyText(const BaseWhy& why, const CGenomePlaces& places);

/// The position's explanation as one JSON object: `position`, `genome`,
/// `scaffold`, `consensus`, `counts` ([A, C, G, T]), `rule`, `cause`.
std::string BaseWhyJson(const BaseWhy& why);
