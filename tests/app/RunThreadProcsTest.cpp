// The ticker's ticks and the calls the workers make into the dialog.

#include "DialogDriver.h"
#include "RunThreadProcs.h"

#include "ElapsedTime.h"
#include "ImageTarget.h"
#include "PanelText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

/// An elapsed-time panel that clears the ticking flag while the first
/// picture is handed over, that is before the tick reads the flag.
class CStopOnFirstPicture final : public CPaintTarget
{
public:
    CStopOnFirstPicture(std::atomic<bool>& bTicking) : m_bTicking(bTicking) {}
    QSize GetClientSize() const override { return m_target.GetClientSize(); }
    void PresentImage(QImage image) override
    {
        m_bTicking = false;
        m_target.PresentImage(std::move(image));
    }
    CImageTarget m_target{205, 47};

private:
    std::atomic<bool>& m_bTicking;
};

TEST(TickerTest, StartedWithTheFlagClearItDrawsOneTick)
{
    // A run that ended before its ticker began still shows its time.
    std::atomic<bool> bTicking{false};
    std::atomic<double> dElapsed{-1.0};
    const double dStart = 0.0;
    CImageTarget elapsed(205, 47);
    int nRepaints = 0;
    TickerThreadProc(std::make_unique<TickerThreadParams>(
        TickerThreadParams{&bTicking, &dStart, &dElapsed, &elapsed, [&] { ++nRepaints; }}));
    EXPECT_EQ(elapsed.PresentCount(), 1);
    EXPECT_EQ(nRepaints, 1);
    EXPECT_GT(dElapsed, 0.0);
}

TEST(TickerTest, AFlagClearedBeforeTheTickReadsItEndsThatTick)
{
    std::atomic<bool> bTicking{true};
    std::atomic<double> dElapsed{-1.0};
    const double dStart = 0.0;  // the program's start: elapsed is the clock itself
    CStopOnFirstPicture elapsed(bTicking);
    std::atomic<int> nRepaints{0};
    std::thread ticker([&] {
        TickerThreadProc(std::make_unique<TickerThreadParams>(
            TickerThreadParams{&bTicking, &dStart, &dElapsed, &elapsed, [&] { ++nRepaints; }}));
    });
    ticker.join();
    EXPECT_EQ(elapsed.m_target.PresentCount(), 1);
    EXPECT_EQ(nRepaints, 1);
    EXPECT_GE(dElapsed, 0.0);
    // The stored time is the one drawn.
    CImageTarget expected(205, 47);
    DrawElapsedTime(expected, dElapsed);
    EXPECT_TRUE(SameImage(elapsed.m_target.Shown(), expected.Shown()));
}

}  // namespace
