#include "ImageTarget.h"
#include "FrameControl.h"
#include "GuiThread.h"
#include "PanelText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr QRgb kBlack = 0xFF000000;

/// Counts the paint events a widget gets.
class CPaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

/// Processes events until \p done holds, for at most a few seconds (a
/// deadline against a hang, not a measurement).
template <class Pred>
bool ProcessEventsUntil(Pred done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

QImage DrawValuePanel(CPaintTarget& target, const QString& text)
{
    DrawPanelText(target, text, 14, kValuePanelBackground, kValuePanelText, kValuePanelFrame, true, 1);
    CImageTarget alone(target.GetClientSize());
    DrawPanelText(alone, text, 14, kValuePanelBackground, kValuePanelText, kValuePanelFrame, true, 1);
    return alone.LastImage();
}

TEST(FrameControl, ItsClientAreaLiesOnePixelInFromEachSide)
{
    CFrameControl control;
    control.resize(120, 30);
    EXPECT_EQ(control.GetClientSize(), QSize(118, 28));
    control.resize(85, 22);
    EXPECT_EQ(control.GetClientSize(), QSize(83, 20));

    // A worker thread sees the size that the last resize left.
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    QSize seen;
    std::thread worker([&] { seen = control.GetClientSize(); });
    worker.join();
    EXPECT_EQ(seen, control.size() - QSize(2, 2));
}

// Shown smaller than laid out: painters lay out at the template's client
// size, from any thread, and hand over pictures of the size shown.
TEST(FrameControl, ShownSmallerItIsPaintedAtItsLaidOutSizeScaled)
{
    CFrameControl control;
    control.SetLaidOutSize(QSize(200, 40));
    control.resize(150, 30);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    EXPECT_EQ(control.GetClientSize(), QSize(198, 38));
    EXPECT_EQ(control.GetPaintSize(), QSize(148, 28));
    QSize layout;
    QSize paint;
    std::thread worker([&] {
        layout = control.GetClientSize();
        paint = control.GetPaintSize();
        DrawPanelText(control, QStringLiteral("Coverage:"), 14, kValuePanelBackground, kValuePanelText,
                      kValuePanelFrame, true, 1);
    });
    worker.join();
    EXPECT_EQ(layout, QSize(198, 38));
    EXPECT_EQ(paint, QSize(148, 28));
    EXPECT_EQ(control.LastImage().size(), QSize(148, 28));
    // Back to the shown size once the zoom ends.
    control.SetLaidOutSize(QSize());
    EXPECT_EQ(control.GetClientSize(), QSize(148, 28));
}

TEST(FrameControl, ShowsThePictureInsideItsBlackLineWithinTheSunkenEdge)
{
    CFrameControl control;
    control.resize(160, 30);
    const QImage picture = DrawValuePanel(control, QStringLiteral("0 : 00 : 00 : 12 . 33"));
    ASSERT_EQ(control.LastImage(), picture);
    const QImage shown = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(160, 30));
    const int W = shown.width();
    const int H = shown.height();

    // The sunken edge: dark at top and left, light at bottom and right.
    EXPECT_LT(qGray(shown.pixel(W / 2, 0)), qGray(shown.pixel(W / 2, H - 1)));
    EXPECT_LT(qGray(shown.pixel(0, H / 2)), qGray(shown.pixel(W - 1, H / 2)));
    // The black line along the client area's edge, all the way round.
    for (int x = 1; x < W - 1; ++x) {
        EXPECT_EQ(shown.pixel(x, 1), kBlack) << x;
        EXPECT_EQ(shown.pixel(x, H - 2), kBlack) << x;
    }
    for (int y = 1; y < H - 1; ++y) {
        EXPECT_EQ(shown.pixel(1, y), kBlack) << y;
        EXPECT_EQ(shown.pixel(W - 2, y), kBlack) << y;
    }
    // Inside it, the picture's top-left (w - 2) x (h - 2), from client (1, 1).
    EXPECT_EQ(shown.copy(2, 2, W - 4, H - 4), VisibleArea(picture));
}

TEST(FrameControl, APictureHandedOverFromAWorkerIsPaintedByTheGuiThread)
{
    CFrameControl control;
    control.resize(160, 30);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    QCoreApplication::processEvents();
    CPaintCounter counter;
    control.installEventFilter(&counter);

    QImage picture;
    std::thread worker([&] { picture = DrawValuePanel(control, QStringLiteral("Reads Read:")); });
    worker.join();  // the worker never waits for the GUI thread
    EXPECT_EQ(counter.count, 0) << "nothing is painted outside the GUI thread's event loop";
    ASSERT_TRUE(ProcessEventsUntil([&] { return counter.count > 0; }));
    const QImage shown = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.copy(2, 2, 156, 26), VisibleArea(picture));
    control.removeEventFilter(&counter);
}

// A repaint request still queued when the control goes finds nothing to
// repaint (run under asan for a use after free).
TEST(FrameControl, AControlMayGoWhileItsRepaintRequestIsQueued)
{
    auto* control = new CFrameControl;
    control->resize(100, 24);
    std::thread worker([control] { DrawValuePanel(*control, QStringLiteral("Matches:")); });
    worker.join();
    delete control;
    bool later = false;
    RunOnGuiThread([&] { later = true; });  // queued behind the repaint request
    ASSERT_TRUE(ProcessEventsUntil([&] { return later; }));
}

TEST(FrameControl, AResizedControlNeverPaintsAnOldPictureOverItsFrame)
{
    CFrameControl control;
    control.resize(160, 30);
    DrawValuePanel(control, QStringLiteral("Genome Size:"));
    control.resize(60, 20);  // smaller than the picture
    const QImage shown = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int x = 1; x < 59; ++x) EXPECT_EQ(shown.pixel(x, 18), kBlack) << x;
    for (int y = 1; y < 19; ++y) EXPECT_EQ(shown.pixel(58, y), kBlack) << y;
}

// The dialog's thread and the ticker draw the same panel at once while the
// GUI thread paints it: every paint shows a whole picture (run under tsan
// for the races).
TEST(FrameControl, TwoThreadsDrawingWhileTheGuiThreadPaints)
{
    CFrameControl control;
    control.resize(200, 30);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    const QString texts[2] = {QStringLiteral("0 : 00 : 00 : 01 . 05"), QStringLiteral("0 : 00 : 00 : 01 . 10")};
    CImageTarget reference(control.GetClientSize());
    QImage expected[2];
    for (int i = 0; i < 2; ++i) expected[i] = DrawValuePanel(reference, texts[i]);

    std::atomic<int> running{2};
    auto draw = [&](int which) {
        for (int i = 0; i < 80; ++i)
            DrawPanelText(control, texts[which], 14, kValuePanelBackground, kValuePanelText, kValuePanelFrame, true, 1);
        --running;
    };
    std::thread ticker(draw, 0);
    std::thread dialog(draw, 1);
    int torn = 0;
    while (running > 0) {
        QCoreApplication::processEvents();
        const bool handedOver = !control.LastImage().isNull();  // before the paint: a picture is never taken back
        const QImage inside = control.grab().toImage().convertToFormat(QImage::Format_RGB32).copy(2, 2, 196, 26);
        if (handedOver && inside != VisibleArea(expected[0]) && inside != VisibleArea(expected[1])) ++torn;
    }
    ticker.join();
    dialog.join();
    EXPECT_EQ(torn, 0);
    const QImage last = control.LastImage();
    EXPECT_TRUE(last == expected[0] || last == expected[1]);
    QCoreApplication::processEvents();  // the queued repaint requests, before the control goes
}

}  // namespace
