// The browser's entry to the engine: one sequencer at a time, loaded from a
// file the page has placed in the module's file system, run in slices of a
// time budget so that the Worker can report between them and hear an abort,
// and the report library's files as text.
#include "RunModel.h"
#include "RunReport.h"
#include "Sequencer.h"
#include "SimdPath.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Reads counted between two looks at the clock: a few milliseconds of work.
constexpr int64_t kReadsPerLook = 16;

struct WebRun
{
    std::unique_ptr<CSequencer> pSequencer;
    /// The genome file's names, read once at load for every file saved after.
    GenomeFileInfo genome;
    std::optional<Clock::time_point> started;
    double dSeconds = 0.0;
    bool bEnded = false;
    bool bCompleted = false;
};

WebRun g_run;

SequencerParams Params(const std::string& path, double dErrorRate, int nKeySize, int nCoverage, int nReadSize,
                       bool bErrors)
{
    SequencerParams params;
    params.path = path;
    params.dErrorRate = dErrorRate;
    params.nKeySize = nKeySize;
    params.nTargetCoverage = nCoverage;
    params.nReadSize = nReadSize;
    params.bReadHasErrors = bErrors;
    params.nThreads = 1;
    return params;
}

// "" when the parameters that need no genome are acceptable, else why not.
std::string CheckParameters(double dErrorRate, int nKeySize, int nCoverage, int nReadSize, bool bErrors)
{
    std::string error;
    CSequencer::CheckParameters(Params("", dErrorRate, nKeySize, nCoverage, nReadSize, bErrors), error);
    return error;
}

// Loads the genome at \p path; "" when loaded, else the refusal.
std::string Load(const std::string& path, double dErrorRate, int nKeySize, int nCoverage, int nReadSize, bool bErrors,
                 uint32_t nSeed)
{
    g_run = WebRun{};
    SequencerParams params = Params(path, dErrorRate, nKeySize, nCoverage, nReadSize, bErrors);
    params.seed = nSeed;
    std::string error;
    g_run.pSequencer = CSequencer::Create(params, error);
    if (!g_run.pSequencer)
        return error.empty() ? std::string("the genome could not be loaded") : error;
    g_run.genome = DescribeGenomeFile(path);
    return {};
}

void Reset()
{
    g_run = WebRun{};
}

// Runs for about \p dMilliseconds; true once the run has ended.
bool RunFor(double dMilliseconds)
{
    if (!g_run.pSequencer || g_run.bEnded)
        return true;
    const Clock::time_point start = Clock::now();
    if (!g_run.started)
        g_run.started = start;
    const auto budget = std::chrono::duration<double, std::milli>(dMilliseconds);
    std::optional<RunResult> result;
    do
        result = g_run.pSequencer->RunSlice(kReadsPerLook);
    while (!result && Clock::now() - start < budget);
    if (result) {
        g_run.bEnded = true;
        g_run.bCompleted = *result == RunResult::Completed;
        g_run.dSeconds = std::chrono::duration<double>(Clock::now() - *g_run.started).count();
    }
    return g_run.bEnded;
}

// Ends the run between two slices, as ABORT does.
void Abort()
{
    if (!g_run.pSequencer || g_run.bEnded)
        return;
    g_run.bCompleted = g_run.pSequencer->EndSlices() == RunResult::Completed;
    g_run.bEnded = true;
    if (g_run.started)
        g_run.dSeconds = std::chrono::duration<double>(Clock::now() - *g_run.started).count();
}

// The module's heap: what the browser holds for it (it grows, never shrinks).
double MemoryBytes()
{
    return static_cast<double>(__builtin_wasm_memory_size(0)) * 65536.0;
}

// The figures the window shows: the counters, the histogram's bins and the
// depth at each of \p nColumns map columns' positions.
emscripten::val Snapshot(int nColumns)
{
    emscripten::val out = emscripten::val::object();
    const CSequencer* s = g_run.pSequencer.get();
    if (!s)
        return out;
    out.set("genomeLength", s->GenomeLength());
    out.set("targetCoverage", s->TargetCoverage());
    out.set("coverage", s->Coverage());
    out.set("readsRead", static_cast<double>(s->ReadsRead()));
    out.set("readsMapped", static_cast<double>(s->ReadsMapped()));
    out.set("cacheHits", static_cast<double>(s->CacheHits()));
    out.set("matches", static_cast<double>(s->Matches()));
    out.set("basesPlaced", static_cast<double>(s->BasesPlaced()));
    out.set("ended", g_run.bEnded);
    out.set("memoryBytes", MemoryBytes());
    out.set("solved", s->IsSolved());
    out.set("accuracy", s->Accuracy());
    out.set("seconds", g_run.bEnded ? g_run.dSeconds
                                    : (g_run.started ? std::chrono::duration<double>(Clock::now() - *g_run.started).count()
                                                     : 0.0));
    std::vector<int32_t> bins(static_cast<size_t>(std::max(1, s->HistogramSize())));
    s->CopyHistogram(bins.data(), static_cast<int>(bins.size()));
    out.set("histogram", emscripten::val::global("Int32Array")
                             .new_(emscripten::typed_memory_view(bins.size(), bins.data())));
    const int L = s->GenomeLength();
    std::vector<int32_t> depths(static_cast<size_t>(std::max(0, nColumns)));
    for (int j = 0; j < nColumns && L > 0; ++j) {
        // The map's sampling rule: column j shows position int((j / n) * L).
        const int q = std::min(L - 1, static_cast<int>((j * (1.0 / nColumns)) * L));
        depths[static_cast<size_t>(j)] = s->Depth(q);
    }
    out.set("mapDepths", emscripten::val::global("Int32Array")
                             .new_(emscripten::typed_memory_view(depths.size(), depths.data())));
    return out;
}

RunSummary Summary()
{
    RunSummary run;
    run.pSequencer = g_run.pSequencer.get();
    run.bCompleted = g_run.bCompleted;
    run.dSeconds = g_run.dSeconds;
    // The page's ABORT is the window's.
    run.pStopped = g_run.bCompleted ? nullptr : "aborted";
    run.genome = g_run.genome;
    return run;
}

// One result file's text: "summary", "consensus", "depths" or "histogram";
// "" when the run has not ended (or, for the consensus, not completed).
std::string ResultText(const std::string& kind)
{
    if (!g_run.pSequencer || !g_run.bEnded)
        return {};
    const ResultFile file = kind == "consensus"   ? ResultFile::Consensus
                            : kind == "depths"    ? ResultFile::Depths
                            : kind == "histogram" ? ResultFile::Histogram
                                                  : ResultFile::Summary;
    if (file == ResultFile::Consensus && !g_run.bCompleted)
        return {};
    if (file == ResultFile::Summary)
        return SummaryJson(Summary()) + "\n";
    CTextOut out;
    WriteResult(out, file, Summary());
    return out.Text();
}

// The run model's figures for Run Details: one whole scan of the depths.
emscripten::val Model()
{
    emscripten::val out = emscripten::val::object();
    if (!g_run.pSequencer)
        return out;
    const RunModel m = ComputeRunModel(ObserveRun(*g_run.pSequencer));
    out.set("c", m.c);
    out.set("meanDepth", m.dMeanDepth);
    out.set("depthSd", m.dDepthSd);
    out.set("expectedDepthSd", m.dExpectedDepthSd);
    out.set("observedDepth0Share", m.dObservedDepth0Share);
    out.set("expectedDepth0Share", m.dExpectedDepth0Share);
    emscripten::val atLeast = emscripten::val::array();
    for (const DepthShare& share : m.atLeast) {
        emscripten::val row = emscripten::val::object();
        row.set("depth", static_cast<double>(share.nDepth));
        row.set("observed", share.dObserved);
        row.set("expected", share.dExpected);
        atLeast.call<void>("push", row);
    }
    out.set("atLeast", atLeast);
    if (m.runs) {
        out.set("islands", static_cast<double>(m.runs->nIslands));
        out.set("gaps", static_cast<double>(m.runs->nGaps));
    }
    out.set("expectedIslands", m.dExpectedIslands);
    out.set("repeatPlacements", static_cast<double>(m.nRepeatPlacements));
    if (m.accuracy)
        out.set("accuracy", *m.accuracy);
    if (m.predictedAccuracy)
        out.set("predictedAccuracy", *m.predictedAccuracy);
    if (m.mismatches) {
        emscripten::val mismatches = emscripten::val::array();
        for (const int64_t n : *m.mismatches)
            mismatches.call<void>("push", static_cast<double>(n));
        out.set("mismatches", mismatches);
    }
    out.set("expectedDepth0Mismatches", m.dExpectedDepth0Mismatches);
    return out;
}

std::string Version()
{
    return EngineVersion();
}

std::string SearchPath()
{
    return SimdPathName(ActiveSimdPath());
}

double PoissonAt(int d, double c)
{
    return PoissonProbability(d, c);
}

}  // namespace

EMSCRIPTEN_BINDINGS(sequencer)
{
    emscripten::function("checkParameters", &CheckParameters);
    emscripten::function("load", &Load);
    emscripten::function("reset", &Reset);
    emscripten::function("runFor", &RunFor);
    emscripten::function("abort", &Abort);
    emscripten::function("snapshot", &Snapshot);
    emscripten::function("resultText", &ResultText);
    emscripten::function("model", &Model);
    emscripten::function("poisson", &PoissonAt);
    emscripten::function("engineVersion", &Version);
    emscripten::function("searchPath", &SearchPath);
    emscripten::function("memoryBytes", &MemoryBytes);
}
