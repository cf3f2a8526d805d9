#pragma once

#include "StateColours.h"

#include <atomic>
#include <memory>

class CPaintTarget;
class CSequencerDlg;

/// The record handed to the sequencing thread, which copies and frees it.
struct ThreadParams
{
    CSequencerDlg* pDlg;
    std::atomic<bool>* pRunning;
    std::atomic<bool>* pTicking;
    std::atomic<bool>* pSolved;
};

/// The record handed to the ticker thread, which copies and frees it.
struct TickerParams
{
    CSequencerDlg* pDlg;
    std::atomic<bool>* pTicking;
    const double* pStartTime;
    std::atomic<double>* pElapsed;
    CPaintTarget* pElapsedCtrl;
};

/// \brief The sequencing thread: runs the sequencer until the target
/// coverage or an abort, then reports the end of the run. Returns 0.
int SequenceThreadProc(std::unique_ptr<ThreadParams> pParams);

/// \brief The ticker thread: every tick stores and draws the elapsed time,
/// repaints the dialog and sleeps 50 ms, until the ticking flag is found
/// clear. Returns 0.
int TickerThreadProc(std::unique_ptr<TickerParams> pParams);
