// The ticker's ticks and the calls the workers make into the dialog.

#include "DialogDriver.h"

#include "ElapsedTime.h"
#include "ImageTarget.h"
#include "PanelText.h"

#include <QCoreApplication>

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

TEST(TickerTest, StartedWithTheFlagClearItDrawsNothing)
{
    CSequencerDlg dlg;
    std::atomic<bool> bTicking{false};
    std::atomic<double> dElapsed{-1.0};
    const double dStart = 0.0;
    CImageTarget elapsed(205, 47);
    TickerThreadProc(std::make_unique<TickerParams>(TickerParams{&dlg, &bTicking, &dStart, &dElapsed, &elapsed}));
    EXPECT_EQ(elapsed.PresentCount(), 0);
    EXPECT_EQ(dElapsed, -1.0);
}

TEST(TickerTest, AFlagClearedBeforeTheTickReadsItEndsThatTick)
{
    CSequencerDlg dlg;
    std::atomic<bool> bTicking{true};
    std::atomic<double> dElapsed{-1.0};
    const double dStart = 0.0;  // the program's start: elapsed is the clock itself
    CStopOnFirstPicture elapsed(bTicking);
    std::thread ticker([&] {
        TickerThreadProc(std::make_unique<TickerParams>(TickerParams{&dlg, &bTicking, &dStart, &dElapsed, &elapsed}));
    });
    ticker.join();
    EXPECT_EQ(elapsed.m_target.PresentCount(), 1);
    EXPECT_GE(dElapsed, 0.0);
    // The stored time is the one drawn.
    CImageTarget expected(205, 47);
    DrawElapsedTime(expected, dElapsed);
    EXPECT_TRUE(SameImage(elapsed.m_target.Shown(), expected.Shown()));
}

class ButtonFromWorkerTest : public ::testing::TestWithParam<int>
{
};

TEST_P(ButtonFromWorkerTest, FaceFollowsTheStateWhicheverThreadAsks)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    dlg.m_nState = GetParam();
    std::thread worker([&] { dlg.UpdateMainButton(); });
    worker.join();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(SameImage(driver.ButtonFace(), ResourceFace(GetParam())));
    dlg.m_nState = STATE_NO_GENOME;
}

INSTANTIATE_TEST_SUITE_P(States, ButtonFromWorkerTest,
                         ::testing::Values(STATE_LOADED, STATE_RUNNING, STATE_FINISHED));

TEST(PaintTest, PaintingFlagIsClearBeforeAndAfter)
{
    CSequencerDlg dlg;
    EXPECT_FALSE(dlg.m_bPainting);
    dlg.OnPaint();
    EXPECT_FALSE(dlg.m_bPainting);
}

}  // namespace
