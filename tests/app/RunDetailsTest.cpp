// The run model in the window: the Run Details window, the expected depths
// on the chart and the hover hints.

#include "DialogDriver.h"

#include "CoverageChart.h"
#include "ExpectedDepths.h"
#include "FormatNumber.h"
#include "FrameControl.h"
#include "ImageTarget.h"
#include "RunDetailsDlg.h"
#include "JsonField.h"
#include "RunModel.h"
#include "ResultsMenu.h"
#include "RunReport.h"
#include "RunTheory.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// What the details window shows, row by row.
std::vector<RunDetailsRow> ShownRows(const CRunDetailsDlg& details)
{
    // Rows are found by object name (Row0Label, Row1Label and so on), so the walk ends at the
    // first index without a label; a gap in the numbering would hide the rows after it.
    std::vector<RunDetailsRow> rows;
    for (int i = 0;; ++i) {
        // Gives nullopt when the label does not exist and a string, perhaps empty, when it does.
        // The loop's end depends on that difference.
        const auto text = [&](const char* column) {
            const QLabel* pLabel = details.findChild<QLabel*>(QStringLiteral("Row%1%2").arg(i).arg(column));
            return pLabel ? std::optional(pLabel->text()) : std::nullopt;
        };
        const std::optional<QString> label = text("Label");
        if (!label)
            return rows;
        const QString hint = details.findChild<QLabel*>(QStringLiteral("Row%1Label").arg(i))->toolTip();
        // A missing Observed or Expected label becomes empty text here, so it shows up as a
        // mismatch in ExpectSameRows and does not end the walk.
        rows.push_back({*label, text("Observed").value_or(""), text("Expected").value_or(""), hint});
    }
}

// The sizes must match before the loop, since both vectors are indexed by the same i. The ASSERT
// leaves only this helper, so the calling test goes on after a size mismatch.
void ExpectSameRows(const std::vector<RunDetailsRow>& shown, const std::vector<RunDetailsRow>& expected)
{
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].label, expected[i].label);
        EXPECT_EQ(shown[i].observed, expected[i].observed) << expected[i].label.toStdString();
        EXPECT_EQ(shown[i].expected, expected[i].expected) << expected[i].label.toStdString();
        EXPECT_EQ(shown[i].hint, expected[i].hint) << expected[i].label.toStdString();
    }
}

// Returns a reference into rows, so the caller has to keep that vector alive while using the
// result.
const RunDetailsRow& Row(const std::vector<RunDetailsRow>& rows, const QString& label)
{
    for (const RunDetailsRow& row : rows)
        if (row.label == label)
            return row;
    // Static, so the reference returned for an unknown label stays valid. Its text then fails the
    // caller's comparison too, in addition to the failure added here.
    static const RunDetailsRow kMissing{"<missing>", "<missing>", "<missing>", "<missing>"};
    ADD_FAILURE() << "no row " << label.toStdString();
    return kMissing;
}

// Qt matches keyboard shortcuts against the active window, so a test that sends keys waits for
// activation first. A failed wait is recorded here but does not stop the calling test.
void ShowActive(CSequencerDlg& dlg)
{
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
}

TEST(RunDetailsRowsTest, EveryFigureIsADashBeforeARun)
{
    const std::vector<RunDetailsRow> rows = MakeRunDetailsRows(RunModel{}, false);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(rows.empty());
    for (const RunDetailsRow& row : rows) {
        EXPECT_FALSE(row.label.isEmpty());
        EXPECT_EQ(row.observed, kNotYet) << row.label.toStdString();
        EXPECT_EQ(row.expected, kNotYet) << row.label.toStdString();
    }
}

TEST(RunDetailsRowsTest, ResultRowsWaitForTheResult)
{
    // A run under way: no accuracy, no mismatches, no islands before a scan.
    RunObservation o;
    // The histogram counts positions by depth, and 20 + 30 + 50 adds up to the genome length of
    // 100. The observed shares and mean come from it, while dMeanDepth drives the expected column.
    o.nGenomeLength = 100;
    o.dErrorRate = 0.3;
    o.dTargetCoverage = 5;
    o.dMeanDepth = 2.0;
    o.nPlacements = 12;
    o.nReadsMapped = 10;
    o.histogram = {20, 30, 50};
    std::vector<RunDetailsRow> rows = MakeRunDetailsRows(ComputeRunModel(o), true);
    // Captures rows by reference, so the same lambda reads the second set of rows once the vector
    // is assigned again below. It returns a copy, which is why a missing label can yield an empty
    // row.
    const auto row = [&](const QString& label) {
        for (const RunDetailsRow& r : rows)
            if (r.label == label)
                return r;
        ADD_FAILURE() << "no row " << label.toStdString();
        return RunDetailsRow{};
    };
    EXPECT_EQ(row("Share at depth 0").observed, "20.000%");
    EXPECT_EQ(row("Share at depth 0").expected, "13.533%");   // e^-2
    // Observed is (0 x 20 + 1 x 30 + 2 x 50) / 100 = 1.30, taken from the histogram; expected is
    // the 2.0 given as dMeanDepth.
    EXPECT_EQ(row("Mean depth c").observed, "1.30");
    EXPECT_EQ(row("Mean depth c").expected, "2.00");
    // 12 placements less 10 mapped reads leaves 2.
    EXPECT_EQ(row("Reads placed at more than one start").observed, "2");
    EXPECT_EQ(row("Reads placed at more than one start").expected, kNotYet);
    EXPECT_EQ(row("Covered islands").observed, kNotYet);
    EXPECT_EQ(row("Covered islands").expected, "1.6");         // 12 e^-2 = 1.624
    EXPECT_EQ(row("Accuracy").observed, kNotYet);
    EXPECT_EQ(row("Accuracy").expected, kNotYet);
    EXPECT_EQ(row("Mismatches at depth 0").observed, kNotYet);
    // The label carries the target coverage of 5. The histogram ends at depth 2, so no position
    // reaches it and the share is a real zero, not a dash.
    EXPECT_EQ(row("Share at depth \u2265 5 (the target)").observed, "0.000%");

    // The scan and the result arrive together here: 3 islands and 4 gaps, then the figures that
    // need the solved genome.
    o.runs = CoverageRuns{3, 4};
    o.bSolved = true;
    // Seven mismatches in 100 positions would make 93%, so the 95.500% expected below shows that
    // the row takes this figure as given and does not derive it from the mismatches.
    o.dAccuracy = 95.5;
    o.mismatches = DepthMismatches{6, 0, 1, 0, 0, 0};
    o.majorityMismatches = 3;
    rows = MakeRunDetailsRows(ComputeRunModel(o), true);
    EXPECT_EQ(row("Majority-vote accuracy").observed, "97.000%");  // 3 of 100 positions wrong
    EXPECT_EQ(row("Majority-vote accuracy").expected, kNotYet);
    EXPECT_EQ(row("Covered islands").observed, "3");
    EXPECT_EQ(row("Uncovered gaps").observed, "4");
    EXPECT_EQ(row("Accuracy").observed, "95.500%");
    EXPECT_EQ(row("Accuracy").expected, "94.000%");            // 1 - 0.2 x 0.3
    EXPECT_EQ(row("Mismatches at depth 0").observed, "6");
    // 20 positions at depth 0 times the error rate of 0.3 gives 6.0.
    EXPECT_EQ(row("Mismatches at depth 0").expected, "6.0");
    EXPECT_EQ(row("Mismatches at depth 2").observed, "1");
    EXPECT_EQ(row("Mismatches at depth 5+").observed, "0");
    // The expected figure stays a dash for this last, open-ended depth even when the result is in,
    // while the observed zero is shown as a number.
    EXPECT_EQ(row("Mismatches at depth 5+").expected, kNotYet);
}

TEST(RunDetailsWindowTest, OpensWithF2ShowsTheModelOfTheRunAndClosesWithEscape)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    ShowActive(dlg);
    driver.Load(SampleGenomePath());
    ASSERT_TRUE(driver.WaitForState(STATE_LOADED));
    driver.Click();
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));

    QTest::keyClick(&dlg, Qt::Key_F2);
    CRunDetailsDlg* pDetails = dlg.Theory().Details();
    ASSERT_NE(pDetails, nullptr);
    EXPECT_TRUE(pDetails->isVisible());
    EXPECT_FALSE(pDetails->isModal());
    // The finished state does not mean the last depth scan is done, so the test waits for it
    // separately. Without the wait the island and gap rows could still differ from a scan made
    // here.
    ASSERT_TRUE(WaitUntil([&] { return pDetails->HasFinalScan(); }, 60000));
    pDetails->Refresh();

    // The window's figures are the model of this very sequencer, scanned in
    // one go here.
    const CSequencer& seq = *dlg.Sequencer();
    const RunModel model = ComputeRunModel(ObserveRun(seq));
    // These parts of the model are optional. If they were empty, the comparison below could
    // succeed on dashes alone.
    ASSERT_TRUE(model.runs && model.mismatches && model.predictedAccuracy);
    const std::vector<RunDetailsRow> shown = ShownRows(*pDetails);
    ExpectSameRows(shown, MakeRunDetailsRows(model, true));

    // And they are the runner's summary figures for the same run.
    RunSummary summary;
    summary.pSequencer = &seq;
    summary.bCompleted = true;
    const std::string json = SummaryJson(summary);
    // Parses the JSON text back into a number, which each check then formats with the decimals of
    // its row: 0 for counts, 1 for expected islands, 2 for the deviation and 3 for percentages.
    const auto number = [&](const char* key) { return std::stod(JsonField(json, key)); };
    EXPECT_EQ(Row(shown, "Covered islands").observed, FormatNumber(number("islands"), 0));
    EXPECT_EQ(Row(shown, "Uncovered gaps").observed, FormatNumber(number("gaps"), 0));
    EXPECT_EQ(Row(shown, "Covered islands").expected, FormatNumber(number("expected_islands"), 1));
    EXPECT_EQ(Row(shown, "Depth standard deviation").observed, FormatNumber(number("depth_sd"), 2));
    // The summary holds this share as a fraction, hence the factor of 100; the accuracies below
    // are percentages already.
    EXPECT_EQ(Row(shown, "Share at depth 0").expected, FormatNumber(100 * number("expected_depth0_share"), 3) + "%");
    EXPECT_EQ(Row(shown, "Accuracy").observed, FormatNumber(number("accuracy"), 3) + "%");
    EXPECT_EQ(Row(shown, "Accuracy").expected, FormatNumber(number("predicted_accuracy"), 3) + "%");
    EXPECT_EQ(Row(shown, "Majority-vote accuracy").observed, FormatNumber(number("majority_accuracy"), 3) + "%");
    const std::vector<long long> mismatches = JsonIntegers(JsonField(json, "mismatches_by_depth"));
    // Five entries for depths 0 to 4 and one for 5 and above, whose label ends in a plus sign. The
    // check also keeps the index in the loop within range.
    ASSERT_EQ(mismatches.size(), 6u);
    for (int d = 0; d < 6; ++d)
        EXPECT_EQ(Row(shown, QString("Mismatches at depth %1%2").arg(d).arg(d == 5 ? "+" : "")).observed,
                  FormatNumber(static_cast<double>(mismatches[static_cast<size_t>(d)]), 0));

    // Escape hides the window and leaves the run as it was.
    const int64_t nRead = seq.ReadsRead();
    // The read count was taken just before, so the checks after this key can tell an untouched run
    // from one that was restarted or replaced.
    QTest::keyClick(pDetails, Qt::Key_Escape);
    EXPECT_FALSE(pDetails->isVisible());
    EXPECT_EQ(dlg.State(), STATE_FINISHED);
    EXPECT_EQ(dlg.Sequencer(), &seq);
    EXPECT_EQ(seq.ReadsRead(), nRead);

    // After a reset it shows dashes again, opened from the Statistics heading.
    driver.Click();
    ASSERT_TRUE(driver.WaitForState(STATE_NO_GENOME));
    // The pointer from the first opening is used again, so closing must hide the window and keep
    // the object.
    QTest::mouseDClick(dlg.Control("IDC_STATS_TITLE"), Qt::LeftButton);
    EXPECT_TRUE(pDetails->isVisible());
    for (const RunDetailsRow& row : ShownRows(*pDetails))
        EXPECT_EQ(row.observed, kNotYet) << row.label.toStdString();
    pDetails->close();
    EXPECT_FALSE(pDetails->isVisible());
}

TEST(RunDetailsWindowTest, IslandsStayLiveDuringARun)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    driver.SetText("IDC_TARGET_COVERAGE", "5000");   // many seconds: aborted below
    driver.Load(SampleGenomePath());
    ASSERT_TRUE(driver.WaitForState(STATE_LOADED));
    // Opened before the start, so the window is already there to scan while the run goes on.
    dlg.Theory().OpenDetails();
    CRunDetailsDlg& details = *dlg.Theory().Details();
    driver.Click();
    ASSERT_EQ(dlg.State(), STATE_RUNNING);
    // Scans finish one after another while the run goes on, and the islands
    // row shows the last one's count.
    const int64_t nBefore = details.ScansFinished();
    // Also stops waiting when the run ends, so a run that is too short fails at once in the next
    // check and does not use up the time limit.
    ASSERT_TRUE(WaitUntil(
        [&] { return details.ScansFinished() >= nBefore + 2 || dlg.State() != STATE_RUNNING; }, 60000));
    ASSERT_EQ(dlg.State(), STATE_RUNNING) << "the run ended before two scans";
    details.Refresh();
    // Picks the row by position; the label check that follows catches a change in the row order,
    // and at() throws if there are fewer than eight rows.
    const RunDetailsRow islands = ShownRows(details).at(7);
    EXPECT_EQ(islands.label, "Covered islands");
    EXPECT_NE(islands.observed, kNotYet);
    EXPECT_FALSE(details.HasFinalScan());
    driver.Click();   // ABORT
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    // The aborted run gets one more scan of its final depths, but no result.
    ASSERT_TRUE(WaitUntil([&] { return details.HasFinalScan(); }, 60000));
    details.Refresh();
    // The final scan supplies depths only. Accuracy and the mismatch rows need a solved genome,
    // which an aborted run does not have.
    for (const RunDetailsRow& row : ShownRows(details)) {
        if (row.label == "Accuracy" || row.label.startsWith("Mismatches")) {
            EXPECT_EQ(row.observed, kNotYet) << row.label.toStdString();
        }
    }
}

TEST(ExpectedDepthsToggleTest, OverlayWhenOnTheSameChartWhenOffAgain)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    QAction* pToggle = dlg.Theory().ExpectedDepthsAction();
    ASSERT_TRUE(pToggle->isCheckable());
    EXPECT_FALSE(pToggle->isChecked()) << "off at start";
    // Both entries are on the window's context menu.
    const CResultsMenu* pMenu = dlg.findChild<CResultsMenu*>(QStringLiteral("ResultsMenu"));
    ASSERT_NE(pMenu, nullptr);
    for (const QAction* pAction : {pToggle, dlg.Theory().DetailsAction()})
        EXPECT_NE(std::find(pMenu->Actions().begin(), pMenu->Actions().end(), pAction), pMenu->Actions().end())
            << pAction->text().toStdString();

    driver.Load(SampleGenomePath());
    ASSERT_TRUE(driver.WaitForState(STATE_LOADED));
    driver.Click();
    // Once the run's threads have ended (the wait covers that) the chart
    // shows its last picture.
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    const CSequencer& seq = *dlg.Sequencer();
    // The reference pictures must have the chart's own size, or the pixel comparisons could not
    // match.
    const QSize size = qobject_cast<const CFrameControl*>(dlg.Control("IDC_CHART"))->GetClientSize();
    // Draws the chart afresh from the sequencer's histogram into an image of its own; a null
    // pointer leaves out the expected depths.
    const auto chart = [&](const ExpectedDepths* pExpected) {
        CImageTarget target(size);
        DrawCoverageChart(
            target, seq.TargetCoverage(), [&seq](int* pOut, int n) { return seq.CopyHistogram(pOut, n); }, pExpected);
        return target.Shown();
    };
    // Kept as the picture without the overlay, for the checks after each toggle.
    const QImage plain = driver.Shown("IDC_CHART");
    EXPECT_TRUE(SameImage(plain, chart(nullptr)));

    pToggle->trigger();
    EXPECT_TRUE(dlg.Theory().ShowExpectedDepths());
    // Built from the coverage the run reached, not from the target coverage that the chart call
    // also receives.
    const ExpectedDepths expected{seq.GenomeLength(), seq.Coverage()};
    EXPECT_TRUE(SameImage(driver.Shown("IDC_CHART"), chart(&expected)));
    // Shows that the overlay changes pixels; otherwise the check above could pass with a chart
    // that ignores the expected depths.
    EXPECT_FALSE(SameImage(driver.Shown("IDC_CHART"), plain));

    pToggle->trigger();
    EXPECT_TRUE(SameImage(driver.Shown("IDC_CHART"), plain)) << "off: pixel for pixel the chart of before";
}

// Every line of a hint within about 60 characters: no word is cut, so a line
// may pass 60 only by its one long word.
void ExpectWrapped(const QString& hint, const std::string& where)
{
    EXPECT_FALSE(hint.isEmpty()) << where;
    // A line above 60 characters is accepted only when it has no space, that is when there was no
    // place to break it.
    for (const QString& line : hint.split('\n'))
        EXPECT_TRUE(line.size() <= 60 || !line.contains(' ')) << where << ": " << line.toStdString();
}

TEST(RunHintsTest, EveryHintIsWrappedAndEveryDetailsRowExplainsItself)
{
    CDialogDriver driver;
    // Controls without a hint are skipped here; the next test names the ones that must have one.
    for (const QWidget* pControl : driver.Dlg().findChildren<QWidget*>())
        if (!pControl->toolTip().isEmpty())
            ExpectWrapped(pControl->toolTip(), pControl->objectName().toStdString());
    for (const RunDetailsRow& row : MakeRunDetailsRows(RunModel{}, false))
        ExpectWrapped(row.hint, row.label.toStdString());
    // "aaa bbb" is exactly 7 characters, so the width is inclusive and the third word starts a new
    // line.
    EXPECT_EQ(WrapHint("aaa bbb ccc", 7), "aaa bbb\nccc");
    // The 12-letter word exceeds the width of 5, so it stands whole on its own line and the words
    // around it do not join it.
    EXPECT_EQ(WrapHint("a verylongword b", 5), "a\nverylongword\nb");
}

TEST(RunHintsTest, EveryInputStatisticAndPanelHasAHint)
{
    CDialogDriver driver;
    for (const char* name :
         {"IDC_ERROR_RATE", "IDC_KEY_SIZE", "IDC_TARGET_COVERAGE", "IDC_READ_SIZE", "IDC_READ_HAS_ERRORS",
          "textErrorRate", "IDC_COVERAGE", "IDC_CACHE_HITS", "IDC_MATCHES", "IDC_READS_READ", "IDC_READS_MAPPED",
          "IDC_CACHE_HITS_LABEL", "IDC_CHART", "IDC_GENOME_MAP", "IDC_STATUS", "IDC_ELAPSED"}) {
        const QWidget* pControl = driver.Dlg().Control(name);
        // Stops the test on an unknown name, since the next check dereferences the pointer.
        ASSERT_NE(pControl, nullptr) << name;
        EXPECT_FALSE(pControl->toolTip().isEmpty()) << name;
    }
    // The key size input and its caption carry the same hint, so pointing at either gives the same
    // text.
    EXPECT_EQ(driver.Dlg().Control("IDC_KEY_SIZE")->toolTip(), driver.Dlg().Control("textKeySize")->toolTip());
}

}  // namespace
