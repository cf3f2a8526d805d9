// Many random click sequences on the real window: load, run, abort, reset
// and close in any order and at any moment. Run under ThreadSanitizer (the
// tsan preset) this finds races between the GUI thread and the workers; a
// deadlock shows as a test that never ends.

#include "DialogDriver.h"

#include "WorkerThread.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

/// What must hold whenever the GUI thread is between two events.
void ExpectConsistent(CDialogDriver& driver)
{
    CSequencerDlg& dlg = driver.Dlg();
    // A worker may move the state from 2 to 3 at any time, never back.
    const int state = dlg.State();
    switch (state) {
    case STATE_NO_GENOME:
        EXPECT_EQ(dlg.Sequencer(), nullptr);
        EXPECT_EQ(dlg.FileName(), nullptr);
        EXPECT_EQ(dlg.TickerThread(), nullptr);
        EXPECT_EQ(dlg.SequenceThread(), nullptr);
        EXPECT_TRUE(driver.InputsEnabled(true));
        break;
    case STATE_LOADED:
        EXPECT_NE(dlg.Sequencer(), nullptr);
        EXPECT_EQ(dlg.TickerThread(), nullptr);
        EXPECT_EQ(dlg.SequenceThread(), nullptr);
        EXPECT_TRUE(driver.InputsEnabled(false));
        break;
    case STATE_RUNNING:
        EXPECT_NE(dlg.Sequencer(), nullptr);
        EXPECT_NE(dlg.TickerThread(), nullptr);
        EXPECT_NE(dlg.SequenceThread(), nullptr);
        EXPECT_TRUE(driver.InputsEnabled(false));
        break;
    case STATE_FINISHED:
        EXPECT_NE(dlg.Sequencer(), nullptr);
        EXPECT_TRUE(driver.InputsEnabled(false));
        break;
    default:
        ADD_FAILURE() << "state " << state;
    }
}

std::unique_ptr<CDialogDriver> NewWindow(std::mt19937& rng)
{
    auto driver = std::make_unique<CDialogDriver>();
    // Small tables; targets that a run reaches at once, soon, or never.
    driver->SetText("IDC_KEY_SIZE", "8");
    const char* targets[] = {"0", "1", "3", "100000"};
    driver->SetText("IDC_TARGET_COVERAGE", targets[rng() % 4]);
    return driver;
}

TEST(StressTest, RandomClickSequencesEndCleanly)
{
    constexpr int kSequences = 8;
    constexpr int kStepsPerSequence = 40;
    // How often the sequences met the cases that matter, so that a change of
    // timing that made them miss one shows.
    int aborts = 0;
    int completedRuns = 0;
    int closesDuringARun = 0;
    for (unsigned seed = 1; seed <= kSequences; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        auto driver = NewWindow(rng);
        int abortsExpected = 0;
        for (int step = 0; step < kStepsPerSequence; ++step) {
            switch (rng() % 6) {
            case 0:
            case 1:
            case 2: {
                // The Main Button, whatever it shows now; a load's file
                // dialog is sometimes cancelled.
                driver->SetNextFile(rng() % 4 == 0 ? std::nullopt : std::optional<QString>(SampleGenomePath()));
                const int before = driver->Dlg().State();
                completedRuns += before == STATE_FINISHED && driver->Dlg().IsSolved() ? 1 : 0;
                const int boxesBefore = static_cast<int>(driver->MessageBoxTexts().size());
                driver->Click();
                // An abort that came before the target: one message. (A run
                // that ended just before the click was reset instead.)
                const int after = driver->Dlg().State();
                if (before == STATE_RUNNING && after == STATE_FINISHED && !driver->Dlg().IsSolved()) {
                    ++abortsExpected;
                    ++aborts;
                    EXPECT_EQ(driver->MessageBoxTexts().size(), boxesBefore + 1);
                } else {
                    EXPECT_EQ(driver->MessageBoxTexts().size(), boxesBefore);
                }
                break;
            }
            case 3:
            case 4:
                // Let the threads work a while, the window repainting.
                QTest::qWait(static_cast<int>(rng() % 40));
                break;
            case 5:
                // Close the window whatever it is doing, and open a new one.
                closesDuringARun += driver->Dlg().State() == STATE_RUNNING ? 1 : 0;
                driver->CloseAndDestroy();
                EXPECT_EQ(driver->MessageBoxTexts().size(), abortsExpected);
                driver = NewWindow(rng);
                abortsExpected = 0;
                continue;
            }
            ExpectConsistent(*driver);
            for (const QString& text : driver->MessageBoxTexts())
                EXPECT_EQ(text, "Sequence Thread Aborted.");
        }
        driver->CloseAndDestroy();
    }
    EXPECT_GT(aborts, 0);
    EXPECT_GT(completedRuns, 0);
    EXPECT_GT(closesDuringARun, 0);
    std::printf("%d aborts, %d completed runs reset, %d closes during a run\n", aborts, completedRuns,
                closesDuringARun);
}

}  // namespace
