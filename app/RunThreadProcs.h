#pragma once

#include <atomic>
#include <functional>
#include <memory>

class CPaintTarget;
class CSequencer;

// The bodies of a run's two worker threads. Each is started by the run
// (Run.h) on a CWorkerThread (WorkerThread.h, the handle that joins it) with a
// record of its own below, which it copies and frees first. They know nothing
// of the window: what they tell it goes through the callbacks.

/// What the sequencing thread is handed.
struct SequenceThreadParams
{
    CSequencer* pSequencer;
    std::atomic<bool>* pRunning;
    std::atomic<bool>* pTicking;
    /// Called on this thread once the run reached its target (the sequencer
    /// says solved by then).
    std::function<void()> onCompleted;
    /// Called on this thread once the run stopped short of it; may wait (for
    /// the user to close a message box).
    std::function<void()> onAborted;
};

/// What the ticker thread is handed.
struct TickerThreadParams
{
    std::atomic<bool>* pTicking;
    const double* pStartTime;
    std::atomic<double>* pElapsed;
    CPaintTarget* pElapsedCtrl;
    /// Called on this thread every tick, after the elapsed time is drawn.
    std::function<void()> repaint;
};

/// \brief The sequencing thread: runs the sequencer until the target
/// coverage or an abort, then reports the end of the run. Returns 0.
int SequenceThreadProc(std::unique_ptr<SequenceThreadParams> pParams);

/// \brief The ticker thread: every tick stores and draws the elapsed time,
/// repaints and sleeps 50 ms, until the ticking flag is found clear.
/// Returns 0.
int TickerThreadProc(std::unique_ptr<TickerThreadParams> pParams);
