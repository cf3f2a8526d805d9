#include "Outputs.h"

#include "PlacementFile.h"
#include "ReadFiles.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace {

// Every file an output may write: its own, and beside a BAM each index it
// may get (which one is known only once the genome is read).
std::vector<std::string> FilesOf(const RunnerOutput& output)
{
    std::vector<std::string> files{output.path};
    if (output.kind == std::variant<ResultFile, ReadsFile>(ReadsFile::Placements) && IsBamPath(output.path))
        for (const PlacementIndex& index : PlacementIndexFiles(output.path, nullptr))
            files.push_back(index.path);
    return files;
}

// The absolute, normalised form of a path whose file may not exist yet:
// made absolute first, so "x" and "./x" resolve alike, then with "." and ".."
// and the links of its existing folders resolved.
std::filesystem::path PlaceOf(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return std::filesystem::path(path).lexically_normal();
    std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved.lexically_normal();
}

// Two names of one place: the same existing file (one inode), or the same
// absolute, normalised path.
bool SamePlace(const std::string& a, const std::string& b)
{
    return a == b || IsSameFile(a, b) || PlaceOf(a) == PlaceOf(b);
}

// Indexes tools keep beside the file they index, by ending: samtools' and
// htslib's FASTA index and a bgzip file's block index, a BAM's indexes.
constexpr const char* kIndexEndings[] = {".fai", ".gzi", ".bai", ".csi"};

// The file whose index \p path names when it ends in an index's ending:
// the path without it, and for ".bai" also with it in place of ".bam"
// ("x.bai" beside "x.bam", as samtools finds it); none otherwise.
std::vector<std::string> IndexedBy(const std::string& path)
{
    for (const char* pEnding : kIndexEndings) {
        const std::string ending = pEnding;
        if (path.size() <= ending.size() || path.compare(path.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        std::vector<std::string> indexed{path.substr(0, path.size() - ending.size())};
        if (ending == ".bai")
            indexed.push_back(indexed.front() + ".bam");
        return indexed;
    }
    return {};
}

// The file that \p file, an output, would replace the index of: the genome,
// another output's file or an existing file; empty when it is none's index.
std::string IndexedFile(const std::string& file, const std::string& genomePath,
                        const std::vector<std::string>& outputFiles)
{
    for (const std::string& indexed : IndexedBy(file)) {
        if (SamePlace(indexed, genomePath))
            return genomePath;
        for (const std::string& other : outputFiles)
            if (other != "-" && other != file && SamePlace(indexed, other))
                return other;
        std::error_code ec;
        if (std::filesystem::is_regular_file(indexed, ec))
            return indexed;
    }
    return {};
}

}  // namespace

bool CheckRunnerOutputs(const std::vector<RunnerOutput>& outputs, const std::string& genomePath, std::string& error)
{
    std::vector<std::string> outputFiles;
    for (const RunnerOutput& output : outputs)
        outputFiles.push_back(output.path);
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
    // A BAM's own index is written with it; any other output named as an
    // index would leave a tool reading, as the index, a file that is none.
    for (const RunnerOutput& output : outputs) {
        const std::string indexed = output.path == "-" ? "" : IndexedFile(output.path, genomePath, outputFiles);
        if (!indexed.empty()) {
            error = "option " + std::string(output.pOption) + " names '" + output.path +
                    "', the index tools keep beside '" + indexed + "'; it would be overwritten";
            return false;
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
