#pragma once

#include "WorkerThread.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class CPaintTarget;
class CSequencer;

/// \brief One run of a loaded sequencer: its two flags, its clock and its two
/// worker threads, the sequencing thread and the ticker (RunThreadProcs.h).
///
/// Made by SEQ. GENOME, which then starts both threads; ended by the one
/// stop, RequestStop(), after which the owner waits until ThreadsEnded() and
/// may free the threads with ReleaseThreads(). Whether the run was solved is
/// the sequencer's to say; this object says whether its threads have ended.
/// Made, stopped and destroyed on the GUI thread; the flags and the elapsed
/// time are atomics the threads share.
class CRun : public QObject
{
    Q_OBJECT

public:
    /// What the run tells its window; each called on the thread named.
    struct Callbacks
    {
        /// Ticker, every tick: repaint the window.
        std::function<void()> repaint;
        /// Sequencing thread: the run reached its target.
        std::function<void()> onCompleted;
        /// Sequencing thread: the run stopped short (may wait for the user).
        std::function<void()> onAborted;
        /// GUI thread, after each of the two threads has ended (posted).
        std::function<void()> onThreadEnded;
    };

    explicit CRun(Callbacks callbacks);
    /// Joins what is left: call only once ThreadsEnded().
    ~CRun() override;
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;

    /// \brief Starts both threads on \p sequencer, which must outlive them;
    /// \p elapsedCtrl shows the elapsed time every tick. Once only. What
    /// holds the run is in place before the threads can read it.
    void Start(CSequencer& sequencer, CPaintTarget& elapsedCtrl);
    /// \brief Asks both threads to end: the sequencing thread after its read
    /// in hand, the ticker after one more tick. Returns at once.
    void RequestStop();
    /// \brief Both threads have ended, and the GUI thread has heard so: the
    /// elapsed time is final and every repaint the threads made is over.
    bool ThreadsEnded() const { return m_bEnded.load(); }
    /// \brief Frees the ended threads (the joins take no time).
    void ReleaseThreads();

    /// The sequencing thread may go on (polled before every read).
    bool IsRunning() const { return m_bRunning.load(); }
    /// The ticker may go on (polled once per tick).
    bool IsTicking() const { return m_bTicking.load(); }
    /// Seconds since SEQ. GENOME, as the ticker last stored them.
    double Elapsed() const { return m_dElapsed.load(); }
    /// The threads; null once released.
    const CWorkerThread* TickerThread() const { return m_pTickerThread.get(); }
    const CWorkerThread* SequenceThread() const { return m_pSequenceThread.get(); }

private:
    void OnThreadEnded();

    Callbacks m_callbacks;
    std::atomic<bool> m_bRunning{true};
    std::atomic<bool> m_bTicking{true};
    /// Seconds of the program clock at the start.
    double m_dStartTime = 0.0;
    std::atomic<double> m_dElapsed{0.0};
    /// Written on the GUI thread only.
    std::atomic<bool> m_bEnded{false};
    std::unique_ptr<CWorkerThread> m_pTickerThread;
    std::unique_ptr<CWorkerThread> m_pSequenceThread;
};
