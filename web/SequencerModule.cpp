// The browser's entry to the engine: one sequencer at a time, loaded from a
// file the page has placed in the module's file system, run in slices of a
// time budget so that the Worker can report between them and hear an abort,
// and the report library's files as text.
#include "GenomeMap.h"
#include "MemoryRules.h"
#include "Options.h"
#include "ParameterRules.h"
#include "PlacementFile.h"
#include "PlacementRecords.h"
#include "ReadFiles.h"
#include "RunLink.h"
#include "RunModel.h"
#include "RunReport.h"
#include "RunsTable.h"
#include "Sequencer.h"
#include "SimdPath.h"
#include "WebRun.h"

#include <emscripten/bind.h>
#include <emscripten/em_asm.h>
#include <emscripten/val.h>

#include <algorithm>
#include <chrono>
#include <string_view>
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
    /// Above 0: the run stops, as ABORT does, after this many reads (a link
    /// that repeats an aborted run).
    int64_t nReadLimit = 0;
};

WebRun g_run;
uint64_t g_nLoads = 0;

// The page's boxes as the rules take them: { errorRate, keySize, coverage,
// readSize } as texts and { errors } as a boolean.
ParameterTexts TextsOf(const emscripten::val& boxes)
{
    ParameterTexts texts;
    for (const NumberParameter parameter : kNumberParameters) {
        const char* pKey = parameter == NumberParameter::ErrorRate        ? "errorRate"
                           : parameter == NumberParameter::KeySize        ? "keySize"
                           : parameter == NumberParameter::TargetCoverage ? "coverage"
                                                                          : "readSize";
        const emscripten::val text = boxes[pKey];
        TextOf(texts, parameter) = text.isString() ? text.as<std::string>() : std::string();
    }
    texts.bReadHasErrors = boxes["errors"].as<bool>();
    return texts;
}

emscripten::val BoxesOf(const ParameterTexts& texts)
{
    emscripten::val boxes = emscripten::val::object();
    boxes.set("errorRate", texts.errorRate);
    boxes.set("keySize", texts.keySize);
    boxes.set("coverage", texts.targetCoverage);
    boxes.set("readSize", texts.readSize);
    boxes.set("errors", texts.bReadHasErrors);
    return boxes;
}

emscripten::val DefaultBoxes()
{
    return BoxesOf(DefaultParameterTexts());
}

// "" when the boxes' texts can be run (as far as the genome is not needed),
// else the refusal: the window's check, word for word.
std::string CheckBoxes(const emscripten::val& boxes)
{
    std::string error;
    CheckParameterTexts(TextsOf(boxes), error);
    return error;
}

// The load's share done as it goes, to the module's onLoadPercent when its
// caller set one (the Worker posts it to the page, which is not blocked).
void CallLoadPercent(int nPercent)
{
    EM_ASM({ if (Module['onLoadPercent']) Module['onLoadPercent']($0); }, nPercent);
}

// Loads the genome at \p path with the boxes' texts; "" when loaded, else
// the refusal. The file's text stays in the heap beside the engine's tables.
std::string Load(const std::string& path, const emscripten::val& boxes, uint32_t nSeed, double dTextBytes)
{
    g_run = WebRun{};
    ++g_nLoads;
    const ParameterTexts texts = TextsOf(boxes);
    std::string error;
    if (!CheckParameterTexts(texts, error))
        return error;
    SequencerParams params = ReadParameterTexts(texts);
    params.path = path;
    params.seed = nSeed;
    params.nThreads = 1;
    params.dMemoryBytes = BrowserLoadMemoryBytes(dTextBytes);
    params.pfnPercentDone = &CallLoadPercent;
    g_run.pSequencer = CSequencer::Create(params, error);
    if (!g_run.pSequencer)
        return error.empty() ? std::string("the genome could not be loaded") : error;
    g_run.genome = DescribeLoadedGenome(path, g_run.pSequencer->GenomeRecords());
    return {};
}

// An address's query as a run: { error } when a value cannot be taken, else
// { any, genome, errorRate, keySize, coverage, readSize, errors, seed,
// maxReads } with the keys that were there.
// A link's parts as the page takes them: the boxes' texts, the genome, the
// seed and the read limit, each only when the link names it.
emscripten::val LinkObject(const RunLink& link)
{
    emscripten::val out = emscripten::val::object();
    out.set("any", link.Any());
    if (link.genome)
        out.set("genome", *link.genome);
    const std::pair<const char*, const std::optional<std::string>*> texts[] = {
        {"errorRate", &link.errorRate}, {"keySize", &link.keySize},
        {"coverage", &link.targetCoverage}, {"readSize", &link.readSize}};
    for (const auto& [pKey, pText] : texts)
        if (*pText)
            out.set(pKey, **pText);
    if (link.bReadHasErrors)
        out.set("errors", *link.bReadHasErrors);
    if (link.seed)
        out.set("seed", static_cast<double>(*link.seed));
    if (link.nMaxReads)
        out.set("maxReads", static_cast<double>(*link.nMaxReads));
    return out;
}

emscripten::val ParseLink(const std::string& query)
{
    RunLink link;
    std::string error;
    if (!ParseRunLink(query, link, error)) {
        emscripten::val out = emscripten::val::object();
        out.set("error", error);
        return out;
    }
    return LinkObject(link);
}

// A lesson's runs: { runs: [link, ...] } (none without "runs"), or { error }.
emscripten::val ParseLessonLink(const std::string& query)
{
    std::vector<RunLink> links;
    std::string error;
    emscripten::val out = emscripten::val::object();
    if (!ParseLessonRuns(query, links, error)) {
        out.set("error", error);
        return out;
    }
    emscripten::val runs = emscripten::val::array();
    for (const RunLink& link : links)
        runs.call<void>("push", LinkObject(link));
    out.set("runs", runs);
    return out;
}

// The query of a link that repeats a run; \p genome "" when the file came
// from the user's disk (a link cannot name it), \p dMaxReads 0 for a
// completed run.
std::string LinkQuery(const emscripten::val& boxes, const std::string& genome, uint32_t nSeed, double dMaxReads)
{
    return RunLinkQuery(TextsOf(boxes), genome.empty() ? nullptr : &genome, nSeed,
                        static_cast<int64_t>(dMaxReads));
}

// The most bytes of genome text the tab loads at the boxes' key size.
double GenomeTextLimit(const emscripten::val& boxes)
{
    return static_cast<double>(BrowserGenomeTextLimit(ReadParameterTexts(TextsOf(boxes)).nKeySize));
}

// The refusal of a genome file past that limit; \p dTextBytes 0 when how
// much it holds is not known.
std::string GenomeTooLarge(const std::string& path, const emscripten::val& boxes, double dTextBytes)
{
    return BrowserGenomeTooLarge(path, ReadParameterTexts(TextsOf(boxes)).nKeySize,
                                 static_cast<int64_t>(dTextBytes));
}

void SetReadLimit(double dReads)
{
    g_run.nReadLimit = static_cast<int64_t>(dReads);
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
    do {
        int64_t nLook = kReadsPerLook;
        if (g_run.nReadLimit > 0) {
            // The target is looked at first: a run whose last allowed read
            // reaches it completes, as the runner's --max-reads has it.
            nLook = std::min(nLook, g_run.nReadLimit - g_run.pSequencer->ReadsRead());
            if (nLook <= 0)
                result = g_run.pSequencer->EndSlices();
        }
        if (!result)
            result = g_run.pSequencer->RunSlice(nLook);
    } while (!result && Clock::now() - start < budget);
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
        depths[static_cast<size_t>(j)] = s->Depth(GenomeMapPosition(j, nColumns, L));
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

// Every read of the ended run as the runner's --reads FASTQ, handed to
// \p onPiece in pieces (a view into the module's memory, valid during the
// call) with the share of the reads written so far; false before the end.
bool WriteReads(const emscripten::val& onPiece)
{
    if (!g_run.pSequencer || !g_run.bEnded)
        return false;
    const double dReads = std::max<double>(1.0, static_cast<double>(g_run.pSequencer->ReadsRead()));
    double dWritten = 0.0;
    WriteReadsFastq(Summary(), [&](std::string_view text) {
        // One "+" line a read; pieces end between reads.
        for (size_t at = text.find("\n+\n"); at != std::string_view::npos; at = text.find("\n+\n", at + 3))
            ++dWritten;
        onPiece(emscripten::val(emscripten::typed_memory_view(text.size(), reinterpret_cast<const uint8_t*>(text.data()))),
                std::min(1.0, dWritten / dReads));
    });
    return true;
}

// The run's placements as SAM, as the runner's --placements x.sam writes
// them (the @PG line names the runner's command that repeats the run),
// handed to \p onPiece in pieces with the share of the records written.
bool WritePlacements(const emscripten::val& onPiece)
{
    if (!g_run.pSequencer || !g_run.bEnded)
        return false;
    const double dReads = std::max<double>(1.0, static_cast<double>(g_run.pSequencer->ReadsRead()));
    double dWritten = 0.0;
    WritePlacementsSam(Summary(), RepeatCommandText(*g_run.pSequencer, g_run.bCompleted), [&](std::string_view text) {
        dWritten += static_cast<double>(std::count(text.begin(), text.end(), '\n'));
        onPiece(emscripten::val(emscripten::typed_memory_view(text.size(), reinterpret_cast<const uint8_t*>(text.data()))),
                std::min(1.0, dWritten / dReads));
    });
    return true;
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
    if (m.majorityAccuracy)
        out.set("majorityAccuracy", *m.majorityAccuracy);
    if (m.mismatches) {
        emscripten::val mismatches = emscripten::val::array();
        for (const int64_t n : *m.mismatches)
            mismatches.call<void>("push", static_cast<double>(n));
        out.set("mismatches", mismatches);
    }
    out.set("expectedDepth0Mismatches", m.dExpectedDepth0Mismatches);
    return out;
}

// The ended run as a line of the runs table; "" before a run has ended.
std::string RunRowLine()
{
    if (!g_run.pSequencer || !g_run.bEnded)
        return {};
    return RunJsonLine(MakeRunRow(Summary(), UtcTimestamp()));
}

std::string Version()
{
    return EngineVersion();
}

std::string SearchPath()
{
    return SimdPathName(ActiveSimdPath());
}

}  // namespace

const CSequencer* EndedRunSequencer()
{
    return g_run.bEnded ? g_run.pSequencer.get() : nullptr;
}

uint64_t LoadNumber()
{
    return g_nLoads;
}

EMSCRIPTEN_BINDINGS(sequencer)
{
    emscripten::function("defaultBoxes", &DefaultBoxes);
    emscripten::function("checkBoxes", &CheckBoxes);
    emscripten::function("parseLink", &ParseLink);
    emscripten::function("parseLessonLink", &ParseLessonLink);
    emscripten::function("linkQuery", &LinkQuery);
    emscripten::function("genomeTextLimit", &GenomeTextLimit);
    emscripten::function("genomeTooLarge", &GenomeTooLarge);
    emscripten::function("load", &Load);
    emscripten::function("reset", &Reset);
    emscripten::function("setReadLimit", &SetReadLimit);
    emscripten::function("runFor", &RunFor);
    emscripten::function("abort", &Abort);
    emscripten::function("snapshot", &Snapshot);
    emscripten::function("resultText", &ResultText);
    emscripten::function("writeReads", &WriteReads);
    emscripten::function("writePlacements", &WritePlacements);
    emscripten::function("model", &Model);
    emscripten::function("runRow", &RunRowLine);
    emscripten::function("engineVersion", &Version);
    emscripten::function("searchPath", &SearchPath);
    emscripten::function("memoryBytes", &MemoryBytes);
}
