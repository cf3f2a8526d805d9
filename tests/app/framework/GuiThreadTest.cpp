#include "GuiThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

template <class Pred>
bool ProcessEventsUntil(Pred done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000) return false;  // a deadline against a hang, not a measurement
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QThread* GuiThread() { return QCoreApplication::instance()->thread(); }

TEST(RunOnGuiThread, RunsTheCallsOnTheGuiThreadInOrderWithoutWaiting)
{
    std::vector<int> order;  // written only on the GUI thread
    std::atomic<int> onGuiThread{0};
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i)
            RunOnGuiThread([&, i] {
                order.push_back(i);
                if (QThread::currentThread() == GuiThread()) ++onGuiThread;
            });
    });
    worker.join();  // returns although the GUI thread has not run a single call yet
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(ProcessEventsUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(onGuiThread, 5);
}

TEST(RunOnGuiThread, FromTheGuiThreadItRunsOnALaterTurn)
{
    bool ran = false;
    RunOnGuiThread([&] { ran = true; });
    EXPECT_FALSE(ran);
    ASSERT_TRUE(ProcessEventsUntil([&] { return ran; }));
}

TEST(RunOnGuiThreadAndWait, TheWorkerWaitsUntilTheGuiThreadHasRunTheCall)
{
    int shownBy = 0;  // written by the call, read by the worker after it returned
    std::atomic<bool> workerDone{false};
    std::atomic<bool> sawTheCallsEffect{false};
    std::atomic<bool> ranOnGuiThread{false};
    std::thread worker([&] {
        RunOnGuiThreadAndWait([&] {
            shownBy = 1;
            ranOnGuiThread = QThread::currentThread() == GuiThread();
        });
        sawTheCallsEffect = shownBy == 1;
        workerDone = true;
    });
    // The GUI thread waits for the worker in a local event loop, as the
    // abort handler does while the message box is up.
    ASSERT_TRUE(ProcessEventsUntil([&] { return workerDone.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnGuiThread);
    EXPECT_TRUE(sawTheCallsEffect);
}

TEST(RunOnGuiThreadAndWait, OnTheGuiThreadItRunsAtOnceInsteadOfWaitingForItself)
{
    bool ran = false;
    RunOnGuiThreadAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
