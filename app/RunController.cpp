// The Main Button: load, sequence, abort, reset.

#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "Clock.h"
#include "DialogInput.h"
#include "ElapsedTime.h"
#include "GuiThread.h"
#include "WorkerThread.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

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
    return QString::fromUtf8(SEQ_DATA_DIR);
}

std::optional<QString> ChooseGenomeFile(QWidget* parent)
{
    QFileDialog dialog(parent, QString(), GenomeFolder(), "Genome (*.fa);;All Files (*)");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("fa");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

void CSequencerDlg::OnMainButton()
{
    // A click that comes while an earlier one still waits (for a load, for
    // the threads of an abort) is dropped.
    if (m_bBusy)
        return;
    {
        CBusyScope busy(m_bBusy);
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
    }
    if (m_pendingDone) {
        const int result = *m_pendingDone;
        m_pendingDone.reset();
        done(result);
    }
}

void CSequencerDlg::LoadGenome()
{
    SetLoadStep(LoadStep::Choosing);
    if (!BrowseForGenome()) {
        SetLoadStep(LoadStep::None);
        return;
    }
    SetLoadStep(LoadStep::Reading);
    std::string error;
    std::unique_ptr<CSequencer> pSequencer = BuildSequencer(ReadParameters(), error);
    m_loadStep = LoadStep::None;
    if (!pSequencer) {
        // Refused: nothing is loaded and the parameters can be mended.
        m_pFileName.reset();
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QString("The genome was not loaded: %1").arg(QString::fromStdString(error)), QMessageBox::Ok,
                        this);
        SetRunState(STATE_NO_GENOME);
        box.setObjectName("LoadRefusedMessage");
        box.exec();
        return;
    }
    m_pSequencer = std::move(pSequencer);
    SetRunState(STATE_LOADED);
}

SequencerParams CSequencerDlg::ReadParameters() const
{
    SequencerParams params;
    params.path = m_pFileName ? m_pFileName->toStdString() : std::string();
    params.dErrorRate = ReadDialogDouble(m_ui->IDC_ERROR_RATE->text());
    params.nKeySize = ReadDialogInt(m_ui->IDC_KEY_SIZE->text());
    params.nTargetCoverage = ReadDialogInt(m_ui->IDC_TARGET_COVERAGE->text());
    params.nReadSize = ReadDialogInt(m_ui->IDC_READ_SIZE->text());
    params.bReadHasErrors = m_ui->IDC_READ_HAS_ERRORS->currentText() != "No";
    return params;
}

std::unique_ptr<CSequencer> CSequencerDlg::BuildSequencer(const SequencerParams& params, std::string& error)
{
    // Reading a large genome and indexing it takes seconds: it is done on a
    // thread of its own while the window goes on repainting under a busy
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<CSequencer> pSequencer;
    {
        CWorkerThread loader([&] { pSequencer = CSequencer::Create(params, error); }, WorkerEndNotice());
        WaitForEnd({&loader});
    }
    QApplication::restoreOverrideCursor();
    return pSequencer;
}

void CSequencerDlg::StartRun()
{
    m_bRunning = true;
    m_bTicking = true;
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

bool CSequencerDlg::BrowseForGenome()
{
    const std::optional<QString> path = m_chooseFile(this);
    if (!path)
        return false;
    m_pFileName = std::make_unique<QString>(*path);
    return true;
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
    if (bTickerEnded && bSequenceEnded)
        OnPaint();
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
