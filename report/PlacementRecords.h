#pragma once

// The run's placements as records, apart from any file format: every read
// drawn and searched again, one record per verified start (an unplaced read
// one record too), in coordinate order. The BAM writer (htslib) and the SAM
// text both write from these, so that the browser's module, which has no
// htslib, writes the runner's SAM byte for byte.
#include "RunReport.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// One record: a read's placement at one start, or the read unplaced.
struct PlacementRecord
{
    int64_t nRead = 0;
    int64_t nCandidates = 0;
    uint32_t nStateBefore = 0;
    int nStart = INT_MAX;  ///< genome position; INT_MAX: unplaced, sorted last
    int nMismatches = 0;   ///< against the scaffold, over the aligned bases
    int nStarts = 0;       ///< verified starts of the read
    bool bReverse = false;
    bool bSecondary = false;
};

/// The records of one ended run, collected once.
class CPlacementRecords
{
public:
    explicit CPlacementRecords(const RunSummary& run);

    /// Every record, by position (read order within one).
    const std::vector<PlacementRecord>& Placements() const { return m_placements; }
    /// The genome's records, as the @SQ lines name them.
    const std::vector<GenomeRecord>& Records() const { return m_records; }
    /// The bases of a read at \p nStart that lie in its record.
    int Aligned(int nStart) const;
    /// The read of \p p as placed: drawn again, reverse complemented when it
    /// was placed on the minus strand. \p bases holds ReadSize() bases.
    void PlacedBases(const PlacementRecord& p, std::string& bases) const;
    const CSequencer& Sequencer() const { return m_s; }

private:
    const CSequencer& m_s;
    const std::vector<GenomeRecord> m_records;
    std::vector<PlacementRecord> m_placements;
};

/// \brief \p commandLine as a header field holds it: control characters as blanks.
std::string HeaderCommandLine(std::string commandLine);

/// \brief The placements of the ended run in \p run as SAM text, as
/// SavePlacements() writes a SAM file, handed to \p sink in pieces.
void WritePlacementsSam(const RunSummary& run, const std::string& commandLine,
                        const std::function<void(std::string_view)>& sink);
