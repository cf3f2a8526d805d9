#pragma once

#include "Sequencer.h"

#include <string>
#include <vector>

/// What the command line asks of the runner.
struct RunnerOptions
{
    SequencerParams params;  // path empty: the bundled sample genome; nThreads 0: one per core
    bool bJson = false;
    bool bHelp = false;
    std::string consensusPath;
    std::string depthPath;      // bedGraph
    std::string histogramPath;  // TSV
    std::string summaryPath;    // JSON
};

/// Parses the arguments after the program name. Returns false with a
/// one-line message in \p error for a usage error (unknown option, missing or
/// malformed value, a second genome).
bool ParseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& options, std::string& error);

/// The usage text printed by --help and after a usage error.
const char* RunnerUsage();
