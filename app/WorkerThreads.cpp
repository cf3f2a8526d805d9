// The two worker threads of a run: the sequencing thread and the ticker.

#include "SequencerDlg.h"

#include "Clock.h"
#include "ElapsedTime.h"
#include "GuiThread.h"

#include <QMessageBox>

#include <chrono>
#include <thread>

int SequenceThreadProc(std::unique_ptr<ThreadParams> pParams)
{
    const ThreadParams params = *pParams;
    pParams.reset();
    CSequencerDlg* pDlg = params.pDlg;
    // Read once: the dialog keeps the sequencer until this thread has ended.
    CSequencer* pSequencer = pDlg->m_pSequencer.get();

    // Whatever ends the loop also ends the ticker.
    const RunResult result = pSequencer->Run(*params.pRunning, [&] { params.pTicking->store(false); });

    if (result == RunResult::Completed) {
        // The consensus and the accuracy are in place: the run is solved
        // before the state says it is finished, so no painter sees state 3
        // without the result.
        params.pSolved->store(true);
        pDlg->m_nState = STATE_FINISHED;
        pDlg->UpdateMainButton();
        pDlg->OnPaint();
        return 0;
    }
    pDlg->ShowAbortMessage();
    return 0;
}

int TickerThreadProc(std::unique_ptr<TickerParams> pParams)
{
    const TickerParams params = *pParams;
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
