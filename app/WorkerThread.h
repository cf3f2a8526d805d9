#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

/// \brief One worker thread of the dialog: runs its body at once on a new
/// thread and tells the GUI thread when the body has returned.
///
/// `onEnded` runs on the worker thread right after the body, once the thread
/// counts as ended; it must only post work to the GUI thread. The destructor
/// joins, which takes no time once HasEnded() is true.
class CWorkerThread
{
public:
    template <typename Body>
    CWorkerThread(Body body, std::function<void()> onEnded)
        : m_onEnded(std::move(onEnded)), m_thread([this, body = std::move(body)]() mutable {
              body();
              Finish();
          })
    {
    }
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    /// True once the body has returned.
    bool HasEnded() const { return m_bEnded.load(std::memory_order_acquire); }

private:
    void Finish();

    std::function<void()> m_onEnded;
    std::atomic<bool> m_bEnded{false};
    std::thread m_thread;
};
