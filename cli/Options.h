#pragma once

#include "Sequencer.h"

#include <cstdint>
#include <string>
#include <vector>

/// The most threads a run may ask for: far above any gain, far below what
/// would exhaust the machine.
inline constexpr int kMaxRunnerThreads = 256;

/// What the command line asks of the runner.
struct RunnerOptions
{
    SequencerParams params;  // path empty: the bundled sample genome; nThreads 0: one per core
    bool bJson = false;
    bool bHelp = false;
    bool bVersion = false;
    bool bLimits = false;
    std::string consensusPath;
    std::string depthPath;      // bedGraph
    std::string histogramPath;  // TSV
    std::string summaryPath;    // JSON
    std::string readsPath;      // FASTQ, gzip when it ends in .gz
    std::string placementsPath; // SAM, or BAM with its index when it ends in .bam
    std::string contigsPath;    // FASTA of the reads' de novo assembly
    std::string assemblyGraphPath;  // GFA 1 of its graph
    int64_t nMaxReads = 0;  // 0: no read limit
    int64_t nExplainRead = -1;  // -1: no read's story asked for
    std::string region;         // "FROM-TO", 1-based inclusive; empty: none asked for
};

/// Parses the arguments after the program name. Returns false with a
/// one-line message in \p error for a usage error (unknown option, missing,
/// malformed or unwanted value, an empty or second genome path).
bool ParseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& options, std::string& error);

/// \brief The runner's arguments that repeat a run of \p params (its seed
/// set) that stopped after \p nReadsRead reads (0: it ran to its target):
/// the genome path, the five parameters, the seed and, for a stopped run,
/// --max-reads. ParseRunnerOptions() reads them back to the same values.
std::vector<std::string> RunnerArguments(const SequencerParams& params, int64_t nReadsRead);

/// \brief \p words joined by blanks, each quoted for a POSIX shell where it
/// holds anything but letters, digits and "-_./,:=+@%": a command to paste.
std::string ShellWords(const std::vector<std::string>& words);

/// ShellWords() of "sequencer-cli" then \p args.
std::string RunnerCommandText(const std::vector<std::string>& args);

/// The runner's command that repeats the ended run of \p sequencer, up to
/// where it stopped unless \p bCompleted: RunnerCommandText() of
/// RunnerArguments(). What a placements file's @PG line quotes when no
/// command line ran the run.
std::string RepeatCommandText(const CSequencer& sequencer, bool bCompleted);

/// The usage text printed by --help and after a usage error; the defaults
/// are SequencerParams' own.
std::string RunnerUsage();

/// What --limits prints: one JSON object with the genome file endings
/// (`genome_endings`, `compressed_ending`) and, per parameter, its range
/// (`min`, `max`, or for the read size the rule) and its `default`, so that
/// scripts driving the runner need no copy of them.
std::string RunnerLimitsJson();
