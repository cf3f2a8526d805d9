#pragma once

// The run's reads as files: FASTQ with the truth in each name, written after
// the run by drawing its reads again from its seed.
#include "RunReport.h"

#include <cstdint>
#include <string>
#include <string_view>

/// The highest base quality given (Phred): the score of an error-free read.
inline constexpr int kTopReadQuality = 40;

/// \brief The first word of read \p nNumber's name (0-based): "r1", "r2", ...;
/// unique in a run, and the same in the FASTQ and the placements.
std::string ReadName(int64_t nNumber);

/// \brief The one Phred quality every base of a run's reads is given: for
/// reads with errors -10 log10(error rate) rounded, within 0..kTopReadQuality
/// (a rate of 0 gives the top); for error-free reads kTopReadQuality.
int ReadQuality(const CSequencer& sequencer);

/// \brief Writes every read of the ended run in \p run as FASTQ text, in read
/// order, handing the text to \p sink in pieces. Each read is
/// "@rN record=NAME start=S strand=+|- substitutions=K", its bases as the
/// sequencer read them (strand and substitutions included), "+", and its
/// qualities (ReadQuality(), Phred+33). START is the 0-based position in the
/// record NAME where the bases were cut (a read cut across a record's end is
/// named by the record it starts in); strand "-": the read is the reverse
/// complement of those bases. Costs drawing the run's reads again, no search.
/// Ends early once the run's files are given up (RunSummary::GivenUp()).
void WriteReadsFastq(const RunSummary& run, const std::function<void(std::string_view)>& sink);

/// \brief Writes the run's reads as FASTQ to \p path, gzip-compressed when
/// it ends in ".gz"; "-" is standard output. Whole or not at all
/// (WriteFileAtomically()); false with "cannot write 'PATH': REASON", the
/// reason "Interrupted system call" when given up.
bool SaveReadsFastq(const std::string& path, const RunSummary& run, std::string& error);

/// True when \p path ends in \p ending.
bool PathEndsWith(std::string_view path, std::string_view ending);
