// What painting costs during a run on the 4.9 Mb E. coli genome: one repaint
// of the whole main window (status panel, coverage chart, genome map, elapsed
// time, statistics), the chart and the map alone, and the sequencing
// thread's reads per second with and without the ticker's repaints.
//
// The window is the real one, shown on the platform Qt is given (offscreen
// when none is); the sequencing thread places reads while the repaints are
// timed. A benchmark whose pictures lack the run's data is not reported.
#include "SequencerDlg.h"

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

const std::string kGenomePath = SEQ_DATA_DIR "/ecoli_NC_008253.fa.gz";

std::unique_ptr<CSequencer> LoadEcoli(benchmark::State& state, int nTargetCoverage)
{
    SequencerParams p;
    p.path = kGenomePath;
    p.nTargetCoverage = nTargetCoverage;
    p.seed = 7;
    std::string error;
    std::unique_ptr<CSequencer> s = CSequencer::Create(p, error);
    if (!s)
        state.SkipWithError(error.c_str());
    return s;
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

// The main window in the middle of a run whose target (20) keeps it going
// for all the repaint benchmarks; ended before the runs are timed and before
// the application object goes.
class CLiveRun
{
public:
    explicit CLiveRun(benchmark::State& state)
    {
        m_dlg.show();
        m_dlg.m_pSequencer = LoadEcoli(state, 20);
        if (!m_dlg.m_pSequencer)
            return;
        m_dlg.m_pFileName = std::make_unique<QString>(QString::fromStdString(kGenomePath));
        m_dlg.m_bRunning = true;
        m_dlg.m_nState = STATE_RUNNING;
        m_thread = std::thread([this] { m_dlg.m_pSequencer->Run(m_dlg.m_bRunning); });
        // Let the run reach a coverage the chart and the map show plainly.
        while (m_dlg.m_pSequencer->Coverage() < 1.0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ~CLiveRun()
    {
        m_dlg.m_bRunning = false;
        if (m_thread.joinable())
            m_thread.join();
        m_dlg.m_nState = STATE_NO_GENOME;
        m_dlg.m_pSequencer.reset();
        m_dlg.m_pFileName.reset();
    }
    CLiveRun(const CLiveRun&) = delete;
    CLiveRun& operator=(const CLiveRun&) = delete;

    CSequencerDlg m_dlg;

private:
    std::thread m_thread;
};

std::unique_ptr<CLiveRun> g_pLiveRun;

CLiveRun& LiveRun(benchmark::State& state)
{
    if (!g_pLiveRun)
        g_pLiveRun = std::make_unique<CLiveRun>(state);
    return *g_pLiveRun;
}

void BM_DialogRepaint(benchmark::State& state)
{
    CSequencerDlg& dlg = LiveRun(state).m_dlg;
    if (!dlg.m_pSequencer)
        return;
    dlg.OnPaint();
    if (!HasLine(LastPicture(dlg, "IDC_CHART")) || !HasCoveredColumn(LastPicture(dlg, "IDC_GENOME_MAP"))) {
        state.SkipWithError("the repaint shows no run");
        return;
    }
    for (auto _ : state) {
        dlg.OnPaint();
        // The GUI thread's share: the controls show their new pictures.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_CoverageChartRepaint(benchmark::State& state)
{
    const CSequencer* pSeq = LiveRun(state).m_dlg.m_pSequencer.get();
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
    const CSequencer* pSeq = LiveRun(state).m_dlg.m_pSequencer.get();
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
    dlg.m_pFileName = std::make_unique<QString>(QString::fromStdString(kGenomePath));
    double dReadsPerSecond = 0.0;
    double dReadsPerCpuSecond = 0.0;
    int64_t nReads = -1;
    for (auto _ : state) {
        dlg.m_pSequencer = LoadEcoli(state, 2);
        if (!dlg.m_pSequencer)
            return;
        dlg.m_bRunning = true;
        dlg.m_nState = STATE_RUNNING;
        std::atomic<bool> bDone{false};
        const auto start = std::chrono::steady_clock::now();
        double dThreadSeconds = 0.0;
        std::thread sequencing([&] {
            const double dCpuStart = ThreadCpuSeconds();
            dlg.m_pSequencer->Run(dlg.m_bRunning);
            dThreadSeconds = ThreadCpuSeconds() - dCpuStart;
            bDone = true;
        });
        std::thread ticker;
        if (bRepainting)
            ticker = std::thread([&] {
                while (!bDone) {
                    dlg.OnPaint();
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
        if (!dlg.m_pSequencer->IsSolved() || (nReads >= 0 && nReads != dlg.m_pSequencer->ReadsRead())) {
            state.SkipWithError("the run differs");
            return;
        }
        nReads = dlg.m_pSequencer->ReadsRead();
        dReadsPerSecond = static_cast<double>(nReads) / dSeconds;
        dReadsPerCpuSecond = static_cast<double>(nReads) / dThreadSeconds;
        dlg.m_nState = STATE_NO_GENOME;
        dlg.m_pSequencer.reset();
        QCoreApplication::processEvents();
    }
    state.counters["reads/s"] = dReadsPerSecond;
    state.counters["reads/cpu_s"] = dReadsPerCpuSecond;
    state.counters["reads"] = static_cast<double>(nReads);
}

}  // namespace

BENCHMARK(BM_DialogRepaint)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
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
