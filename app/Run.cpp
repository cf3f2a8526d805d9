/*
 * Runs a sequencer on one worker thread and a clock on another, both sharing this object's atomics
 * by pointer. Each thread's end reaches OnThreadEnded() on the GUI thread.
 */
#include "Run.h"

#include "RunThreadProcs.h"

#include "Clock.h"
#include "GuiThread.h"

CRun::CRun(Callbacks callbacks) : m_callbacks(std::move(callbacks)) {}

void CRun::Start(CSequencer& sequencer, CPaintTarget& elapsedCtrl)
{
    // In seconds (2500 ms gives 2.5); set before the ticker starts, as it is no atomic.
    m_dStartTime = ClockMs() * 0.001;
    auto pTicker = std::make_unique<TickerThreadParams>(
        TickerThreadParams{&m_bTicking, &m_dStartTime, &m_dElapsed, &elapsedCtrl, m_callbacks.repaint});
    m_pTickerThread = std::make_unique<CWorkerThread>(
        [p = std::move(pTicker)]() mutable { TickerThreadProc(std::move(p)); },
        GuiThreadNotice(this, &CRun::OnThreadEnded));

    auto pParams = std::make_unique<SequenceThreadParams>(SequenceThreadParams{
        &sequencer, &m_bRunning, &m_bTicking, m_callbacks.onCompleted, m_callbacks.onAborted});
    m_pSequenceThread = std::make_unique<CWorkerThread>(
        [p = std::move(pParams)]() mutable { SequenceThreadProc(std::move(p)); },
        GuiThreadNotice(this, &CRun::OnThreadEnded));
}

CRun::~CRun()
{
    // The joins follow as the members go: the threads, declared last, are destroyed first, while
    // the flags they read still exist.
    RequestStop();
}

void CRun::RequestStop()
{
    m_bRunning = false;
    m_bTicking = false;
}

void CRun::ReleaseThreads()
{
    m_pTickerThread.reset();
    m_pSequenceThread.reset();
}

void CRun::OnThreadEnded()
{
    // A released thread counts as ended.
    const bool bTickerEnded = !m_pTickerThread || m_pTickerThread->HasEnded();
    const bool bSequenceEnded = !m_pSequenceThread || m_pSequenceThread->HasEnded();
    if (bTickerEnded && bSequenceEnded)
        m_bEnded = true;
    // Called for each notice, after m_bEnded is set, so the window's ThreadsEnded() check sees it.
    if (m_callbacks.onThreadEnded)
        m_callbacks.onThreadEnded();
}
