// What the Run Details window's live figures cost during a run on the
// 4.9 Mb E. coli genome: one whole depth scan (islands and gaps), and the
// run's wall time with the window open (refreshing every 50 ms and scanning
// the depths on the GUI thread up to twice a second) against closed.
//
//     cmake --build --preset release --target run_details_bench
//     QT_QPA_PLATFORM=offscreen ./build/release/bench/run_details_bench --benchmark_repetitions=5
//         --benchmark_report_aggregates_only=true   (one line)
//
// A timed run whose result differs from the run without the window is not
// reported: the figures never change a run.
#include "RunDetailsDlg.h"

#include "BenchGenome.h"
#include "RunModel.h"
#include "RunState.h"
#include "Sequencer.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The figures of the run without any window, to check every timed run against.
const RunModel& ReferenceModel(benchmark::State& state)
{
    static const RunModel model = [&] {
        std::unique_ptr<CSequencer> s = Load(state, EcoliParams());
        const std::atomic<bool> bRunning{true};
        s->Run(bRunning);
        return ComputeRunModel(ObserveRun(*s));
    }();
    return model;
}

void BM_DepthScan(benchmark::State& state)
{
    std::unique_ptr<CSequencer> s = Load(state, EcoliParams());
    if (!s)
        return;
    const std::atomic<bool> bRunning{true};
    s->Run(bRunning);
    for (auto _ : state) {
        CDepthScan scan;
        scan.Step(*s, s->GenomeLength());
        benchmark::DoNotOptimize(scan.Runs());
    }
    state.counters["bp/s"] =
        benchmark::Counter(static_cast<double>(s->GenomeLength()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DepthScan)->Unit(benchmark::kMillisecond);

void BM_RunWithDetails(benchmark::State& state)
{
    const bool bOpen = state.range(0) != 0;
    const RunModel& reference = ReferenceModel(state);
    int64_t nScans = 0;
    double dSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CSequencer> s = Load(state, EcoliParams());
        if (!s)
            return;
        std::atomic<int> nState{STATE_RUNNING};
        CRunDetailsDlg details([&] { return RunDetailsSource{s.get(), nState.load()}; });
        if (bOpen)
            details.show();
        QEventLoop loop;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const std::atomic<bool> bRunning{true};
        std::thread run([&] {
            s->Run(bRunning);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        run.join();
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        nScans += details.ScansFinished();
        const RunModel model = ComputeRunModel(ObserveRun(*s));
        if (model.runs != reference.runs || model.mismatches != reference.mismatches ||
            model.accuracy != reference.accuracy) {
            state.SkipWithError("the run differs from the run without the window");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["scans/s"] = static_cast<double>(nScans) / dSeconds;
}
BENCHMARK(BM_RunWithDetails)->ArgName("open")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
