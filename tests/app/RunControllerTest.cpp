// The Main Button's four states, driven by real clicks on the real window.

#include "DialogDriver.h"
#include "NumberTexts.h"
#include "PanelTexts.h"

#include "ElapsedTime.h"
#include "WorkerThread.h"
#include "FormatNumber.h"
#include "PanelText.h"
#include "StateColours.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Drives the application window as a user would and checks both its state and the pixels its
// panels show. One button moves the run on: a click loads a genome, the next starts the run, a
// click during the run aborts it, and a click after its end resets the window. Parameters are read
// at the load, so tests set the input boxes before calling Load. Runs go on in worker threads that
// report to the GUI thread by posted events, so tests wait for a state before they read results.
// Expected panels are drawn from text and colours and compared as images.
constexpr COLORREF kValueFill = kValuePanelBackground;
constexpr COLORREF kValueText = kValuePanelText;
constexpr COLORREF kValueFrame = kValuePanelFrame;

/// The status panel as it must look in \p state with \p text.
QImage ExpectedStatus(CDialogDriver& driver, int state, const QString& text)
{
    // The state number is the index into the colour table, so the table's order has to follow the
    // STATE_ constants. at() checks the range: a negative state becomes a huge index and throws
    // instead of reading outside the table.
    const PanelColours& c = kStateColours.at(static_cast<std::size_t>(state));
    return ExpectedPanel(driver.Dlg().Control("IDC_STATUS"), text, 16, c.fill, c.text, c.frame, true);
}

// Headings take their colours from the state as the status line does, but at 14 points instead of
// 16, so a state change has to repaint them although their text stays the same.
QImage ExpectedHeading(CDialogDriver& driver, const char* control, int state, const QString& text)
{
    const PanelColours& c = kStateColours.at(static_cast<std::size_t>(state));
    return ExpectedPanel(driver.Dlg().Control(control), text, 14, c.fill, c.text, c.frame, true);
}

// Value panels have one set of colours in all states, hence no state parameter. Callers pass a
// size where 16 points is not right: 14 for the elapsed time, a computed one for the file name.
QImage ExpectedValue(CDialogDriver& driver, const char* control, const QString& text, int points = 16)
{
    return ExpectedPanel(driver.Dlg().Control(control), text, points, kValueFill, kValueText, kValueFrame, true);
}

/// The status line, both headings, file name and genome size of \p state.
void ExpectStatusPanels(CDialogDriver& driver, int state, const QString& status, const QString& fileName,
                        const QString& genomeSize)
{
    // The helper is called from many tests, several times in some; the trace puts the status text
    // into each failure so that the failing call can be told.
    SCOPED_TRACE(status.toStdString());
    EXPECT_TRUE(SameImage(driver.Shown("IDC_STATUS"), ExpectedStatus(driver, state, status)));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_CHART_TITLE"),
              ExpectedHeading(driver, "IDC_CHART_TITLE", state, "Coverage Distribution:")));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_STATS_TITLE"), ExpectedHeading(driver, "IDC_STATS_TITLE", state, "Statistics:")));
    // The point size depends on the name shown, so the expected picture asks the same function for
    // it instead of fixing a number.
    EXPECT_TRUE(SameImage(driver.Shown("IDC_FILE_NAME"),
              ExpectedValue(driver, "IDC_FILE_NAME", fileName, FileNamePointSize(fileName))));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_GENOME_SIZE"), ExpectedValue(driver, "IDC_GENOME_SIZE", genomeSize)));
}

// Compares the five figure panels with texts made beforehand. EXPECT is used throughout, so one
// wrong panel does not hide the others.
void ExpectStatistics(CDialogDriver& driver, const StatisticsTexts& texts)
{
    EXPECT_TRUE(SameImage(driver.Shown("IDC_COVERAGE"), ExpectedValue(driver, "IDC_COVERAGE", texts.coverage)));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_CACHE_HITS"), ExpectedValue(driver, "IDC_CACHE_HITS", texts.cacheHits)));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_MATCHES"), ExpectedValue(driver, "IDC_MATCHES", texts.matches)));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_READS_READ"), ExpectedValue(driver, "IDC_READS_READ", texts.readsRead)));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_READS_MAPPED"), ExpectedValue(driver, "IDC_READS_MAPPED", texts.readsMapped)));
}

// The zero texts come from the same formatter as live figures, so a change in number format needs
// no change here.
StatisticsTexts Zeros()
{
    return MakeStatisticsTexts(StatisticsFigures{});
}

// Takes the figures one after the other, not as one snapshot. Callers use it after the worker
// threads have ended; during a run the counters could move between two calls and the texts would
// not belong together. The order of the arguments is the order MakeStatisticsTexts expects.
StatisticsTexts FiguresOf(const CSequencer& sequencer)
{
    return MakeStatisticsTexts({sequencer.Coverage(), sequencer.CacheHits(), sequencer.Matches(),
                                sequencer.ReadsRead(), sequencer.ReadsMapped()});
}

// The driver must stay declared before dlg: members are initialised in declaration order, and dlg
// is a reference obtained from the driver. GoogleTest builds a new fixture for each test, so each
// starts with a fresh window.
class RunControllerTest : public ::testing::Test
{
protected:
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
};

TEST_F(RunControllerTest, FreshWindowIsInStateZeroWithNothingLoaded)
{
    EXPECT_EQ(dlg.State(), STATE_NO_GENOME);
    EXPECT_EQ(dlg.Sequencer(), nullptr);
    EXPECT_EQ(dlg.FileName(), nullptr);
    EXPECT_EQ(dlg.TickerThread(), nullptr);
    EXPECT_EQ(dlg.SequenceThread(), nullptr);
    EXPECT_FALSE(dlg.IsRunning());
    EXPECT_FALSE(dlg.IsTicking());
    EXPECT_FALSE(dlg.IsSolved());
    // Compared exactly: nothing has been timed yet, so the value must be zero itself and not
    // merely close to it.
    EXPECT_EQ(dlg.Elapsed(), 0.0);
    EXPECT_TRUE(driver.InputsEnabled(true));
    EXPECT_TRUE(SameImage(driver.ButtonFace(), ResourceFace(STATE_NO_GENOME)));
    ExpectStatusPanels(driver, STATE_NO_GENOME, "No Genome Loaded", "N / A", "N / A");
    ExpectStatistics(driver, Zeros());
    EXPECT_TRUE(SameImage(driver.Shown("IDC_ELAPSED"), ExpectedValue(driver, "IDC_ELAPSED", ElapsedTimeText(0.0), 14)));
}

TEST_F(RunControllerTest, CancelledFileDialogChangesNothing)
{
    // Starts as false, so the expectation below also fails when the file dialog's callback was
    // never called.
    bool inputsDisabledMeanwhile = false;
    // InputsEnabled takes the condition to look for and says whether the inputs are in it: with
    // false, it returns true when they are disabled. The callback runs while the dialog is being
    // asked, the one moment at which this lock can be seen after a cancel.
    driver.OnFileDialog([&](CSequencerDlg&) { inputsDisabledMeanwhile = driver.InputsEnabled(false); });
    // An empty optional makes the replaced file dialog answer as if it had been cancelled.
    driver.SetNextFile(std::nullopt);
    driver.Click();

    EXPECT_EQ(driver.FileDialogCount(), 1);
    EXPECT_TRUE(inputsDisabledMeanwhile);
    EXPECT_EQ(dlg.State(), STATE_NO_GENOME);
    EXPECT_EQ(dlg.Sequencer(), nullptr);
    EXPECT_EQ(dlg.FileName(), nullptr);
    EXPECT_TRUE(driver.InputsEnabled(true));
    EXPECT_TRUE(SameImage(driver.ButtonFace(), ResourceFace(STATE_NO_GENOME)));
    ExpectStatusPanels(driver, STATE_NO_GENOME, "No Genome Loaded", "N / A", "N / A");
    EXPECT_TRUE(driver.MessageBoxTexts().isEmpty());
}

TEST_F(RunControllerTest, LoadBuildsTheSequencerAndLocksTheInputs)
{
    bool inputsDisabledMeanwhile = false;
    driver.OnFileDialog([&](CSequencerDlg&) { inputsDisabledMeanwhile = driver.InputsEnabled(false); });
    driver.Load(SampleGenomePath());

    EXPECT_TRUE(inputsDisabledMeanwhile);
    // ASSERT rather than EXPECT: the checks below dereference the sequencer and the file name,
    // which are null unless the load succeeded.
    ASSERT_EQ(dlg.State(), STATE_LOADED);
    ASSERT_NE(dlg.Sequencer(), nullptr);
    EXPECT_EQ(dlg.Sequencer()->GenomeLength(), SampleGenomeLength());
    EXPECT_EQ(*dlg.FileName(), SampleGenomePath());
    EXPECT_TRUE(driver.InputsEnabled(false));
    EXPECT_EQ(dlg.TickerThread(), nullptr);
    EXPECT_TRUE(SameImage(driver.ButtonFace(), ResourceFace(STATE_LOADED)));
    ExpectStatusPanels(driver, STATE_LOADED, "Genome Loaded & Ready For Assembly", "lambda_virus.fa",
                       QString::number(SampleGenomeLength()));
    ExpectStatistics(driver, Zeros());
    EXPECT_TRUE(driver.MessageBoxTexts().isEmpty());
}

TEST_F(RunControllerTest, RunCompletesOnItsOwnAndShowsTheResult)
{
    driver.Load(SampleGenomePath());
    ASSERT_EQ(dlg.State(), STATE_LOADED);
    driver.Click();
    // Both thread objects exist once the click returns, and they stay after a run that ends by
    // itself, so HasEnded can be asked of them below. An abort or a reset sets the pointers back
    // to null.
    EXPECT_NE(dlg.TickerThread(), nullptr);
    EXPECT_NE(dlg.SequenceThread(), nullptr);

    // No further click: the sequencing thread finishes the run.
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    // The state and the button's face are awaited separately, because the new state can be visible
    // before the face has been repainted.
    ASSERT_TRUE(WaitUntil([&] { return driver.ButtonFace() == ResourceFace(STATE_FINISHED); }));
    EXPECT_TRUE(dlg.IsSolved());
    const CSequencer& sequencer = *dlg.Sequencer();
    // At least the target, not exactly the target: the run may end somewhat above it.
    EXPECT_GE(sequencer.Coverage(), sequencer.TargetCoverage());
    EXPECT_GT(sequencer.Accuracy(), 0.0);
    EXPECT_LE(sequencer.Accuracy(), 100.0);
    EXPECT_TRUE(driver.MessageBoxTexts().isEmpty());

    // Whichever thread's repaint came last, once both have ended the window
    // shows the run's end.
    ASSERT_TRUE(WaitUntil([&] { return dlg.TickerThread()->HasEnded() && dlg.SequenceThread()->HasEnded(); }));
    // Delivers the calls the threads had queued before they ended. Without this the panels could
    // still show figures from before the end.
    QCoreApplication::sendPostedEvents();
    ExpectStatusPanels(driver, STATE_FINISHED,
                   "The Genome Was Solved: " + FormatNumber(sequencer.Accuracy(), 3) + "% Accurate.",
                   "lambda_virus.fa", QString::number(SampleGenomeLength()));
    ExpectStatistics(driver, FiguresOf(sequencer));
    EXPECT_GT(dlg.Elapsed(), 0.0);
}

TEST_F(RunControllerTest, RunThatEndsAtOnceStaysFinished)
{
    // Target coverage 0: the sequencing thread finishes before the click's
    // handler has returned; the finished state must not be overwritten by
    // the handler's "running".
    driver.SetText("IDC_ERROR_RATE", "0");
    // A target of 0 is met before the first read, so the run ends with 0 reads and an accuracy of
    // 100. Both texts are set once, before the loop, because RESET keeps what is in the boxes.
    driver.SetText("IDC_TARGET_COVERAGE", "0");
    // The outcome depends on which thread gets ahead, so one pass could miss the bad order; five
    // passes give it more chances to appear.
    for (int attempt = 0; attempt < 5; ++attempt) {
        driver.Load(SampleGenomePath());
        ASSERT_EQ(dlg.State(), STATE_LOADED);
        driver.Click();
        // The end of the run reaches the GUI thread as a posted event: wait
        // for it (and for the threads), then let anything else posted run.
        ASSERT_TRUE(driver.WaitForState(STATE_FINISHED)) << "attempt " << attempt;
        EXPECT_TRUE(dlg.TickerThread()->HasEnded() && dlg.SequenceThread()->HasEnded());
        // Every call the threads posted came before their ends were heard of;
        // anything still queued runs now.
        QCoreApplication::sendPostedEvents();
        // Unlike sendPostedEvents, this also handles timers and window system events, so a late
        // "running" from any of these would show in the next check.
        QCoreApplication::processEvents();
        ASSERT_EQ(dlg.State(), STATE_FINISHED) << "attempt " << attempt;
        EXPECT_TRUE(dlg.IsSolved());
        EXPECT_EQ(dlg.Sequencer()->ReadsRead(), 0);
        EXPECT_EQ(dlg.Sequencer()->Accuracy(), 100.0);
        driver.Click();  // RESET
        ASSERT_EQ(dlg.State(), STATE_NO_GENOME);
    }
}

TEST_F(RunControllerTest, AbortShowsOneMessageThenTheAbortedResult)
{
    // A target far out of reach: only the abort ends this run.
    driver.SetText("IDC_TARGET_COVERAGE", "100000");
    driver.Load(SampleGenomePath());
    driver.Click();
    ASSERT_EQ(dlg.State(), STATE_RUNNING);
    EXPECT_TRUE(SameImage(driver.ButtonFace(), ResourceFace(STATE_RUNNING)));
    ExpectStatusPanels(driver, STATE_RUNNING, "Scaffold Consensus Algorithm Running", "lambda_virus.fa",
                       QString::number(SampleGenomeLength()));

    // The figures go live.
    ASSERT_TRUE(WaitUntil([&] { return dlg.Sequencer()->ReadsRead() > 0 && dlg.Elapsed() > 0.0; }));
    // The wait above looks at the sequencer's counter, this one at the panel. The count keeps
    // moving, so no fixed text can be expected; a picture other than that of "0" proves that a
    // repaint brought a live figure.
    ASSERT_TRUE(WaitUntil([&] { return driver.Shown("IDC_READS_READ") != ExpectedValue(driver, "IDC_READS_READ", "0"); }));

    driver.Click();  // ABORT: returns once both threads have ended

    // Comparing the whole list checks the number of messages as well as the text: none, or a
    // second one, fails.
    EXPECT_EQ(driver.MessageBoxTexts(), QStringList{"Sequence Thread Aborted."});
    EXPECT_EQ(dlg.State(), STATE_FINISHED);
    EXPECT_EQ(dlg.TickerThread(), nullptr);
    EXPECT_EQ(dlg.SequenceThread(), nullptr);
    EXPECT_FALSE(dlg.IsSolved());
    EXPECT_TRUE(SameImage(driver.ButtonFace(), ResourceFace(STATE_FINISHED)));
    ExpectStatusPanels(driver, STATE_FINISHED, "The Genome Was Not Solved. Sequencing Aborted.", "lambda_virus.fa",
                       QString::number(SampleGenomeLength()));
    // The figures stay where the run left them, with the final time.
    const CSequencer& sequencer = *dlg.Sequencer();
    // Some reads done and the target not reached together show that the abort ended the run
    // midway, neither before its start nor after its normal end.
    EXPECT_GT(sequencer.ReadsRead(), 0);
    EXPECT_LT(sequencer.Coverage(), sequencer.TargetCoverage());
    ExpectStatistics(driver, FiguresOf(sequencer));
    EXPECT_GT(dlg.Elapsed(), 0.0);
    EXPECT_TRUE(SameImage(driver.Shown("IDC_ELAPSED"),
              ExpectedValue(driver, "IDC_ELAPSED", ElapsedTimeText(dlg.Elapsed()), 14)));
}

TEST_F(RunControllerTest, ResetDiscardsTheRunAndKeepsTheInputTexts)
{
    driver.SetText("IDC_ERROR_RATE", "0.05");
    // Neither text is the 0.30 or 5 used by the parameter cases below, so boxes put back to those
    // values would be noticed after the reset.
    driver.SetText("IDC_TARGET_COVERAGE", "2");
    driver.Load(SampleGenomePath());
    driver.Click();
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    // RESET right away: the ticker may still be in its last tick.
    driver.Click();

    EXPECT_EQ(dlg.State(), STATE_NO_GENOME);
    EXPECT_EQ(dlg.Sequencer(), nullptr);
    EXPECT_EQ(dlg.FileName(), nullptr);
    // A run that ended by itself leaves its thread objects in place, so these null checks show
    // that the reset removed them.
    EXPECT_EQ(dlg.TickerThread(), nullptr);
    EXPECT_EQ(dlg.SequenceThread(), nullptr);
    EXPECT_FALSE(dlg.IsSolved());
    EXPECT_FALSE(dlg.IsRunning());
    EXPECT_FALSE(dlg.IsTicking());
    EXPECT_EQ(dlg.Elapsed(), 0.0);
    EXPECT_TRUE(driver.InputsEnabled(true));
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.Control("IDC_ERROR_RATE"))->text(), "0.05");
    EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.Control("IDC_TARGET_COVERAGE"))->text(), "2");
    EXPECT_TRUE(SameImage(driver.ButtonFace(), ResourceFace(STATE_NO_GENOME)));
    ExpectStatusPanels(driver, STATE_NO_GENOME, "No Genome Loaded", "N / A", "N / A");
    ExpectStatistics(driver, Zeros());
    EXPECT_TRUE(SameImage(driver.Shown("IDC_ELAPSED"), ExpectedValue(driver, "IDC_ELAPSED", ElapsedTimeText(0.0), 14)));

    // A new load asks for a file again, and its path replaces the old one.
    const QString secondPath = QString::fromUtf8(SEQ_DATA_DIR) + "/./lambda_virus.fa";
    // The path names the same file but is spelled with an extra "/./", so the check of FileName
    // can tell the new path from the one loaded before.
    driver.Load(secondPath);
    // One dialog for each of the two loads; the start and the reset open none.
    EXPECT_EQ(driver.FileDialogCount(), 2);
    ASSERT_EQ(dlg.State(), STATE_LOADED);
    EXPECT_EQ(*dlg.FileName(), secondPath);
}

TEST_F(RunControllerTest, LargeGenomeLoadsUnderABusyCursorWhileTheWindowGoesOn)
{
    // The GUI thread keeps turning while the 4.9 Mb genome is read and
    // indexed: a timer of the window's thread fires meanwhile.
    int ticksWhileLoading = 0;
    // Turns false for good at the first tick without the wait cursor. It would stay true if no
    // tick came at all, so it proves something only together with the tick count.
    bool busyCursorThroughout = true;
    QTimer watcher;
    watcher.setInterval(5);
    // The timer belongs to the GUI thread, so the lambda runs there and needs no lock. Ticks count
    // just between the file name being set and the state leaving STATE_NO_GENOME, which is the
    // time of the load; earlier and later ticks return at once.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!dlg.FileName() || dlg.State() != STATE_NO_GENOME)
            return;
        ++ticksWhileLoading;
        const QCursor* cursor = QApplication::overrideCursor();
        busyCursorThroughout = busyCursorThroughout && cursor && cursor->shape() == Qt::WaitCursor;
    });
    // Started before Load, since Load returns when the genome is already loaded; a timer started
    // afterwards would see nothing.
    watcher.start();
    driver.Load(QString::fromUtf8(SEQ_DATA_DIR) + "/ecoli_NC_008253.fa.gz");
    watcher.stop();

    ASSERT_EQ(dlg.State(), STATE_LOADED);
    EXPECT_GT(dlg.Sequencer()->GenomeLength(), 4900000);
    EXPECT_GT(ticksWhileLoading, 0);
    EXPECT_TRUE(busyCursorThroughout);
    // Qt keeps override cursors on a stack. Null here means that the wait cursor was taken off as
    // often as it was put on.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(RunControllerTest, RefusedLoadTellsWhyAndLeavesNothingLoaded)
{
    // The text begins with a valid digit, so a parser that stops at the first letter would take it
    // as 5.
    driver.SetText("IDC_READ_SIZE", "5x");
    driver.Load(SampleGenomePath());

    // ASSERT, because front() on an empty list is not allowed.
    ASSERT_EQ(driver.MessageBoxTexts().size(), 1);
    EXPECT_TRUE(driver.MessageBoxTexts().front().contains("read size '5x' is not a whole number"))
        << driver.MessageBoxTexts().front().toStdString();
    EXPECT_EQ(dlg.State(), STATE_NO_GENOME);
    EXPECT_EQ(dlg.Sequencer(), nullptr);
    EXPECT_EQ(dlg.FileName(), nullptr);
    EXPECT_TRUE(driver.InputsEnabled(true));
    EXPECT_TRUE(SameImage(driver.ButtonFace(), ResourceFace(STATE_NO_GENOME)));
    ExpectStatusPanels(driver, STATE_NO_GENOME, "No Genome Loaded", "N / A", "N / A");

    // Mended, the same file loads.
    driver.SetText("IDC_READ_SIZE", "500");
    // Loading in the same window shows that the refusal left the button and the inputs usable.
    driver.Load(SampleGenomePath());
    EXPECT_EQ(dlg.State(), STATE_LOADED);
}

TEST_F(RunControllerTest, ClosingDuringARunStopsBothThreadsWithoutAMessage)
{
    driver.SetText("IDC_TARGET_COVERAGE", "100000");
    driver.Load(SampleGenomePath());
    driver.Click();
    ASSERT_TRUE(WaitUntil([&] { return dlg.Sequencer()->ReadsRead() > 0; }));

    // Returns after the threads have been stopped, so the checks below need no wait.
    dlg.close();

    EXPECT_EQ(driver.QuitQuestions(), 1);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.TickerThread(), nullptr);
    EXPECT_EQ(dlg.SequenceThread(), nullptr);
    EXPECT_FALSE(dlg.IsRunning());
    EXPECT_FALSE(dlg.IsTicking());
    // The ABORT button reports "Sequence Thread Aborted."; closing stops the same threads but must
    // not show that message.
    EXPECT_TRUE(driver.MessageBoxTexts().isEmpty());
}

TEST_F(RunControllerTest, DestroyingDuringARunStopsBothThreadsFirst)
{
    driver.SetText("IDC_TARGET_COVERAGE", "100000");
    driver.Load(SampleGenomePath());
    driver.Click();
    ASSERT_TRUE(WaitUntil([&] { return dlg.Sequencer()->ReadsRead() > 0; }));
    // From here on dlg must not be used, since the window it refers to is gone; the driver still
    // holds the messages.
    driver.CloseAndDestroy();  // sanitizers and the test's end catch a thread left behind
    EXPECT_TRUE(driver.MessageBoxTexts().isEmpty());
}

// ---- Keys: Enter on the Main Button clicks it; in a parameter box it moves
// to the next box; Escape ends the dialog (with no genome loaded, at once). ----

struct KeyCase
{
    const char* focus;
    Qt::Key key;
    bool bClosed;
    // Read just when bClosed is set; the 0 in the rows that stay open is a filler.
    int result;  // the dialog's result when closed
    int fileDialogs;
    const char* focusAfter;  // where the focus is when the window stays
};

// GoogleTest finds this overload through the type's namespace and uses it to name a failing case;
// without it the struct would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.focus << " key " << c.key;
}

class DialogKeysTest : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(DialogKeysTest, KeyDoesWhatTheDialogSays)
{
    const KeyCase& c = GetParam();
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    // The button rows open the file dialog. Cancelling it leaves the window without a genome, so
    // focus and visibility can be checked in the starting state.
    driver.SetNextFile(std::nullopt);
    QWidget* focus = dlg.Control(c.focus);
    focus->setFocus();
    QTest::keyClick(focus, c.key);
    EXPECT_EQ(dlg.isVisible(), !c.bClosed);
    if (c.bClosed) {
        EXPECT_EQ(dlg.result(), c.result);
    } else {
        EXPECT_EQ(dlg.focusWidget(), dlg.Control(c.focusAfter));
    }
    EXPECT_EQ(driver.FileDialogCount(), c.fileDialogs);
    // With no genome loaded there is nothing to lose, so Escape closes without asking.
    EXPECT_EQ(driver.QuitQuestions(), 0);
}

// Key_Return is the main Enter key and Key_Enter the keypad's; both are covered. For example,
// Return in IDC_ERROR_RATE must leave the window open, open no file dialog and move the focus to
// IDC_KEY_SIZE.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeysTest,
    ::testing::Values(KeyCase{"IDC_MAIN_BUTTON", Qt::Key_Return, false, 0, 1, "IDC_MAIN_BUTTON"},
                      KeyCase{"IDC_MAIN_BUTTON", Qt::Key_Space, false, 0, 1, "IDC_MAIN_BUTTON"},
                      KeyCase{"IDC_ERROR_RATE", Qt::Key_Return, false, 0, 0, "IDC_KEY_SIZE"},
                      KeyCase{"IDC_KEY_SIZE", Qt::Key_Enter, false, 0, 0, "IDC_TARGET_COVERAGE"},
                      KeyCase{"IDC_READ_SIZE", Qt::Key_Enter, false, 0, 0, "IDC_READ_HAS_ERRORS"},
                      KeyCase{"IDC_KEY_SIZE", Qt::Key_Escape, true, QDialog::Rejected, 0, ""},
                      KeyCase{"IDC_MAIN_BUTTON", Qt::Key_Escape, true, QDialog::Rejected, 0, ""}));

// ---- How the parameters are read from the inputs. ----

struct ParameterCase
{
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // The inputs are kept as text, not numbers, so that rows can hold blanks, letters and values
    // too large for an int.
    const char* errorRate;
    const char* keySize;
    const char* targetCoverage;
    const char* readSize;
    const char* readHasErrors;
    // Accepted: the values the sequencer was built with.
    double dErrorRate;
    int nKeySize;
    int nTargetCoverage;
    int nReadSize;
    bool bReadHasErrors;
    // Refused: a part of the message shown (empty when accepted).
    const char* refusal;
};

void PrintTo(const ParameterCase& c, std::ostream* os)
{
    *os << c.name;
}

class ParameterReadingTest : public ::testing::TestWithParam<ParameterCase>
{
};

TEST_P(ParameterReadingTest, InputsReachTheSequencerAsRead)
{
    const ParameterCase& c = GetParam();
    CDialogDriver driver;
    driver.SetText("IDC_ERROR_RATE", c.errorRate);
    driver.SetText("IDC_KEY_SIZE", c.keySize);
    driver.SetText("IDC_TARGET_COVERAGE", c.targetCoverage);
    driver.SetText("IDC_READ_SIZE", c.readSize);
    driver.SetReadHasErrors(c.readHasErrors);
    driver.Load(SampleGenomePath());
    CSequencerDlg& dlg = driver.Dlg();

    // Tests the first character, which is the terminator when the row has no refusal text. The
    // return below keeps refused rows from reaching the value checks, so their zeros are never
    // compared.
    if (*c.refusal) {
        ASSERT_EQ(driver.MessageBoxTexts().size(), 1);
        EXPECT_TRUE(driver.MessageBoxTexts().front().contains(c.refusal))
            << driver.MessageBoxTexts().front().toStdString();
        EXPECT_EQ(dlg.State(), STATE_NO_GENOME);
        EXPECT_TRUE(driver.InputsEnabled(true));
        return;
    }
    ASSERT_TRUE(driver.MessageBoxTexts().isEmpty()) << driver.MessageBoxTexts().front().toStdString();
    ASSERT_EQ(dlg.State(), STATE_LOADED);
    const CSequencer& s = *dlg.Sequencer();
    EXPECT_DOUBLE_EQ(s.ErrorRate(), c.dErrorRate);
    EXPECT_EQ(s.KeySize(), c.nKeySize);
    // The sequencer holds the coverage as a double while the row holds an int. A double represents
    // each 32-bit integer exactly, so even 2147483647 compares without rounding.
    EXPECT_DOUBLE_EQ(s.TargetCoverage(), c.nTargetCoverage);
    EXPECT_EQ(s.ReadSize(), c.nReadSize);
    EXPECT_EQ(s.ReadHasErrors(), c.bReadHasErrors);
}

// The oversized rows catch a silent cut to 32 bits. 99999999999 would become 1215752191 and
// 9999999999 would become 1410065407, both inside their allowed ranges, so a wrong value would be
// accepted. 4294967296 is 2 to the power 32 and would become 0. The messages must therefore quote
// the full number as typed.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ParameterReadingTest,
    ::testing::Values(
        ParameterCase{"Defaults", "0.30", "10", "5", "500", "No", 0.30, 10, 5, 500, false, ""},
        ParameterCase{"ExponentForm", "1e-1", "10", "5", "500", "No", 0.1, 10, 5, 500, false, ""},
        ParameterCase{"LettersOnlyRate", "abc", "10", "5", "500", "No", 0, 0, 0, 0, false,
                      "error rate 'abc' is not a number"},
        ParameterCase{"RateThenLetters", "  0.25xyz", "10", "5", "500", "No", 0, 0, 0, 0, false,
                      "error rate '  0.25xyz' is not a number"},
        ParameterCase{"BlanksAroundTheRate", " 0.25 ", "10", "5", "500", "No", 0.25, 10, 5, 500, false, ""},
        ParameterCase{"ReadsWithErrors", "0.30", "10", "5", "500", "Yes", 0.30, 10, 5, 500, true, ""},
        ParameterCase{"BlanksBeforeDigits", "0.30", " 8", "  3", "   42", "No", 0.30, 8, 3, 42, false, ""},
        ParameterCase{"DigitsThenLetterReadSize", "0.30", "10", "5", "5x", "No", 0, 0, 0, 0, false,
                      "read size '5x' is not a whole number"},
        ParameterCase{"NegativeReadSize", "0.30", "10", "5", "-5", "No", 0, 0, 0, 0, false, "read size -5"},
        ParameterCase{"ReadSizeBeyond32Bits", "0.30", "10", "5", "99999999999", "No", 0, 0, 0, 0, false,
                      "read size 99999999999 is outside the allowed range 11..2147483647"},
        ParameterCase{"TargetCoverageBeyond32Bits", "0.30", "10", "9999999999", "500", "No", 0, 0, 0, 0, false,
                      "target coverage 9999999999 is outside the allowed range 0..2147483647"},
        ParameterCase{"KeySizeBeyond32Bits", "0.30", "4294967296", "5", "500", "No", 0, 0, 0, 0, false,
                      "key size 4294967296 is outside the allowed range 1..15"},
        ParameterCase{"LargestTargetCoverage", "0.30", "10", "2147483647", "500", "No", 0.30, 10, 2147483647, 500,
                      false, ""},
        ParameterCase{"EmptyKeySize", "0.30", "", "5", "500", "No", 0, 0, 0, 0, false,
                      "key size '' is not a whole number"},
        ParameterCase{"ErrorRateAboveOne", "1.5", "10", "5", "500", "No", 0, 0, 0, 0, false, "error rate"}),
    [](const ::testing::TestParamInfo<ParameterCase>& info) { return std::string(info.param.name); });

// ---- Every box's whole text must be one number of its kind. ----

enum class Entry
{
    Set,    // pasted or dropped: the whole text at once
    Typed,  // key by key
};

// Builds a new window for each call, so no text or message carries over from the case before. A
// failed ASSERT leaves just this function, and the caller goes on with the next case.
void ExpectNumberText(const NumberTextCase& c, Entry entry)
{
    SCOPED_TRACE(c.control + " '" + c.text + (entry == Entry::Typed ? "' typed" : "' set"));
    CDialogDriver driver;
    const QString text = QString::fromStdString(c.text);
    if (entry == Entry::Typed) {
        driver.Type(c.control.c_str(), text);
        // Every key is kept: the text refused or run is the text typed.
        EXPECT_EQ(qobject_cast<const QLineEdit*>(driver.Dlg().Control(c.control.c_str()))->text(), text);
    } else {
        driver.SetText(c.control.c_str(), text);
    }
    driver.Load(SampleGenomePath());
    if (c.refusal.empty()) {
        EXPECT_TRUE(driver.MessageBoxTexts().isEmpty()) << driver.MessageBoxTexts().join("; ").toStdString();
        EXPECT_EQ(driver.Dlg().State(), STATE_LOADED);
        return;
    }
    // The parameters are checked before a file is asked for, so a refused text must not open the
    // file dialog.
    EXPECT_EQ(driver.FileDialogCount(), 0);
    ASSERT_EQ(driver.MessageBoxTexts().size(), 1);
    // The whole message is compared, so the case's refusal text must be the complete reason and
    // not a part of it as in the parameter cases above.
    EXPECT_EQ(driver.MessageBoxTexts().front().toStdString(),
              std::string("The parameters were not accepted: ") + c.refusal);
    EXPECT_EQ(driver.Dlg().State(), STATE_NO_GENOME);
    // The box refused has the focus, its whole text selected: typing mends it.
    const auto* pBox = qobject_cast<const QLineEdit*>(driver.Dlg().Control(c.control.c_str()));
    EXPECT_EQ(driver.Dlg().focusWidget(), pBox);
    EXPECT_EQ(pBox->selectedText(), pBox->text());
}

TEST(NumberTextTest, RefusedUnlessTheWholeTextIsANumber)
{
    const std::vector<NumberTextCase> cases = LoadNumberTexts();
    // With an empty list the loops below would run no check and the test would pass.
    ASSERT_FALSE(cases.empty());
    // Each text goes through both ways of entry, because single keys could be filtered by the box
    // where a text set as a whole is not.
    for (const Entry entry : {Entry::Set, Entry::Typed})
        for (const NumberTextCase& c : cases)
            ExpectNumberText(c, entry);
}

}  // namespace
