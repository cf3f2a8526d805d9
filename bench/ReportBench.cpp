// What saving a run's results costs on the 4.9 Mb E. coli genome: the depth
// bedGraph and the consensus FASTA written whole (temporary file, sync,
// rename), and one repaint of the main window while such a save is in
// progress in the real window (the write runs off the GUI thread).
//
// The files are checked against the sequencer before any timing: a benchmark
// of a wrong file is not reported.
#include "BenchRun.h"
#include "ResultsMenu.h"
#include "SequencerDlg.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

namespace fs = std::filesystem;

fs::path Folder()
{
    return BenchFolder("report-bench-");
}

const RunSummary* CompletedRun(benchmark::State& state)
{
    return CompletedRun(state, EcoliParams());
}

// The bedGraph read back: covers the genome and its depths add up to the bases placed.
bool BedGraphIsRight(const fs::path& path, const CSequencer& s)
{
    std::ifstream in(path);
    std::string line, chrom;
    std::getline(in, line);
    long nStart = 0, nEnd = 0, nDepth = 0, nAt = 0;
    int64_t nBases = 0;
    while (in >> chrom >> nStart >> nEnd >> nDepth) {
        if (nStart != nAt)
            return false;
        nBases += nDepth * (nEnd - nStart);
        nAt = nEnd;
    }
    return nAt == s.GenomeLength() && nBases == s.BasesPlaced();
}

bool ConsensusIsRight(const fs::path& path, const CSequencer& s)
{
    std::ifstream in(path);
    std::string line, bases;
    std::getline(in, line);
    while (std::getline(in, line))
        bases += line;
    return bases == s.ConsensusText();
}

void TimeSave(benchmark::State& state, ResultFile kind, const char* pName,
              bool (*isRight)(const fs::path&, const CSequencer&))
{
    const RunSummary* pRun = CompletedRun(state);
    if (!pRun)
        return;
    const fs::path path = Folder() / pName;
    std::string error;
    if (!SaveResult(kind, path.string(), *pRun, error) || !isRight(path, *pRun->pSequencer)) {
        state.SkipWithError(("wrong or failed save: " + error).c_str());
        return;
    }
    for (auto _ : state)
        if (!SaveResult(kind, path.string(), *pRun, error))
            state.SkipWithError(error.c_str());
    state.counters["MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
    state.counters["bases/s"] =
        benchmark::Counter(static_cast<double>(pRun->pSequencer->GenomeLength()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SaveDepthBedGraph(benchmark::State& state)
{
    TimeSave(state, ResultFile::Depths, "ecoli.bedgraph", &BedGraphIsRight);
}

void BM_SaveConsensusFasta(benchmark::State& state)
{
    TimeSave(state, ResultFile::Consensus, "ecoli-consensus.fa", &ConsensusIsRight);
}

// One repaint of the whole window (compose every panel, then show them) on
// the GUI thread while the window saves the bedGraph of its completed E. coli
// run. Counter busy: the share of repaints timed with a write in progress.
// Argument 0: the same repaints with no save, for comparison on a busy machine.
void BM_RepaintDuringSave(benchmark::State& state)
{
    const bool bSaving = state.range(0) != 0;
    CSequencerDlg dlg;
    dlg.show();
    dlg.SetFileChooser([](QWidget*) { return std::optional<QString>(QString::fromStdString(kGenomePath)); });
    dlg.OnMainButton();  // LOAD GENOME: returns once loaded
    dlg.OnMainButton();  // SEQ. GENOME
    while (dlg.State() != STATE_FINISHED || !dlg.IsSolved())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    auto* pMenu = dlg.findChild<CResultsMenu*>("ResultsMenu");
    const QString path = QString::fromStdString((Folder() / "window.bedgraph").string());
    pMenu->SetSaveChooser([&path](QWidget*, const CResultsMenu::SaveRequest&) { return std::optional<QString>(path); });
    QAction* pSaveDepths = nullptr;
    for (QAction* pAction : pMenu->Actions())
        if (pAction->text().startsWith("Save Depths"))
            pSaveDepths = pAction;
    int64_t nBusy = 0, nRepaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::processEvents();
        if (bSaving && !pMenu->IsWriting())
            pSaveDepths->trigger();
        state.ResumeTiming();
        dlg.OnPaint();
        dlg.repaint();
        nBusy += pMenu->IsWriting() ? 1 : 0;
        ++nRepaints;
    }
    pMenu->WaitForWrite();
    if (bSaving && !BedGraphIsRight(path.toStdString(), *dlg.Sequencer()))
        state.SkipWithError("the window's bedGraph is wrong");
    state.counters["busy"] = nRepaints ? static_cast<double>(nBusy) / static_cast<double>(nRepaints) : 0.0;
    dlg.OnMainButton();  // RESET
}

}  // namespace

BENCHMARK(BM_SaveDepthBedGraph)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveConsensusFasta)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RepaintDuringSave)->ArgName("saving")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(Folder());
    return 0;
}
