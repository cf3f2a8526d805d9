// What comparing runs costs in the window: ten runs of the 4.9 Mb E. coli
// genome (target coverage 1 to 10, seed 7), drawn on one chart with their
// ten maps stacked, as the comparison window redraws at every resize; with
// and without the expected curves. The rows are the window's own, made from
// finished runs (about a minute of set-up).
//
//     cmake --build --preset release --target runs_compare_bench
//     QT_QPA_PLATFORM=offscreen ./build/release/bench/runs_compare_bench --benchmark_repetitions=5
//         --benchmark_report_aggregates_only=true
//
// A comparison that does not hold the ten runs' own histograms is not timed.
#include "RunsWindow.h"

#include "BenchGenome.h"
#include "RunModel.h"
#include "RunReport.h"
#include "RunsCompare.h"
#include "RunsTable.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

constexpr int kRuns = 10;
constexpr int kWidth = 720;

const std::vector<RunRow>& TenRuns(benchmark::State& state)
{
    static const std::vector<RunRow> rows = [&] {
        std::vector<RunRow> made;
        for (int c = 1; c <= kRuns; ++c) {
            SequencerParams params = EcoliParams();
            params.nTargetCoverage = c;
            std::unique_ptr<CSequencer> s = Load(state, params);
            if (!s)
                return made;
            const std::atomic<bool> bRunning{true};
            const bool bCompleted = s->Run(bRunning) == RunResult::Completed;
            made.push_back(MakeRunRow(RunSummary{s.get(), bCompleted, 0.0, DescribeGenomeFile(params.path)}, ""));
            // The row's histogram is the run's.
            if (made.back().histogram != HistogramUpToMaxDepth(*s))
                made.back().histogram.clear();
        }
        return made;
    }();
    return rows;
}

void BM_CompareTenEcoliRuns(benchmark::State& state)
{
    const std::vector<RunRow>& rows = TenRuns(state);
    if (rows.size() != kRuns) {
        state.SkipWithError("the ten runs could not be made");
        return;
    }
    std::vector<const RunRow*> chosen;
    std::vector<int> numbers;
    for (int i = 0; i < kRuns; ++i) {
        chosen.push_back(&rows[static_cast<size_t>(i)]);
        numbers.push_back(i + 1);
    }
    const bool bExpected = state.range(0) != 0;
    // Checked once before timing: the series are the rows' histograms.
    const RunsComparison check = CompareRuns(chosen, numbers);
    for (int i = 0; i < kRuns; ++i) {
        const std::vector<int>& h = rows[static_cast<size_t>(i)].histogram;
        const std::vector<double>& v = check.runs[static_cast<size_t>(i)].values;
        for (size_t d = 0; d < v.size(); ++d)
            if (h.empty() || v[d] != (d < h.size() ? h[d] : 0)) {
                state.SkipWithError("a compared series is not its run's histogram");
                return;
            }
    }
    for (auto _ : state) {
        const RunsComparison comparison = CompareRuns(chosen, numbers);
        const QImage picture = DrawRunsComparison(kWidth, comparison, bExpected);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_CompareTenEcoliRuns)->ArgName("expected")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
