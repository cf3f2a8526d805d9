#include "GuiThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace {

/// \brief Runs queued calls on the GUI thread, in the order they came.
///
/// The calls travel through a queue under a standard mutex; Qt carries only
/// a bare wake-up event. So every hand-over of a call and of what it refers
/// to is ordered by that mutex, a synchronisation that the thread sanitizer
/// sees (Qt's own event queue locks in ways it cannot follow).
class CGuiThreadDispatcher final : public QObject
{
public:
    explicit CGuiThreadDispatcher(QObject* app) : QObject(app) {}

    void Post(std::function<void()> call)
    {
        QEvent* wake = nullptr;
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back(std::move(call));
            // Made under the lock, so that its making is ordered before the
            // GUI thread's handling (which takes the lock) and its deletion.
            if (!std::exchange(m_wakePending, true)) wake = new QEvent(QEvent::User);
        }
        if (wake) QCoreApplication::postEvent(this, wake);
    }

protected:
    // The wake-up is the only event this object gets; it carries nothing.
    void customEvent(QEvent*) override
    {
        // One call at a time, each destroyed right after it ran: a call that
        // waits in an event loop of its own (a message box) lets the calls
        // behind it run in order from that loop.
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard lock(m_mutex);
                if (m_calls.empty()) {
                    m_wakePending = false;
                    return;
                }
                call = std::move(m_calls.front());
                m_calls.pop_front();
            }
            call();
        }
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_calls;  // guarded by m_mutex
    bool m_wakePending = false;                 // guarded by m_mutex
};

std::atomic<CGuiThreadDispatcher*> g_dispatcher{nullptr};

// Made on the GUI thread whenever an application object is constructed, as
// its child, so that it lives exactly as long as the application.
void CreateDispatcher()
{
    auto* dispatcher = new CGuiThreadDispatcher(QCoreApplication::instance());
    g_dispatcher.store(dispatcher, std::memory_order_release);
    QObject::connect(dispatcher, &QObject::destroyed, [dispatcher] {
        CGuiThreadDispatcher* expected = dispatcher;
        g_dispatcher.compare_exchange_strong(expected, nullptr);
    });
}
Q_COREAPP_STARTUP_FUNCTION(CreateDispatcher)

/// What a waiting worker and the GUI thread share for one call.
struct CHandOff
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

/// Travels with the call to the GUI thread and releases the waiting worker
/// when it is destroyed: right after the call ran, or, should the call never
/// run (the application going down), when the queue is thrown away. The
/// worker is never left waiting for a call that will not come.
class CReleaseOnDestruction
{
public:
    explicit CReleaseOnDestruction(std::shared_ptr<CHandOff> handOff) : m_handOff(std::move(handOff)) {}
    ~CReleaseOnDestruction()
    {
        std::lock_guard lock(m_handOff->mutex);
        m_handOff->done = true;
        // Notified under the lock: once it is released the worker may go on,
        // and nothing here touches the hand-off again but the shared count.
        m_handOff->finished.notify_all();
    }
    CReleaseOnDestruction(const CReleaseOnDestruction&) = delete;
    CReleaseOnDestruction& operator=(const CReleaseOnDestruction&) = delete;

private:
    std::shared_ptr<CHandOff> m_handOff;
};

}  // namespace

void RunOnGuiThread(std::function<void()> call)
{
    if (CGuiThreadDispatcher* dispatcher = g_dispatcher.load(std::memory_order_acquire)) {
        dispatcher->Post(std::move(call));
        return;
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
        return;
    }
    call();  // no GUI thread to wait for
}

void RunOnGuiThreadAndWait(std::function<void()> call)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    auto handOff = std::make_shared<CHandOff>();
    auto release = std::make_shared<CReleaseOnDestruction>(handOff);
    RunOnGuiThread([call = std::move(call), release = std::move(release)] { call(); });
    std::unique_lock lock(handOff->mutex);
    handOff->finished.wait(lock, [&] { return handOff->done; });
}
