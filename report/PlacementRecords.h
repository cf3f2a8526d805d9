#pragma once

// The run's placements as records, apart from any file format: every read
// drawn and searched again, one record per piece of a verified start (an
// unplaced read one record too), in coordinate order, with every field a
// record of the file holds. The BAM writer (htslib) and the SAM text both
// write from these, so that the browser's module, which has no htslib,
// writes the runner's SAM byte for byte.
#include "PlacementSearch.h"
#include "RunReport.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// The tag of every record that holds the number of candidate starts the
/// search looked at for the read (an integer; "Z" tags are never defined by
/// the SAM format, so no tool reads another meaning into it).
inline constexpr char kCandidatesTag[] = "ZC";

/// The tag of every placed record that holds the read's mismatches against
/// the scaffold the placements were verified against (NM is against the
/// genome the header names).
inline constexpr char kScaffoldMismatchesTag[] = "ZS";

/// The tag of a primary record that holds how many other starts within the
/// budget the carried-on search found for the read (an integer): those XA
/// lists, or all of them when there are more than kMostListed and XA is left
/// out.
inline constexpr char kAlternativesTag[] = "ZA";

/// The most other starts XA lists; a read with more has no XA (as bwa mem
/// leaves it out past its -h 5), only their count in kAlternativesTag.
inline constexpr uint32_t kMostListed = 5;

/// The platform named in the read group: reads of a few hundred bases cut at
/// random from the whole genome, as capillary shotgun sequencing made them.
inline constexpr char kReadGroupPlatform[] = "CAPILLARY";

/// The flags a record may carry, as SAM numbers them.
inline constexpr uint16_t kFlagUnmapped = 0x4;
inline constexpr uint16_t kFlagReverse = 0x10;
inline constexpr uint16_t kFlagSecondary = 0x100;
inline constexpr uint16_t kFlagSupplementary = 0x800;

/// CIGAR operations, coded as BAM codes them: length << 4 | operation.
inline constexpr uint32_t kCigarMatch = 0;
/// A run of letters the run dropped (an N run) inside a read is a skip, not a
/// deletion: the read never had bases there, so NM and tools' error rates
/// (samtools stats) do not count it, and genome browsers draw a thin line.
inline constexpr uint32_t kCigarSkip = 3;
inline constexpr uint32_t kCigarSoftClip = 4;
constexpr uint32_t CigarOperation(uint32_t nLength, uint32_t nOperation)
{
    return nLength << 4 | nOperation;
}

/// \brief \p cigar as SAM text ("5S95M").
std::string CigarText(std::span<const uint32_t> cigar);

/// One record of the file: a read's placement at one start, or its piece in
/// one genome record, or the read unplaced. The read itself is drawn again
/// from its generator state.
struct PlacementRecord
{
    int64_t nRead = 0;
    int64_t nCandidates = 0;
    uint32_t nStateBefore = 0;
    int nStart = INT_MAX;       ///< the read's start in the genome; INT_MAX: unplaced
    int nPieceStart = INT_MAX;  ///< genome position of this record's first aligned base; sorted on
    uint32_t nAltFirst = 0;     ///< the read's starts found past the run's (CPlacementRecords::Alternatives())
    uint32_t nAltCount = 0;     ///< (listed on its primary record only)
    int nBestOutside = -1;      ///< the read's best start beyond those competing (ReadStarts)
    uint8_t nMapq = 0;
    bool bReverse = false;
    bool bSecondary = false;
};

/// The fields of one record as a file holds them (positions 0-based).
struct PlacementFields
{
    uint16_t nFlag = kFlagUnmapped;
    int nRecord = -1;    ///< index of the genome record; -1: unplaced
    int64_t nPos = -1;   ///< in the genome file's record
    int nMapq = 0;
    std::vector<uint32_t> cigar;
    int nEdits = 0;      ///< NM: mismatches against the genome (skipped letters are no edit)
    int nScaffold = 0;   ///< mismatches against the scaffold
    std::string sa;      ///< SA's text, empty when the read is in one record
    std::string xa;      ///< XA's text, empty when none or more than kMostListed
    uint32_t nAlternatives = 0;  ///< kAlternativesTag: other starts found (primary only)
};

/// The records of one ended run, collected once.
class CPlacementRecords
{
public:
    /// Draws and searches every read again, on the run's threads
    /// (CSequencer::Threads()), the records the same for any number; stops
    /// early, leaving the records partial, once the run's files are given up
    /// (RunSummary::GivenUp()).
    explicit CPlacementRecords(const RunSummary& run);

    /// Every record, by position (read order within one).
    const std::vector<PlacementRecord>& Placements() const { return m_placements; }
    /// The genome's records, as the @SQ lines name them.
    const std::vector<GenomeRecord>& Records() const { return m_records; }
    const CSequencer& Sequencer() const { return m_s; }
    /// The read group's ID and SM (ReadGroupId()).
    const std::string& ReadGroup() const { return m_readGroup; }
    /// The read group's DS: the run's parameters in words.
    std::string ReadGroupDescription() const;

    /// The read of \p p as placed: drawn again, reverse complemented when it
    /// was placed on the minus strand. \p bases holds ReadSize() bases.
    void PlacedBases(const PlacementRecord& p, std::string& bases) const;
    /// The fields of \p p, its read as placed in \p bases (PlacedBases()).
    PlacementFields Fields(const PlacementRecord& p, const std::string& bases) const;

private:
    // The part of a read at one start that lies in one genome record: read
    // bases nFrom..nFrom+nLength-1 on genome positions nGenome.. of record nRecord.
    struct Piece
    {
        size_t nRecord = 0;
        int nGenome = 0;
        int nFrom = 0;
        int nLength = 0;
    };
    // A piece's alignment: its position in the file's record, its CIGAR (the
    // read's bases outside it soft-clipped, the letters the run dropped
    // inside it skipped) and its edit distance to the genome.
    struct Alignment
    {
        int64_t nPos = 0;
        std::vector<uint32_t> cigar;
        int nEdits = 0;
        int nScaffold = 0;
    };

    // What every read's records are weighed with, made once per run.
    struct ReadContext
    {
        double dSpread = 0.0;
        CChanceStarts chance;
    };
    // One thread's scratch for the reads it takes.
    struct ReadScratch
    {
        CPlacementSearch search;
        std::vector<int> own = {}, others = {};
        ReadStarts found = {};
    };

    void Collect(const RunSummary& run);
    void CollectRead(const ReadContext& context, const ReplayedRead& read, ReadScratch& scratch,
                     std::vector<PlacementRecord>& out, std::vector<FoundStart>& alternatives) const;
    void AddNeighboursCopies(const ReadContext& context, const CPlacementSearch& search);
    std::vector<Piece> Pieces(int nStart) const;
    Alignment Align(const Piece& piece, const char* pPlaced) const;
    std::string AlternativesTag(const PlacementRecord& p, const std::string& placed) const;
    std::string SaEntry(const Piece& piece, const Alignment& a, bool bReverse, int nMapq) const;

    const CSequencer& m_s;
    const std::vector<GenomeRecord> m_records;
    const std::string m_readGroup;
    std::vector<PlacementRecord> m_placements;
    std::vector<FoundStart> m_alternatives;
};

/// \brief \p commandLine as a header field holds it: control characters as blanks.
std::string HeaderCommandLine(std::string commandLine);

/// The read group of a run's placements (@RG ID and SM, every record's RG):
/// the genome's sequence name, blanks and control characters made '_'.
std::string ReadGroupId(const GenomeFileInfo& genome);

/// \brief The placements of the ended run in \p run as SAM text, as
/// SavePlacements() writes a SAM file, handed to \p sink in pieces. False,
/// the text partial, once the run's files are given up.
bool WritePlacementsSam(const RunSummary& run, const std::string& commandLine,
                        const std::function<void(std::string_view)>& sink);
