// The teaching views on the E. coli run at coverage 5: the first open of a
// 2 kb region (one replay of the run to collect its placements, then the
// region), each further region, the memory the placements keep per read of
// the run, and one read's story at the run's last read (what a step of Read
// by Read costs). Each result is checked before it is timed.
#include "BenchGenome.h"
#include "ReadStory.h"
#include "Region.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>

namespace {

// The finished run every benchmark looks inside, made once.
const CSequencer* RunOnce(benchmark::State& state)
{
    static std::unique_ptr<CSequencer> s;
    if (!s) {
        SequencerParams p = EcoliParams();
        p.nThreads = 2;
        s = Load(state, p);
        if (!s)
            return nullptr;
        const std::atomic<bool> bRunning{true};
        if (s->Run(bRunning) != RunResult::Completed) {
            state.SkipWithError("the run did not complete");
            s.reset();
        }
    }
    return s.get();
}

// Empty when the region holds reads covering it at the run's depths.
bool RegionLooksRight(const CSequencer& s, const RegionView& view)
{
    int64_t nBases = 0;
    for (const int d : view.depth)
        nBases += d;
    int64_t nCovered = 0;
    for (const RegionRead& read : view.reads)
        nCovered += std::min(read.nStart + s.ReadSize(), view.nTo) - std::max(read.nStart, view.nFrom);
    return !view.reads.empty() && nBases == nCovered;
}

void BM_RegionFirstOpen(benchmark::State& state)
{
    const CSequencer* s = RunOnce(state);
    if (!s)
        return;
    const int nFrom = s->GenomeLength() / 2;
    for (auto _ : state) {
        const CRunPlacements placements(*s);
        const RegionView view = ViewRegion(*s, placements, nFrom, nFrom + 2000);
        if (!RegionLooksRight(*s, view)) {
            state.SkipWithError("the region's reads do not make its depths");
            return;
        }
        state.counters["bytes_per_read"] =
            static_cast<double>(placements.Bytes()) / static_cast<double>(s->ReadsRead());
        benchmark::DoNotOptimize(view.reads.data());
    }
}
BENCHMARK(BM_RegionFirstOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RegionFurtherOpen(benchmark::State& state)
{
    const CSequencer* s = RunOnce(state);
    if (!s)
        return;
    const CRunPlacements placements(*s);
    int nFrom = 0;
    for (auto _ : state) {
        nFrom = (nFrom + 397'003) % (s->GenomeLength() - 2000);
        const RegionView view = ViewRegion(*s, placements, nFrom, nFrom + 2000);
        if (!RegionLooksRight(*s, view)) {
            state.SkipWithError("the region's reads do not make its depths");
            return;
        }
        benchmark::DoNotOptimize(view.reads.data());
    }
}
BENCHMARK(BM_RegionFurtherOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoryOfTheLastRead(benchmark::State& state)
{
    const CSequencer* s = RunOnce(state);
    if (!s)
        return;
    for (auto _ : state) {
        ReadStory story;
        std::string error;
        if (!TellReadStory(*s, s->ReadsRead() - 1, story, error) || story.lookups.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(story.lookups.data());
    }
}
BENCHMARK(BM_StoryOfTheLastRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
