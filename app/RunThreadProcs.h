#pragma once

#include <atomic>
#include <memory>

class CPaintTarget;
class CSequencer;
class CSequencerDlg;

// The bodies of a run's two worker threads. Each is started by the dialog on
// a CWorkerThread (WorkerThread.h, the handle that joins it) with a record of
// its own below, which it copies and frees first.

/// What the sequencing thread is handed.
struct SequenceThreadParams
{
    CSequencerDlg* pDlg;
    CSequencer* pSequencer;
    std::atomic<bool>* pRunning;
    std::atomic<bool>* pTicking;
    std::atomic<bool>* pSolved;
};

/// What the ticker thread is handed.
struct TickerThreadParams
{
    CSequencerDlg* pDlg;
    std::atomic<bool>* pTicking;
    const double* pStartTime;
    std::atomic<double>* pElapsed;
    CPaintTarget* pElapsedCtrl;
};

/// \brief The sequencing thread: runs the sequencer until the target
/// coverage or an abort, then reports the end of the run. Returns 0.
int SequenceThreadProc(std::unique_ptr<SequenceThreadParams> pParams);

/// \brief The ticker thread: every tick stores and draws the elapsed time,
/// repaints the dialog and sleeps 50 ms, until the ticking flag is found
/// clear. Returns 0.
int TickerThreadProc(std::unique_ptr<TickerThreadParams> pParams);
