#pragma once

#include <atomic>

#include "Formats.h"
#include "GenomeFileInfo.h"
#include "Sequencer.h"

#include <string>
#include <vector>

/// The figures of one finished or aborted run, as the output files report them.
struct RunSummary
{
    const CSequencer* pSequencer = nullptr;
    bool bCompleted = false;
    double dSeconds = 0.0;  // the sequencing run, consensus included
    GenomeFileInfo genome;
    /// Why an unfinished run stopped: the runner's "interrupted" (Ctrl-C) or "read
    /// limit", the window's "aborted" (ABORT); null when completed.
    const char* pStopped = nullptr;
    /// Set (by a signal handler or another thread) while files of the run are
    /// written: the one being written is given up, leaving nothing. Null: never.
    const std::atomic<bool>* pGiveUp = nullptr;

    /// True once the files being written are to be given up.
    bool GivenUp() const { return pGiveUp && pGiveUp->load(std::memory_order_relaxed); }
};

/// The engine's version (the project's version).
const char* EngineVersion();

/// \brief The run summary's keys, in order: the parameters, the counters,
/// `completed`, `accuracy` (null when aborted), `histogram`, `seconds`,
/// `genome_file`, `engine_version`. A new group of keys gets its own
/// Append...Keys function, called from SummaryJson().
void AppendRunKeys(CJsonObject& json, const RunSummary& run);

/// \brief The run model's keys, after the run's: `expected_depth0_share`
/// (e^-c), `islands`, `gaps`, `expected_islands` (N e^-c), `depth_sd`,
/// `predicted_accuracy` (percent, 1 - f0 e; null unless a completed run of
/// error-free reads), `majority_accuracy` (percent: what a majority vote on
/// the same counts would give, MajorityBase(); null unless completed) and
/// `mismatches_by_depth` (depths 0, 1, 2, 3, 4, 5+; null unless completed).
/// Costs one pass over the depths.
void AppendRunModelKeys(CJsonObject& json, const RunSummary& run);

/// The run summary as one JSON object on one line.
std::string SummaryJson(const RunSummary& run);

/// The consensus rule in words, as the consensus FASTA's header says it.
inline constexpr char kConsensusRule[] = "each base the first of C, G, T counted more often than A, else A";

/// The files a run leaves behind.
enum class ResultFile
{
    Summary,    // JSON
    Consensus,  // FASTA, completed runs only
    Depths,     // bedGraph
    Histogram,  // TSV
};

/// \brief Writes one result file's text. The consensus needs a solved sequencer.
void WriteResult(CTextOut& out, ResultFile kind, const RunSummary& run);

/// \brief Writes one result file to \p path ("-": standard output) whole or
/// not at all (WriteFileAtomically()). False with a one-line message in
/// \p error: a write failure with path and reason, or a consensus asked of a
/// run that did not complete.
bool SaveResult(ResultFile kind, const std::string& path, const RunSummary& run, std::string& error);
