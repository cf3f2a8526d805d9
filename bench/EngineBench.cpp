// Speed and memory of the engine on the 4.9 Mb E. coli genome: loading (read,
// filter, scaffold, index), whole runs with errors off and on on 1 and 2
// threads beside the plain one-read-at-a-time run. Every run is checked before it is
// reported: a wrong answer is not timed. The instruction set is the fastest
// the processor has unless SEQ_SIMD_PATH (portable, avx2, avx512) says
// otherwise.
#include "BenchGenome.h"
#include "GenomeInput.h"
#include "Sequencer.h"
#include "reference/ReferenceRun.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <vector>

namespace {

SequencerParams DefaultParams(bool bReadHasErrors, int nThreads = 1)
{
    SequencerParams p = EcoliParams();
    p.bReadHasErrors = bReadHasErrors;
    p.nThreads = nThreads;
    return p;
}

// Peak resident memory of this process so far; run one benchmark per process
// (--benchmark_filter) to read it for that benchmark alone.
double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Empty when the finished run keeps its bookkeeping, else what is wrong.
std::string CheckRun(const CSequencer& s, RunResult result)
{
    if (result != RunResult::Completed || !s.IsSolved())
        return "run did not complete";
    if (s.Coverage() < s.TargetCoverage())
        return "coverage below the target";
    std::vector<int> bins(static_cast<size_t>(s.HistogramSize()));
    s.CopyHistogram(bins.data(), s.HistogramSize());
    int64_t nPositions = 0, nWeighted = 0;
    for (size_t d = 0; d < bins.size(); ++d) {
        nPositions += bins[d];
        nWeighted += static_cast<int64_t>(d) * bins[d];
    }
    if (nPositions != s.GenomeLength() || nWeighted != s.BasesPlaced())
        return "histogram does not add up";
    return {};
}

void BM_Load(benchmark::State& state)
{
    int64_t nBases = 0;
    for (auto _ : state) {
        std::unique_ptr<CSequencer> s = Load(state, DefaultParams(false));
        if (!s)
            return;
        nBases += s->GenomeLength();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.counters["bases/s"] = benchmark::Counter(static_cast<double>(nBases), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = PeakMegabytes();
}

// A whole run at the default parameters; arguments: reads carry errors (1),
// threads.
void BM_Run(benchmark::State& state)
{
    const bool bErrors = state.range(0) != 0;
    const int nThreads = static_cast<int>(state.range(1));
    state.SetLabel(SimdPathName(ActiveSimdPath()));
    int64_t nReads = 0, nPlaced = 0, nCandidates = 0;
    double dAccuracy = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CSequencer> s = Load(state, DefaultParams(bErrors, nThreads));
        if (!s)
            return;
        const std::atomic<bool> bRunning{true};
        state.ResumeTiming();
        const RunResult result = s->Run(bRunning);
        state.PauseTiming();
        if (const std::string problem = CheckRun(*s, result); !problem.empty()) {
            state.SkipWithError(problem.c_str());
            return;
        }
        nReads += s->ReadsRead();
        nPlaced += s->BasesPlaced();
        nCandidates += s->CacheHits();
        dAccuracy = s->Accuracy();
        s.reset();
        state.ResumeTiming();
    }
    using benchmark::Counter;
    state.counters["reads/s"] = Counter(static_cast<double>(nReads), Counter::kIsRate);
    state.counters["placed_bases/s"] = Counter(static_cast<double>(nPlaced), Counter::kIsRate);
    state.counters["candidates/s"] = Counter(static_cast<double>(nCandidates), Counter::kIsRate);
    state.counters["accuracy"] = dAccuracy;
    state.counters["peak_MB"] = PeakMegabytes();
}

// The plain one-read-at-a-time run of the test tree over the same genome and
// settings (scaffold and index included); argument 1: reads carry errors.
void BM_PlainRun(benchmark::State& state)
{
    std::string genome, error;
    if (!ReadGenomeFile(kGenomePath, genome, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ReferenceParams p;
    p.bReadHasErrors = state.range(0) != 0;
    p.nSeed = 7;
    int64_t nReads = 0;
    for (auto _ : state) {
        const RunOutcome o = ReferenceRun(genome, p);
        if (!o.bCompleted) {
            state.SkipWithError("run did not complete");
            return;
        }
        nReads += o.nReadsRead;
    }
    state.counters["reads/s"] = benchmark::Counter(static_cast<double>(nReads), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Run)
    ->ArgNames({"errors", "threads"})
    ->Args({0, 1})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainRun)->ArgName("errors")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
