// What assistive tools read of the main window, through Qt's accessibility
// interfaces: every box named by its label, every figure's panel by its
// label with the figure as its value, and the status line announced.

#include "DialogDriver.h"

#include "PanelTexts.h"

#include <QAccessible>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <utility>

namespace {

QString Read(QWidget* pWidget, QAccessible::Text kind)
{
    QAccessibleInterface* pInterface = QAccessible::queryAccessibleInterface(pWidget);
    return pInterface ? pInterface->text(kind) : QStringLiteral("(no interface)");
}

}  // namespace

TEST(AccessibleNames, EveryBoxIsNamedByItsLabelNotByItsValue)
{
    CDialogDriver driver;
    const std::pair<const char*, const char*> boxes[] = {
        {"IDC_ERROR_RATE", "Error Rate"},   {"IDC_KEY_SIZE", "Hash Table Key Size"},
        {"IDC_TARGET_COVERAGE", "Target Coverage"}, {"IDC_READ_SIZE", "Read Size"},
        {"IDC_READ_HAS_ERRORS", "Read Has Errors"},
    };
    for (const auto& [pControl, pName] : boxes) {
        SCOPED_TRACE(pControl);
        QWidget* pBox = driver.Dlg().Control(pControl);
        // Its label names it: the relation every platform reads.
        QAccessibleInterface* pInterface = QAccessible::queryAccessibleInterface(pBox);
        ASSERT_TRUE(pInterface);
        const auto labels = pInterface->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), QString::fromLatin1(pName) + ":");
        // A box of text also by its name (a combo box's name on Linux is
        // Qt's: its value, the label coming through the relation above).
        if (qobject_cast<QLineEdit*>(pBox)) {
            EXPECT_EQ(Read(pBox, QAccessible::Name), QString::fromLatin1(pName));
        }
    }
    // A box's value is its text.
    driver.SetText("IDC_KEY_SIZE", "12");
    EXPECT_EQ(Read(driver.Dlg().Control("IDC_KEY_SIZE"), QAccessible::Value), QStringLiteral("12"));
}

// After a run: each panel reads as its label and the figure it shows; the
// labels read as their words; the status line's value follows the status.
// (The announcement itself, an Alert event, goes only to a platform with a
// screen reader's bridge, which the offscreen platform has not.)
TEST(AccessibleNames, PanelsReadAsTheirLabelsAndFigures)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    driver.SetText("IDC_TARGET_COVERAGE", "1");
    // The status line's value follows every change of the status.
    QWidget* pStatus = dlg.Control("IDC_STATUS");
    EXPECT_TRUE(WaitUntil([&] { return Read(pStatus, QAccessible::Value) == StatusText(STATE_NO_GENOME, false, 0); },
                          10000));
    driver.Load(SampleGenomePath());
    EXPECT_TRUE(WaitUntil([&] { return Read(pStatus, QAccessible::Value) == StatusText(STATE_LOADED, false, 0); },
                          10000));
    driver.Click();
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    const CSequencer& s = *dlg.Sequencer();
    StatisticsFigures figures;
    figures.coverage = s.Coverage();
    figures.cacheHits = s.CacheHits();
    figures.matches = s.Matches();
    figures.readsMapped = s.ReadsMapped();
    figures.readsRead = s.ReadsRead();
    const StatisticsTexts texts = MakeStatisticsTexts(figures);
    const QString status = StatusText(STATE_FINISHED, dlg.IsSolved(), s.Accuracy());
    const std::pair<const char*, std::pair<const char*, QString>> panels[] = {
        {"IDC_STATUS", {"Status", status}},
        {"IDC_FILE_NAME", {"File Name", QStringLiteral("lambda_virus.fa")}},
        {"IDC_GENOME_SIZE", {"Genome Size", QString::number(SampleGenomeLength())}},
        {"IDC_READS_READ", {"Reads Read", texts.readsRead}},
        {"IDC_READS_MAPPED", {"Reads Mapped", texts.readsMapped}},
        {"IDC_COVERAGE", {"Coverage", texts.coverage}},
        {"IDC_CACHE_HITS", {"Cache Hits", texts.cacheHits}},
        {"IDC_MATCHES", {"Matches", texts.matches}},
        {"IDC_READS_READ_LABEL", {"Reads Read:", QString()}},
        {"IDC_STATUS_LABEL", {"Status:", QString()}},
    };
    for (const auto& [pControl, expected] : panels) {
        SCOPED_TRACE(pControl);
        QWidget* pPanel = dlg.Control(pControl);
        // The text comes up to the GUI thread after the painter's hand-over.
        EXPECT_TRUE(WaitUntil([&] { return Read(pPanel, QAccessible::Value) == expected.second; }, 10000))
            << Read(pPanel, QAccessible::Value).toStdString();
        EXPECT_EQ(Read(pPanel, QAccessible::Name), QString::fromLatin1(expected.first));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(pPanel)->role(), QAccessible::StaticText);
    }
    EXPECT_FALSE(Read(dlg.Control("IDC_ELAPSED"), QAccessible::Value).isEmpty());

}
