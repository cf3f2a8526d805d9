#pragma once

// The run's placements as SAM or BAM (through htslib), written after the run
// by drawing its reads again from its seed and searching them again.
#include "PlacementRecords.h"
#include "RunReport.h"

#include <cstdint>
#include <string>
#include <vector>

/// The kinds of index a BAM gets: a BAI indexes positions below 2^29; a
/// record longer than that needs a CSI.
enum class PlacementIndexKind
{
    Bai,
    Csi
};

/// One index file beside a BAM: its name and kind.
struct PlacementIndex
{
    std::string path;  ///< the BAM's path with ".bai" or ".csi" added
    PlacementIndexKind kind = PlacementIndexKind::Bai;
    /// The smallest bin's size as a power of two, as htslib takes it: 0 for
    /// a BAI, 14 (bins of 2^14 bases) for a CSI.
    int nMinShift = 0;
};

/// \brief The index written beside the BAM at \p bamPath: for a genome of
/// \p pRecords (RecordsOfGenome()), the one index it gets, a BAI unless a
/// record holds 2^29 positions or more in the file's coordinates; before the
/// genome is read (\p pRecords null) both, BAI first, since either may be
/// written and no other file may take their names.
std::vector<PlacementIndex> PlacementIndexFiles(const std::string& bamPath, const std::vector<GenomeRecord>* pRecords);

/// True when \p path asks for BAM (it ends in ".bam", in any case); otherwise SAM.
bool IsBamPath(const std::string& path);

/// \brief Writes the placements of the ended run in \p run as SAM, or as BAM
/// with its index beside it (PlacementIndexFiles()) when \p path ends in
/// ".bam"; "-" is SAM on standard output.
///
/// Sorted by coordinate, in the genome file's coordinates (GenomeRecord::
/// InputOffset()). Header: @HD (SO:coordinate), one @SQ per genome record
/// (RecordsOfGenome(), its length in the file), @RG (ReadGroupId()), @PG
/// with \p commandLine. One record per verified start: the read's first
/// start primary, further ones secondary (0x100); a placement of the reverse
/// complement flagged 0x10 with SEQ as placed; CIGAR M, with N (kCigarSkip) over letters
/// the run dropped; where the read runs past its record's end, S for the
/// rest and a supplementary record (0x800) for each next record it covers,
/// linked both ways by SA tags. The primary is the run's start with the
/// fewest mismatches (the leftmost of equals). MAPQ PlacementMapq() over
/// the read's starts the run counted, those CPlacementSearch finds past
/// them and the starts chance fits as well (CChanceStarts); the found ones
/// counted on the primary in kAlternativesTag and listed as XA
/// ("rname,±pos,CIGAR,NM;") when kMostListed or fewer.
/// NM the edit distance to the genome; kScaffoldMismatchesTag;
/// kCandidatesTag; RG. A read placed nowhere is an unmapped record (flag 4,
/// its bases as read), so the file holds every read; QNAME is ReadName().
/// Qualities are ReadQuality(). The records and their fields are
/// CPlacementRecords', so SAM is WritePlacementsSam()'s text byte for byte.
/// Costs drawing and searching the run's reads again, on the run's threads
/// (BAM blocks compressed on them too), then drawing the placed ones once
/// more, and about 40 bytes a placement while sorting. Whole or not at all (a file and its
/// index together); false with "cannot write 'PATH': REASON", htslib's
/// failures included, "Interrupted system call" when given up.
bool SavePlacements(const std::string& path, const RunSummary& run, const std::string& commandLine,
                    std::string& error);
