#pragma once

#include "RunReport.h"

#include <string>
#include <vector>

/// One result file the command line asks for: which, and where ("-": standard output).
struct RunnerOutput
{
    ResultFile kind;
    const char* pOption;  // "--depth", ... for messages
    std::string path;
};

/// \brief Checks, before the genome is read, that every output can be written:
/// its folder exists, nothing is in the way, the place is writable, and it is
/// not the genome file itself. False with a one-line message in \p error.
bool CheckRunnerOutputs(const std::vector<RunnerOutput>& outputs, const std::string& genomePath, std::string& error);

/// \brief Writes the outputs of a finished run (files first, standard output
/// last). An aborted run writes no consensus and says so on stderr. False
/// after the first write that failed, with its message in \p error.
bool WriteRunnerOutputs(const std::vector<RunnerOutput>& outputs, const RunSummary& run, std::string& error);
