// What the read files cost on the 4.9 Mb E. coli genome at the defaults
// (seed 7), each set against the run's own time on one thread: the reads as
// gzip FASTQ, and the placements as coordinate-sorted BAM with its index
// (both drawn again from the seed after the run, the placements searched
// again); and the placements' write at 1 and 4 threads beside the run's
// wall time at the same counts. Each file is checked before it is timed: the FASTQ holds every
// read, the BAM a record per placement and per unplaced read.
#include "BenchRun.h"
#include "PlacementFile.h"
#include "PlacementRecords.h"
#include "ReadFiles.h"

#include <benchmark/benchmark.h>
#include <htslib/sam.h>
#include <zlib.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string_view>
#include <utility>

namespace {

namespace fs = std::filesystem;

fs::path Folder()
{
    return BenchFolder("read-files-bench-");
}

SequencerParams WithThreads(int nThreads)
{
    SequencerParams p = EcoliParams();
    p.nThreads = nThreads;
    return p;
}

SequencerParams OneThread()
{
    return WithThreads(1);
}

const RunSummary* CompletedRun(benchmark::State& state)
{
    return CompletedRun(state, OneThread());
}

int64_t FastqReads(const fs::path& path)
{
    gzFile f = gzopen(path.c_str(), "rb");
    int64_t nLines = 0;
    char buffer[1 << 16];
    for (int n; f && (n = gzread(f, buffer, sizeof buffer)) > 0;)
        nLines += std::count(buffer, buffer + n, '\n');
    if (f)
        gzclose(f);
    return nLines / 4;
}

int64_t BamRecords(const fs::path& path)
{
    samFile* fp = sam_open(path.c_str(), "r");
    sam_hdr_t* h = fp ? sam_hdr_read(fp) : nullptr;
    bam1_t* b = bam_init1();
    int64_t n = 0;
    while (h && sam_read1(fp, h, b) >= 0)
        ++n;
    bam_destroy1(b);
    if (h)
        sam_hdr_destroy(h);
    if (fp)
        sam_close(fp);
    return n;
}

// A completed run with \p nThreads threads, made once per count: the run is
// the same for any count, but its placements are searched on its threads.
const RunSummary* CompletedRunWithThreads(benchmark::State& state, int nThreads)
{
    static std::map<int, std::pair<std::unique_ptr<CSequencer>, RunSummary>> runs;
    auto& [pSequencer, run] = runs[nThreads];
    if (!pSequencer) {
        pSequencer = Load(state, WithThreads(nThreads));
        if (!pSequencer)
            return nullptr;
        const std::atomic<bool> bRunning{true};
        run = RunSummary{pSequencer.get(), pSequencer->Run(bRunning) == RunResult::Completed, 0.0,
                         DescribeGenomeFile(EcoliParams().path)};
    }
    return &run;
}

// The placements as SAM text (the BAM's records, without htslib).
std::string PlacementsText(const RunSummary& run)
{
    std::string text;
    WritePlacementsSam(run, "read_files_bench", [&text](std::string_view piece) { text += piece; });
    return text;
}

// The run's own time with \p params: load outside the timing, the run inside.
void TimeRuns(benchmark::State& state, const SequencerParams& params)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CSequencer> s = Load(state, params);
        if (!s)
            return;
        const std::atomic<bool> bRunning{true};
        state.ResumeTiming();
        if (s->Run(bRunning) != RunResult::Completed)
            state.SkipWithError("the run did not complete");
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}

void BM_RunOneThread(benchmark::State& state)
{
    TimeRuns(state, OneThread());
}

void BM_SaveReadsFastqGz(benchmark::State& state)
{
    const RunSummary* pRun = CompletedRun(state);
    if (!pRun)
        return;
    const fs::path path = Folder() / "ecoli-reads.fq.gz";
    std::string error;
    if (!SaveReadsFastq(path, *pRun, error) || FastqReads(path) != pRun->pSequencer->ReadsRead()) {
        state.SkipWithError(("wrong or failed FASTQ: " + error).c_str());
        return;
    }
    for (auto _ : state)
        if (!SaveReadsFastq(path, *pRun, error))
            state.SkipWithError(error.c_str());
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    state.counters["reads/s"] = benchmark::Counter(static_cast<double>(pRun->pSequencer->ReadsRead()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SavePlacementsBam(benchmark::State& state)
{
    const RunSummary* pRun = CompletedRun(state);
    if (!pRun)
        return;
    const CSequencer& s = *pRun->pSequencer;
    const fs::path path = Folder() / "ecoli-placements.bam";
    const std::vector<GenomeRecord> records = RecordsOfGenome(pRun->genome, s.GenomeLength());
    std::string error;
    if (!SavePlacements(path, *pRun, "read_files_bench", error) ||
        BamRecords(path) != s.Matches() + s.ReadsRead() - s.ReadsMapped() ||
        !fs::exists(PlacementIndexFiles(path.string(), &records).front().path)) {
        state.SkipWithError(("wrong or failed BAM: " + error).c_str());
        return;
    }
    for (auto _ : state)
        if (!SavePlacements(path, *pRun, "read_files_bench", error))
            state.SkipWithError(error.c_str());
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    state.counters["reads/s"] =
        benchmark::Counter(static_cast<double>(s.ReadsRead()), benchmark::Counter::kIsIterationInvariantRate);
}

// The run at 1 and 4 threads (wall time), to set the placements' write beside.
void BM_Run(benchmark::State& state)
{
    TimeRuns(state, WithThreads(static_cast<int>(state.range(0))));
}

// The placements' write (the search again, the records, BAM and its index)
// on the run's 1 or 4 threads; the records checked against those of the
// one-thread run before timing.
void BM_SavePlacementsBamThreads(benchmark::State& state)
{
    const auto nThreads = static_cast<int>(state.range(0));
    const RunSummary* pOne = CompletedRunWithThreads(state, 1);
    const RunSummary* pRun = CompletedRunWithThreads(state, nThreads);
    if (!pOne || !pRun)
        return;
    if (nThreads != 1 && PlacementsText(*pRun) != PlacementsText(*pOne)) {
        state.SkipWithError("the placements differ from the one-thread run's");
        return;
    }
    const fs::path path = Folder() / ("ecoli-placements-" + std::to_string(nThreads) + ".bam");
    std::string error;
    for (auto _ : state)
        if (!SavePlacements(path, *pRun, "read_files_bench", error))
            state.SkipWithError(error.c_str());
    const CSequencer& s = *pRun->pSequencer;
    if (BamRecords(path) != s.Matches() + s.ReadsRead() - s.ReadsMapped())
        state.SkipWithError("the BAM misses records");
    state.counters["reads/s"] =
        benchmark::Counter(static_cast<double>(s.ReadsRead()), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_Run)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SavePlacementsBamThreads)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_RunOneThread)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveReadsFastqGz)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SavePlacementsBam)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(Folder());
    return 0;
}
