// What painting costs during a run on the 4.9 Mb E. coli genome: one repaint
// of the whole main window (status panel, coverage chart, genome map, elapsed
// time, statistics) at targets 5, 500 and 10^7, the chart and the map alone,
// and the sequencing thread's reads per second with and without the ticker's
// repaints.
//
// The window is the real one, shown on the platform Qt is given (offscreen
// when none is); the benchmark's own sequencing thread places reads while
// the repaints are timed, and the window paints that run through its
// Paint(view) seam: the window's own run state stays untouched. A benchmark
// whose pictures lack the run's data is not reported.
#include "SequencerDlg.h"

#include "BenchGenome.h"
#include "CoverageChart.h"
#include "FrameControl.h"
#include "GenomeMap.h"
#include "ImageTarget.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

namespace {

std::unique_ptr<CSequencer> LoadEcoli(benchmark::State& state, int nTargetCoverage)
{
    SequencerParams p = EcoliParams();
    p.nTargetCoverage = nTargetCoverage;
    return Load(state, p);
}

bool HasLine(const QImage& chart)
{
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x)
            if (FromQRgb(chart.pixel(x, y)) == kChartLine)
                return true;
    return false;
}

// A map column in a shade of red, not white: some position is covered.
bool HasCoveredColumn(const QImage& map)
{
    const int y = map.height() / 2;
    for (int x = 0; x < map.width(); ++x) {
        const COLORREF c = FromQRgb(map.pixel(x, y));
        if (GetRValue(c) == 255 && GetGValue(c) < 255 && GetGValue(c) == GetBValue(c))
            return true;
    }
    return false;
}

QImage LastPicture(CSequencerDlg& dlg, const char* control)
{
    return qobject_cast<const CFrameControl*>(dlg.Control(control))->LastImage();
}

// The main window and a run of the benchmark's own whose target keeps it
// going for all the repaint benchmarks; ended before the runs are timed and
// before the application object goes.
class CLiveRun
{
public:
    CLiveRun(benchmark::State& state, int nTargetCoverage) : m_nTargetCoverage(nTargetCoverage)
    {
        m_dlg.show();
        m_pSequencer = LoadEcoli(state, nTargetCoverage);
        if (!m_pSequencer)
            return;
        m_bRunning = true;
        m_thread = std::thread([this] { m_pSequencer->Run(m_bRunning); });
        // Let the run reach a coverage the chart and the map show plainly.
        while (m_pSequencer->Coverage() < 1.0 && !m_pSequencer->IsSolved())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ~CLiveRun()
    {
        m_bRunning = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    CLiveRun(const CLiveRun&) = delete;
    CLiveRun& operator=(const CLiveRun&) = delete;

    /// The window's view of this run, as its ticker would paint it.
    RunView View() const
    {
        RunView view;
        view.state = STATE_RUNNING;
        view.pSequencer = m_pSequencer.get();
        view.fileName = QString::fromStdString(kGenomePath);
        view.dElapsed = 1.0;
        return view;
    }

    const int m_nTargetCoverage;
    CSequencerDlg m_dlg;
    std::unique_ptr<CSequencer> m_pSequencer;

private:
    std::atomic<bool> m_bRunning{false};
    std::thread m_thread;
};

std::unique_ptr<CLiveRun> g_pLiveRun;

CLiveRun& LiveRun(benchmark::State& state, int nTargetCoverage = 20)
{
    if (!g_pLiveRun || g_pLiveRun->m_nTargetCoverage != nTargetCoverage) {
        g_pLiveRun.reset();
        g_pLiveRun = std::make_unique<CLiveRun>(state, nTargetCoverage);
    }
    return *g_pLiveRun;
}

// Argument: the target coverage. The chart's cost must not grow with it.
void BM_DialogRepaint(benchmark::State& state)
{
    CLiveRun& run = LiveRun(state, static_cast<int>(state.range(0)));
    CSequencerDlg& dlg = run.m_dlg;
    if (!run.m_pSequencer)
        return;
    dlg.Paint(run.View());
    // The map's shades are depths against the target: at a target far above
    // the run's depth every column stays white by design.
    const bool bMapShows = run.m_nTargetCoverage > 1000 || HasCoveredColumn(LastPicture(dlg, "IDC_GENOME_MAP"));
    if (!HasLine(LastPicture(dlg, "IDC_CHART")) || !bMapShows) {
        state.SkipWithError("the repaint shows no run");
        return;
    }
    for (auto _ : state) {
        dlg.Paint(run.View());
        // The GUI thread's share: the controls show their new pictures.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_CoverageChartRepaint(benchmark::State& state)
{
    const CSequencer* pSeq = LiveRun(state).m_pSequencer.get();
    if (!pSeq)
        return;
    CImageTarget chart(463, 362);
    const HistogramCopier copy = [pSeq](int* pOut, int n) { return pSeq->CopyHistogram(pOut, n); };
    for (auto _ : state)
        DrawCoverageChart(chart, pSeq->TargetCoverage(), copy);
    if (!HasLine(chart.LastImage()))
        state.SkipWithError("no data line");
}

void BM_GenomeMapRepaint(benchmark::State& state)
{
    const CSequencer* pSeq = LiveRun(state).m_pSequencer.get();
    if (!pSeq)
        return;
    CImageTarget map(997, 84);
    const CDepthsOf<CSequencer> depths(*pSeq);
    for (auto _ : state)
        DrawGenomeMap(map, kGenomeMapBackground, &depths, pSeq->GenomeLength(), pSeq->TargetCoverage());
    if (!HasCoveredColumn(map.LastImage()))
        state.SkipWithError("no covered column");
}

// CPU time of the calling thread, in seconds.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A whole run to coverage 2 with the same seed; argument 1: the main window
// is repainted every 50 ms meanwhile, as the ticker does, and the GUI thread
// shows the pictures. Counters: reads/s, reads per second of the run (what a
// person waits); reads/cpu_s, reads per second of the sequencing thread's own
// CPU time, which other processes on a busy machine do not disturb.
void BM_RunReadsPerSecond(benchmark::State& state)
{
    g_pLiveRun.reset();
    const bool bRepainting = state.range(0) != 0;
    CSequencerDlg dlg;
    dlg.show();
    double dReadsPerSecond = 0.0;
    double dReadsPerCpuSecond = 0.0;
    int64_t nReads = -1;
    for (auto _ : state) {
        std::unique_ptr<CSequencer> pSequencer = LoadEcoli(state, 2);
        if (!pSequencer)
            return;
        std::atomic<bool> bRunning{true};
        RunView view;
        view.state = STATE_RUNNING;
        view.pSequencer = pSequencer.get();
        view.fileName = QString::fromStdString(kGenomePath);
        std::atomic<bool> bDone{false};
        const auto start = std::chrono::steady_clock::now();
        double dThreadSeconds = 0.0;
        std::thread sequencing([&] {
            const double dCpuStart = ThreadCpuSeconds();
            pSequencer->Run(bRunning);
            dThreadSeconds = ThreadCpuSeconds() - dCpuStart;
            bDone = true;
        });
        std::thread ticker;
        if (bRepainting)
            ticker = std::thread([&] {
                while (!bDone) {
                    dlg.Paint(view);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
            });
        while (!bDone)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        sequencing.join();
        const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (ticker.joinable())
            ticker.join();
        state.SetIterationTime(dSeconds);

        // Both variants must do the very same run.
        if (!pSequencer->IsSolved() || (nReads >= 0 && nReads != pSequencer->ReadsRead())) {
            state.SkipWithError("the run differs");
            return;
        }
        nReads = pSequencer->ReadsRead();
        dReadsPerSecond = static_cast<double>(nReads) / dSeconds;
        dReadsPerCpuSecond = static_cast<double>(nReads) / dThreadSeconds;
        QCoreApplication::processEvents();
    }
    state.counters["reads/s"] = dReadsPerSecond;
    state.counters["reads/cpu_s"] = dReadsPerCpuSecond;
    state.counters["reads"] = static_cast<double>(nReads);
}

}  // namespace

BENCHMARK(BM_DialogRepaint)->ArgName("target")->Arg(5)->Arg(500)->Arg(10000000)->Unit(benchmark::kMillisecond)
    ->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_CoverageChartRepaint)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GenomeMapRepaint)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RunReadsPerSecond)->ArgName("repainting")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)
    ->Repetitions(5)->UseManualTime()->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    g_pLiveRun.reset();
    benchmark::Shutdown();
    return 0;
}
