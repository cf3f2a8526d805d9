// The two worker threads of a run: the sequencing thread and the ticker.

#include "SequencerDlg.h"

#include "Clock.h"
#include "ElapsedTime.h"
#include "GuiThread.h"
#include "WorkerThread.h"

#include <QMessageBox>
#include <QPointer>

#include <chrono>
#include <thread>

int SequenceThreadProc(std::unique_ptr<SequenceThreadParams> pParams)
{
    const SequenceThreadParams params = *pParams;
    pParams.reset();
    CSequencerDlg* pDlg = params.pDlg;
    // The dialog keeps the sequencer until this thread has ended.
    CSequencer* pSequencer = params.pSequencer;

    // Whatever ends the loop also ends the ticker.
    const RunResult result = pSequencer->Run(*params.pRunning, [&] { params.pTicking->store(false); });

    if (result == RunResult::Completed) {
        // The consensus and the accuracy are in place: the run is solved
        // before the state says it is finished, so no painter sees state 3
        // without the result.
        params.pSolved->store(true);
        pDlg->OnRunCompleted();
        return 0;
    }
    pDlg->ShowAbortMessage();
    return 0;
}

int TickerThreadProc(std::unique_ptr<TickerThreadParams> pParams)
{
    const TickerThreadParams params = *pParams;
    const double dStartTime = *params.pStartTime;
    pParams.reset();

    if (!params.pTicking->load())
        return 0;
    bool bTicking = true;
    do {
        const double t = ClockMs() * 0.001 - dStartTime;
        params.pElapsed->store(t);
        DrawElapsedTime(*params.pElapsedCtrl, t);
        // Read before the repaint: a flag cleared during this tick still
        // gets one more whole tick.
        bTicking = params.pTicking->load();
        params.pDlg->OnPaint();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (bTicking);
    return 0;
}

void CSequencerDlg::OnRunCompleted()
{
    // The state's owner is the GUI thread. An abort or a close that comes
    // first waits for this thread's end in an event loop, which runs this
    // call; then the run is finished already.
    RunOnGuiThread([pDlg = QPointer<CSequencerDlg>(this)] {
        if (pDlg && pDlg->State() == STATE_RUNNING)
            pDlg->SetRunState(STATE_FINISHED);
    });
}

void CSequencerDlg::ShowAbortMessage()
{
    // The box belongs to the main window, so the GUI thread shows it; this
    // thread waits until the user has closed it. The GUI thread is then in
    // the abort's wait, which keeps its events going.
    RunOnGuiThreadAndWait([this] { ShowAbortMessageNow(); });
}

void CSequencerDlg::ShowAbortMessageNow()
{
    if (m_bClosing)
        return;
    QMessageBox box(QMessageBox::NoIcon, windowTitle(), "Sequence Thread Aborted.", QMessageBox::Ok, this);
    box.setObjectName("AbortMessage");
    box.exec();
}
