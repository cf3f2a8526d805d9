// Start-up: the splash until it is dismissed, then the main window until it
// is closed.

#include "DialogDriver.h"
#include "SequencerApp.h"
#include "SplashDlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The parameter of the suite: the whole start-up is played once for each way of closing the
// splash.
enum class Dismiss
{
    OkButton,
    EnterKey,
    EscapeKey,
};

// The button is found by its object name and clicked; the keys go to the splash itself, not to the
// button.
void DismissSplash(CSplashDlg* splash, Dismiss how)
{
    switch (how) {
    case Dismiss::OkButton:
        QTest::mouseClick(splash->findChild<QPushButton*>("IDOK"), Qt::LeftButton);
        break;
    case Dismiss::EnterKey:
        QTest::keyClick(splash, Qt::Key_Return);
        break;
    case Dismiss::EscapeKey:
        QTest::keyClick(splash, Qt::Key_Escape);
        break;
    }
}

class StartupTest : public ::testing::TestWithParam<Dismiss>
{
};

TEST_P(StartupTest, SplashThenMainWindowThenTheEnd)
{
    int splashes = 0;
    int mainWindows = 0;
    QString title;
    // -1 stays if the main window is never seen.
    int state = -1;
    QImage face;
    bool splashGoneFirst = false;

    // Plays the user while InitInstance runs its two modal windows.
    QTimer user;
    user.setInterval(10);
    // Ticks arrive from the event loops of the modal windows, while InitInstance has not yet
    // returned. Between two windows the active modal widget is null, both casts then give null and
    // the tick does nothing.
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* splash = qobject_cast<CSplashDlg*>(modal); splash && splash->isVisible()) {
            ++splashes;
            DismissSplash(splash, GetParam());
        } else if (auto* dlg = qobject_cast<CSequencerDlg*>(modal); dlg && dlg->isVisible()) {
            ++mainWindows;
            const QWidgetList windows = QApplication::topLevelWidgets();
            // topLevelWidgets also lists hidden windows, so a splash that still exists but is
            // hidden counts as gone.
            splashGoneFirst = std::none_of(windows.begin(), windows.end(), [](QWidget* w) {
                return qobject_cast<CSplashDlg*>(w) && w->isVisible();
            });
            // Title, state and face are copied out before Escape closes the window; the checks run
            // after InitInstance has returned.
            title = dlg->windowTitle();
            state = dlg->State();
            auto* button = dlg->findChild<QPushButton*>("IDC_MAIN_BUTTON");
            // At the face's own size: on a small screen the window, the
            // button's face with it, is drawn smaller.
            face = button->icon().pixmap(QSize(74, 74)).toImage().convertToFormat(QImage::Format_RGB32);
            // No genome is loaded, so no quit question is expected here. This timer would not
            // answer one, and InitInstance would then not return.
            QTest::keyClick(dlg, Qt::Key_Escape);
        }
    });
    // Started before InitInstance, which blocks until both windows are closed.
    user.start();

    CSequencerApp app;
    EXPECT_FALSE(app.InitInstance());

    // Counted per tick: a splash still visible at a second tick would give 2.
    EXPECT_EQ(splashes, 1);
    EXPECT_EQ(mainWindows, 1);
    EXPECT_TRUE(splashGoneFirst);
    EXPECT_EQ(title, "Scaffold Consensus Genome Sequencing Algorithm");
    EXPECT_EQ(state, STATE_NO_GENOME);
    EXPECT_TRUE(SameImage(face, ResourceFace(STATE_NO_GENOME)));
}

INSTANTIATE_TEST_SUITE_P(Dismissals, StartupTest,
                         ::testing::Values(Dismiss::OkButton, Dismiss::EnterKey, Dismiss::EscapeKey));

}  // namespace
