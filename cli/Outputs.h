#pragma once

#include "RunReport.h"

#include <string>
#include <variant>
#include <vector>

/// The files made by drawing the run's reads again.
enum class ReadsFile
{
    Fastq,       // --reads
    Placements,  // --placements: SAM, or BAM and its index
};

/// One file the command line asks for: which, and where ("-": standard output).
struct RunnerOutput
{
    std::variant<ResultFile, ReadsFile> kind;
    const char* pOption;  // "--depth", ... for messages
    std::string path;
};

/// \brief Checks, before the genome is read, that every output can be written:
/// its folder exists, nothing is in the way, the place is writable, it is not
/// the genome file under any name, no two outputs (a BAM's index
/// included) name one file, and none names an index tools keep beside a
/// file (".fai", ".gzi", ".bai", ".csi" added to the genome's, another
/// output's or an existing file's name; "x.bai" beside "x.bam"). False with
/// a one-line message in \p error.
bool CheckRunnerOutputs(const std::vector<RunnerOutput>& outputs, const std::string& genomePath, std::string& error);

/// \brief Writes the outputs of a finished run (files first, standard output
/// last). An aborted run writes no consensus and says so on stderr. The
/// placements' @PG line quotes \p commandLine. False after the first write
/// that failed, with its message in \p error.
bool WriteRunnerOutputs(const std::vector<RunnerOutput>& outputs, const RunSummary& run,
                        const std::string& commandLine, std::string& error);
