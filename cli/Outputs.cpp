#include "Outputs.h"

#include "PlacementFile.h"
#include "ReadFiles.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace {

// Every file an output writes: its own, and beside a BAM its index.
std::vector<std::string> FilesOf(const RunnerOutput& output)
{
    std::vector<std::string> files{output.path};
    if (output.kind == std::variant<ResultFile, ReadsFile>(ReadsFile::Placements) && IsBamPath(output.path))
        files.push_back(PlacementIndexPath(output.path));
    return files;
}

// Two names of one place: the same existing file, or the same path once
// "." and ".." and links in its folders are resolved.
bool SamePlace(const std::string& a, const std::string& b)
{
    if (a == b || IsSameFile(a, b))
        return true;
    std::error_code ecA, ecB;
    const std::filesystem::path canonicalA = std::filesystem::weakly_canonical(a, ecA);
    const std::filesystem::path canonicalB = std::filesystem::weakly_canonical(b, ecB);
    return !ecA && !ecB && canonicalA == canonicalB;
}

}  // namespace

bool CheckRunnerOutputs(const std::vector<RunnerOutput>& outputs, const std::string& genomePath, std::string& error)
{
    std::vector<std::string> taken;
    for (const RunnerOutput& output : outputs) {
        for (const std::string& file : FilesOf(output)) {
            if (file == "-")
                continue;
            if (SamePlace(file, genomePath)) {
                error = "option " + std::string(output.pOption) + " names the genome file '" + file +
                        "'; it would be overwritten";
                return false;
            }
            for (const std::string& other : taken)
                if (SamePlace(file, other)) {
                    error = "two outputs name the same file '" + file + "'";
                    return false;
                }
            if (!CheckWritablePath(file, error))
                return false;
            taken.push_back(file);
        }
    }
    return true;
}

bool WriteRunnerOutputs(const std::vector<RunnerOutput>& outputs, const RunSummary& run,
                        const std::string& commandLine, std::string& error)
{
    std::vector<const RunnerOutput*> ordered;
    for (const RunnerOutput& output : outputs)
        ordered.push_back(&output);
    std::stable_partition(ordered.begin(), ordered.end(), [](const RunnerOutput* p) { return p->path != "-"; });
    for (const RunnerOutput* pOutput : ordered) {
        if (const ReadsFile* pReads = std::get_if<ReadsFile>(&pOutput->kind)) {
            const bool bSaved = *pReads == ReadsFile::Fastq
                                    ? SaveReadsFastq(pOutput->path, run, error)
                                    : SavePlacements(pOutput->path, run, commandLine, error);
            if (!bSaved)
                return false;
            continue;
        }
        const ResultFile kind = std::get<ResultFile>(pOutput->kind);
        if (kind == ResultFile::Consensus && !run.bCompleted) {
            std::cerr << "sequencer-cli: run interrupted: no consensus written to '" << pOutput->path
                      << "'; the other files hold what was counted\n";
            continue;
        }
        if (!SaveResult(kind, pOutput->path, run, error))
            return false;
    }
    return true;
}
