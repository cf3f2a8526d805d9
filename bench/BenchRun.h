#pragma once
// A completed run on the benchmarks' genome, made once per program, and a
// folder for the files the benchmarks write.

#include "BenchGenome.h"
#include "RunReport.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

/// A folder of this process's own under the temp folder, named after \p pName.
inline std::filesystem::path BenchFolder(const char* pName)
{
    static const std::filesystem::path dir = [pName] {
        std::filesystem::path d = std::filesystem::temp_directory_path() / (pName + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

/// One run over \p params to its end, made at the first call and kept; null
/// (the benchmark skipped) when the genome is refused.
inline const RunSummary* CompletedRun(benchmark::State& state, const SequencerParams& params)
{
    static std::unique_ptr<CSequencer> pSequencer;
    static RunSummary run;
    if (!pSequencer) {
        pSequencer = Load(state, params);
        if (!pSequencer)
            return nullptr;
        const std::atomic<bool> bRunning{true};
        run = RunSummary{pSequencer.get(), pSequencer->Run(bRunning) == RunResult::Completed, 0.0,
                         DescribeGenomeFile(params.path)};
    }
    return &run;
}
