// The Main Button: load, sequence, abort, reset.

#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "Clock.h"
#include "DataDir.h"
#include "ElapsedTime.h"
#include "GuiThread.h"
#include "ResultsMenu.h"
#include "WorkerThread.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

/// Sets a flag for the lifetime of a scope.
class CBusyScope
{
public:
    explicit CBusyScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~CBusyScope() { m_flag = m_previous; }
    CBusyScope(const CBusyScope&) = delete;
    CBusyScope& operator=(const CBusyScope&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

}  // namespace

QString GenomeFolder()
{
    return QFile::decodeName(FindDataDir().c_str());
}

std::optional<QString> ChooseGenomeFile(QWidget* parent)
{
    QFileDialog dialog(parent, QString(), GenomeFolder(),
                       "Genome (*.fa);;"
                       "FASTA and gzip (*.fa *.fasta *.fna *.ffn *.fa.gz *.fasta.gz *.fna.gz);;"
                       "All Files (*)");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("fa");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

template <typename Action>
void CSequencerDlg::RunUserAction(Action action)
{
    {
        CBusyScope busy(m_bBusy);
        action();
    }
    if (m_pendingDone) {
        const int result = *m_pendingDone;
        m_pendingDone.reset();
        done(result);
    }
}

void CSequencerDlg::OnMainButton()
{
    // A click that comes while an earlier one still waits (for a load, for
    // the threads of an abort) is dropped.
    if (m_bBusy)
        return;
    RunUserAction([this] {
        // ABORT and RESET free or change what a save in progress reads.
        m_pResultsMenu->WaitForWrite();
        switch (State()) {
        case STATE_NO_GENOME:
            LoadGenome();
            break;
        case STATE_LOADED:
            StartRun();
            break;
        case STATE_RUNNING:
            AbortRun();
            break;
        case STATE_FINISHED:
            // After a completed run nothing has waited for the threads: the
            // ticker may be in its last tick and the sequencing thread in its
            // last repaint, both reading the sequencer about to be deleted.
            WaitForEnd({m_pTickerThread.get(), m_pSequenceThread.get()});
            ResetRun();
            SetRunState(STATE_NO_GENOME);
            break;
        }
    });
}

bool CSequencerDlg::OpenGenome(const QString& path)
{
    if (m_bBusy || State() != STATE_NO_GENOME)
        return false;
    RunUserAction([&] { LoadGenome(path); });
    return true;
}

void CSequencerDlg::LoadGenome(std::optional<QString> path)
{
    SetLoadStep(LoadStep::Choosing);
    // What can be told without a genome is told before the user browses.
    QString error;
    if (!CheckParameterTexts(error)) {
        SetLoadStep(LoadStep::None);
        ShowLoadRefused(error);
        return;
    }
    if (!path)
        path = m_chooseFile(this);
    if (!path) {
        SetLoadStep(LoadStep::None);
        return;
    }
    LoadGenomeFile(*path);
}

void CSequencerDlg::LoadGenomeFile(const QString& path)
{
    m_pFileName = std::make_unique<QString>(path);
    m_nLoadPercent = 0;
    m_bCancelLoad = false;
    SetLoadStep(LoadStep::Reading);
    std::string engineError;
    std::unique_ptr<CSequencer> pSequencer = BuildSequencer(ReadParameters(), engineError);
    m_loadStep = LoadStep::None;
    if (!pSequencer) {
        // Refused or given up: nothing is loaded and the parameters can be
        // mended.
        m_pFileName.reset();
        SetRunState(STATE_NO_GENOME);
        if (!m_bCancelLoad)
            ShowLoadRefused(QString::fromStdString(engineError));
        return;
    }
    m_pSequencer = std::move(pSequencer);
    SetRunState(STATE_LOADED);
}

void CSequencerDlg::ShowLoadRefused(const QString& why)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), QString("The genome was not loaded: %1").arg(why),
                    QMessageBox::Ok, this);
    box.setObjectName("LoadRefusedMessage");
    box.exec();
}

std::unique_ptr<CSequencer> CSequencerDlg::BuildSequencer(const SequencerParams& params, std::string& error)
{
    // Reading a large genome and indexing it takes seconds: it is done on a
    // thread of its own while the window goes on repainting under a busy
    // cursor, the status showing the share done.
    SequencerParams loadParams = params;
    loadParams.pCancel = &m_bCancelLoad;
    loadParams.pPercentDone = &m_nLoadPercent;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer progress;
    progress.setInterval(100);
    connect(&progress, &QTimer::timeout, this, &CSequencerDlg::OnPaint);
    progress.start();
    std::unique_ptr<CSequencer> pSequencer;
    {
        CWorkerThread loader([&] { pSequencer = CSequencer::Create(loadParams, error); }, WorkerEndNotice());
        WaitForEnd({&loader});
    }
    progress.stop();
    QApplication::restoreOverrideCursor();
    return pSequencer;
}

void CSequencerDlg::StartRun()
{
    m_bRunning = true;
    m_bTicking = true;
    m_bRunThreadsEnded = false;
    m_dStartTime = ClockMs() * 0.001;
    // The state says "running" before the threads start: the end of a short
    // run is posted to this thread and comes after it.
    SetRunState(STATE_RUNNING);

    auto pTicker = std::make_unique<TickerThreadParams>(
        TickerThreadParams{this, &m_bTicking, &m_dStartTime, &m_dElapsed, m_ui->IDC_ELAPSED});
    m_pTickerThread = std::make_unique<CWorkerThread>(
        [p = std::move(pTicker)]() mutable { TickerThreadProc(std::move(p)); }, WorkerEndNotice());

    auto pParams = std::make_unique<SequenceThreadParams>(
        SequenceThreadParams{this, m_pSequencer.get(), &m_bRunning, &m_bTicking, &m_bSolved});
    m_pSequenceThread = std::make_unique<CWorkerThread>(
        [p = std::move(pParams)]() mutable { SequenceThreadProc(std::move(p)); }, WorkerEndNotice());
}

void CSequencerDlg::AbortRun()
{
    m_bRunning = false;
    m_bTicking = false;
    // The sequencing thread finishes its read, then has the GUI thread show
    // "Sequence Thread Aborted." and waits for the box to close: the wait
    // here keeps the GUI thread's events going.
    WaitForEnd({m_pTickerThread.get(), m_pSequenceThread.get()});
    m_pTickerThread.reset();
    m_pSequenceThread.reset();
    m_bRunThreadsEnded = true;
    // The final elapsed time stays on show.
    SetRunState(STATE_FINISHED);
}

void CSequencerDlg::ResetRun()
{
    m_bRunning = false;
    m_bTicking = false;
    m_bSolved = false;
    m_pFileName.reset();
    // Only ever called with no worker left that could read the sequencer.
    m_pSequencer.reset();
    m_pSequenceThread.reset();
    m_pTickerThread.reset();
    m_dElapsed = 0.0;
}

std::function<void()> CSequencerDlg::WorkerEndNotice()
{
    return [this] {
        // The window may be gone by the time the GUI thread gets to it.
        RunOnGuiThread([pDlg = QPointer<CSequencerDlg>(this)] {
            if (pDlg)
                pDlg->OnWorkerEnded();
        });
    };
}

void CSequencerDlg::OnWorkerEnded()
{
    if (m_pWaitLoop) {
        m_pWaitLoop->quit();
        return;
    }
    // A completed run ends with no click: the ticker's last repaint may have
    // read the state before the sequencing thread changed it and reached the
    // panels after that thread's final one. Once both have ended, one more
    // repaint shows the run's end for good.
    const bool bTickerEnded = !m_pTickerThread || m_pTickerThread->HasEnded();
    const bool bSequenceEnded = !m_pSequenceThread || m_pSequenceThread->HasEnded();
    if (bTickerEnded && bSequenceEnded) {
        m_bRunThreadsEnded = true;
        // The run's files carry the final elapsed time: offered from now on.
        m_pResultsMenu->UpdateEnabled();
        OnPaint();
    }
}

void CSequencerDlg::WaitForEnd(std::initializer_list<const CWorkerThread*> threads)
{
    const auto ended = [&] {
        return std::all_of(threads.begin(), threads.end(),
                           [](const CWorkerThread* pThread) { return !pThread || pThread->HasEnded(); });
    };
    // Every worker's end posts OnWorkerEnded, which quits the loop; a thread
    // that ends after the test below posts after it, so no end is missed.
    while (!ended()) {
        QEventLoop loop;
        m_pWaitLoop = &loop;
        loop.exec();
        m_pWaitLoop = nullptr;
    }
}

void CSequencerDlg::StopRunForClose()
{
    if (!m_pTickerThread && !m_pSequenceThread)
        return;
    CBusyScope busy(m_bBusy);
    // The window is going: the aborted run ends without its message box.
    m_bClosing = true;
    m_bRunning = false;
    m_bTicking = false;
    WaitForEnd({m_pTickerThread.get(), m_pSequenceThread.get()});
    m_pTickerThread.reset();
    m_pSequenceThread.reset();
    m_bClosing = false;
    if (State() == STATE_RUNNING)
        SetRunState(STATE_FINISHED);
}
