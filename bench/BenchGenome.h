#pragma once
// The genome the benchmarks time their runs on, and its loading.

#include "Sequencer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

inline const std::string kGenomePath = SEQ_DATA_DIR "/ecoli_NC_008253.fa.gz";

/// The dialog's default parameters on E. coli, seed 7.
inline SequencerParams EcoliParams()
{
    SequencerParams p;
    p.path = kGenomePath;
    p.seed = 7;
    return p;
}

/// A sequencer over \p params; a refusal skips the benchmark with its reason.
inline std::unique_ptr<CSequencer> Load(benchmark::State& state, const SequencerParams& params)
{
    std::string error;
    std::unique_ptr<CSequencer> s = CSequencer::Create(params, error);
    if (!s)
        state.SkipWithError(error.c_str());
    return s;
}
