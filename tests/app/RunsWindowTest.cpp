#include "DialogDriver.h"
#include "RunsWindow.h"

#include "ComparisonChart.h"
#include "ImageTarget.h"
#include "RunsTable.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadText(const QString& path)
{
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A row without its time: what a run given the same genome, parameters and
// seed gives again.
RunRow Figures(RunRow row)
{
    row.dSeconds = 0;
    row.finishedAt.clear();
    return row;
}

// The main window with its runs table in a folder of the test's own.
class RunsWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_path = m_folder.filePath("runs.jsonl");
        Runs().SetFilePath(m_path);
    }
    CRunsWindow& Runs() { return m_driver.Dlg().Runs().Window(); }

    // Loads the phage with \p coverage, runs it to the end.
    void RunPhage(const char* coverage)
    {
        m_driver.SetText("IDC_TARGET_COVERAGE", coverage);
        m_driver.Load(SampleGenomePath());
        m_driver.Click();
        ASSERT_TRUE(m_driver.WaitForState(STATE_FINISHED));
    }

    QTemporaryDir m_folder;
    QString m_path;
    CDialogDriver m_driver;
};

}  // namespace

// The data folder the window keeps its table in is never the user's own
// while tests run.
TEST(RunsWindowFile, IsInQtsTestFolder)
{
    EXPECT_TRUE(CRunsWindow::DefaultFilePath().contains("qttest")) << CRunsWindow::DefaultFilePath().toStdString();
}

// A run's end adds its row, once, and stores it; Run Again on it loads the
// genome with the row's parameters and seed and gives the same figures.
TEST_F(RunsWindowTest, EachEndedRunIsARowAndRunAgainRepeatsIt)
{
    RunPhage("3");
    ASSERT_EQ(Runs().Rows().size(), 1u);
    const RunRow first = Runs().Rows()[0];
    const CSequencer& s = *m_driver.Dlg().Sequencer();
    EXPECT_EQ(first.nSeed, s.Seed());
    EXPECT_EQ(first.nReadsRead, s.ReadsRead());
    EXPECT_EQ(first.dTargetCoverage, 3);
    EXPECT_TRUE(first.bCompleted);
    ASSERT_TRUE(first.accuracy);
    EXPECT_EQ(*first.accuracy, s.Accuracy());
    EXPECT_EQ(ReadRunsFile(QFile::encodeName(m_path).toStdString()).rows, Runs().Rows());
    // A repaint or a look at the menu after the end adds nothing.
    m_driver.Dlg().Runs().OnRunViewChanged();
    EXPECT_EQ(Runs().Rows().size(), 1u);

    // Other parameters in the inputs: Run Again sets the row's own.
    m_driver.SetText("IDC_TARGET_COVERAGE", "7");
    m_driver.SetText("IDC_KEY_SIZE", "12");
    Runs().SelectRows({0});
    ASSERT_TRUE(Runs().findChild<QPushButton*>("RunAgainButton")->isEnabled());
    Runs().findChild<QPushButton*>("RunAgainButton")->click();
    ASSERT_TRUE(m_driver.WaitForState(STATE_FINISHED));
    ASSERT_EQ(Runs().Rows().size(), 2u) << Runs().Note().toStdString();
    EXPECT_EQ(Figures(Runs().Rows()[1]), Figures(first));
    EXPECT_TRUE(Runs().Note().isEmpty()) << Runs().Note().toStdString();
}

// An aborted run is a row too, marked as stopped, without an accuracy.
TEST_F(RunsWindowTest, AnAbortedRunIsARow)
{
    m_driver.SetText("IDC_TARGET_COVERAGE", "5000");
    m_driver.Load(SampleGenomePath());
    m_driver.Click();  // SEQ. GENOME
    m_driver.Click();  // ABORT, long before the target
    ASSERT_TRUE(m_driver.WaitForState(STATE_FINISHED));
    ASSERT_EQ(Runs().Rows().size(), 1u);
    const RunRow& row = Runs().Rows()[0];
    EXPECT_FALSE(row.bCompleted);
    EXPECT_EQ(row.stopped, "aborted");
    EXPECT_FALSE(row.accuracy);
    EXPECT_EQ(row.nReadsRead, m_driver.Dlg().Sequencer()->ReadsRead());
    EXPECT_LT(row.dCoverage, 5000);
}

// Run Again of a row whose genome is gone says so and starts nothing.
TEST_F(RunsWindowTest, RunAgainWithoutTheGenomeSaysSo)
{
    RunRow row;
    row.genomeFile = QDir(m_folder.path()).filePath("gone.fa").toStdString();
    row.dErrorRate = 0.3;
    Runs().AddRun(row);
    Runs().SelectRows({0});
    Runs().RunSelectedAgain();
    EXPECT_EQ(m_driver.Dlg().State(), STATE_NO_GENOME);
    EXPECT_TRUE(Runs().Note().contains("gone.fa' is not at hand")) << Runs().Note().toStdString();
}

// Deleting, clearing (only when confirmed) and saving the TSV: each change
// is in the file at once; the TSV is the table's.
TEST_F(RunsWindowTest, DeleteClearAndSave)
{
    for (int n = 1; n <= 4; ++n) {
        RunRow row;
        row.genomeFile = "/g/lambda_virus.fa";
        row.nSeed = n;
        row.histogram = {n, 1};
        Runs().AddRun(row);
    }
    ASSERT_EQ(Runs().Table()->rowCount(), 4);
    EXPECT_EQ(Runs().Table()->item(0, 0)->text(), "lambda_virus.fa");

    Runs().SelectRows({1, 3});
    Runs().DeleteSelected();
    ASSERT_EQ(Runs().Rows().size(), 2u);
    EXPECT_EQ(Runs().Rows()[0].nSeed, 1);
    EXPECT_EQ(Runs().Rows()[1].nSeed, 3);
    EXPECT_EQ(Runs().Table()->rowCount(), 2);
    EXPECT_EQ(ReadRunsFile(QFile::encodeName(m_path).toStdString()).rows, Runs().Rows());

    const QString tsvPath = m_folder.filePath("runs.tsv");
    Runs().SetSaveChooser([&](QWidget*, const QString&) { return std::optional<QString>(tsvPath); });
    Runs().SaveTsv();
    EXPECT_EQ(ReadText(tsvPath), RunsTsv(Runs().Rows()));

    QString asked;
    bool bAnswer = false;
    Runs().SetConfirm([&](QWidget*, const QString& question) {
        asked = question;
        return bAnswer;
    });
    Runs().Clear();
    EXPECT_EQ(asked, "Delete all 2 runs of the table?");
    EXPECT_EQ(Runs().Rows().size(), 2u);
    bAnswer = true;
    Runs().Clear();
    EXPECT_TRUE(Runs().Rows().empty());
    EXPECT_EQ(Runs().Table()->rowCount(), 0);
    EXPECT_TRUE(ReadRunsFile(QFile::encodeName(m_path).toStdString()).rows.empty());
}

// A table file with a damaged line: the other rows come up, and the window
// says which line was skipped.
TEST_F(RunsWindowTest, ADamagedFileKeepsItsGoodRowsWithANote)
{
    RunRow row;
    row.genomeFile = "a.fa";
    const std::string text = RunJsonLine(row) + "\n{\"seed\":\n" + RunJsonLine(row) + "\n";
    const QString path = m_folder.filePath("damaged.jsonl");
    std::ofstream(QFile::encodeName(path).toStdString()) << text;
    Runs().SetFilePath(path);
    EXPECT_EQ(Runs().Rows().size(), 2u);
    EXPECT_TRUE(Runs().Note().contains("line 2 skipped")) << Runs().Note().toStdString();
}

// A table of eight lines, three of them damaged and one with a hand-edited
// seed: a change keeps every line it could not read as it stands, and Run
// Again refuses the seed the runner would refuse instead of running another.
TEST_F(RunsWindowTest, ADamagedFileLosesNoLineThroughAChange)
{
    RunRow row;
    row.genomeFile = SampleGenomePath().toStdString();
    row.nGenomeLength = 48502;
    row.dErrorRate = 0.3;
    row.nKeySize = 10;
    row.dTargetCoverage = 1;
    row.nReadSize = 500;
    row.nSeed = 7;
    RunRow edited = row;
    edited.nSeed = -5;
    const std::string good = RunJsonLine(row);
    const std::vector<std::string> damaged{"{\"seed\":", "<html>", good.substr(0, 120)};
    const std::string text = good + "\n" + damaged[0] + "\n" + good + "\n" + damaged[1] + "\n" + RunJsonLine(edited) +
                             "\n" + good + "\n" + damaged[2] + "\n" + good + "\n";
    std::ofstream(QFile::encodeName(m_path).toStdString()) << text;
    Runs().SetFilePath(m_path);
    ASSERT_EQ(Runs().Rows().size(), 5u);
    EXPECT_TRUE(Runs().Note().contains("line 2 skipped")) << Runs().Note().toStdString();
    EXPECT_TRUE(Runs().Note().contains("the lines stay in the file as they are")) << Runs().Note().toStdString();

    // A change rewrites the file: the damaged lines are all still in it, in place.
    RunRow added = row;
    added.nSeed = 8;
    Runs().AddRun(added);
    EXPECT_EQ(ReadText(m_path), text + RunJsonLine(added) + "\n");
    Runs().SelectRows({0});
    Runs().DeleteSelected();
    const std::string after = ReadText(m_path);
    for (const std::string& line : damaged)
        EXPECT_NE(after.find(line + "\n"), std::string::npos) << line;
    EXPECT_EQ(ReadRunsFile(QFile::encodeName(m_path).toStdString()).rows.size(), 5u);

    // The row with seed -5 (now the second) is refused, nothing is loaded.
    ASSERT_EQ(Runs().Rows()[1].nSeed, -5);
    Runs().SelectRows({1});
    Runs().RunSelectedAgain();
    EXPECT_EQ(m_driver.Dlg().State(), STATE_NO_GENOME);
    EXPECT_EQ(Runs().Note().toStdString(),
              "Run 2 was not run again: seed -5 is outside the allowed range 0..4294967295");
}

// Compare wants two rows or more; the comparison window then shows one
// series per chosen row, and the expected curves only when asked.
TEST_F(RunsWindowTest, ComparesTheChosenRows)
{
    for (int n = 1; n <= 3; ++n) {
        RunRow row;
        row.genomeFile = "/g/lambda_virus.fa";
        row.nGenomeLength = 48502;
        row.dTargetCoverage = 5;
        row.dCoverage = 4 + n;
        row.nKeySize = 6 + 2 * n;
        row.histogram = {100 * n, 400, 900, 1500, 2000, 1800, 1200, 600, 300, 100, 50};
        row.mapDepths.assign(kMapSamples, n);
        Runs().AddRun(row);
    }
    QPushButton* pCompare = Runs().findChild<QPushButton*>("CompareRunsButton");
    Runs().SelectRows({1});
    EXPECT_FALSE(pCompare->isEnabled());
    Runs().SelectRows({0, 2});
    ASSERT_TRUE(pCompare->isEnabled());
    pCompare->click();
    CRunsCompareDlg* pDlg = Runs().Comparison();
    ASSERT_TRUE(pDlg);
    // The first paint fills the area's width (it once drew 95 pixels of a
    // 720-pixel window until something redrew it).
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pDlg));
    QWidget* pArea = pDlg->findChild<QScrollArea*>()->viewport();
    EXPECT_GT(pArea->width(), 600);
    EXPECT_EQ(pDlg->Picture().width(), pArea->width());
    const QImage shown = pArea->grab().toImage();
    EXPECT_EQ(FromQRgb(shown.pixel(shown.width() - 3, kComparisonChartHeight + kComparedLabelHeight + 5)),
              FromQRgb(pDlg->Picture().pixel(shown.width() - 3, kComparisonChartHeight + kComparedLabelHeight + 5)));
    ASSERT_EQ(pDlg->Comparison().runs.size(), 2u);
    EXPECT_EQ(pDlg->Comparison().runs[0].legend, "#1 key size 8");
    EXPECT_EQ(pDlg->Comparison().runs[1].legend, "#3 key size 12");
    const QImage without = pDlg->Picture();
    EXPECT_EQ(without.height(), kComparisonChartHeight + 2 * (kComparedLabelHeight + kComparedMapHeight));
    pDlg->ExpectedBox()->setChecked(true);
    EXPECT_NE(pDlg->Picture(), without);
}

namespace {

int CountPixels(const QImage& image, COLORREF color, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += FromQRgb(image.pixel(x, y)) == color ? 1 : 0;
    return n;
}

}  // namespace

// Several series on one chart: each line in its own colour across the plot,
// each legend line in its colour in the top-right corner, the later series
// over the earlier where they meet.
TEST(ComparisonChart, EachSeriesInItsColourWithItsLegend)
{
    const std::vector<COLORREF> colours{RGB(255, 255, 0), RGB(0, 200, 255), RGB(255, 110, 220)};
    std::vector<ComparisonSeries> series;
    for (size_t i = 0; i < colours.size(); ++i) {
        ComparisonSeries s;
        s.color = colours[i];
        s.legend = QString("#%1 key size %2").arg(i + 1).arg(8 + 2 * i).toStdString();
        // Peaks at different depths, so every line is seen somewhere.
        s.values.assign(11, 10.0);
        s.values[2 + 3 * i] = 100.0;
        series.push_back(s);
    }
    CImageTarget frame(500, 300);
    DrawComparisonChart(frame, 11, 10, 120, series);
    const QImage image = frame.LastImage();
    const QRect upperRight(300, 0, 200, 80);
    const QRect plot(60, 0, 440, 260);
    for (const COLORREF c : colours) {
        EXPECT_GT(CountPixels(image, c, plot), 100) << std::hex << c;
        EXPECT_GT(CountPixels(image, c, upperRight), 10) << std::hex << c;
    }
    // Without series, none of their colours (the yellow is also the main chart's line).
    DrawComparisonChart(frame, 11, 10, 120, {});
    for (const COLORREF c : colours)
        EXPECT_EQ(CountPixels(frame.LastImage(), c, QRect(0, 0, 500, 300)), 0) << std::hex << c;
}
