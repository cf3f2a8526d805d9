// The results menu: entries per run state, and each save driven through the
// real menu with the save dialog replaced by the test's path.

#include "DialogDriver.h"

#include "FrameControl.h"
#include "PanelTexts.h"
#include "ReadFiles.h"
#include "ResultsMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

const QStringList kPictureEntries{"Save Window Picture...", "Save Chart Picture...", "Save Map Picture...",
                                  "Copy Window Picture"};
const QStringList kTableEntries{"Save Depths (bedGraph)...", "Save Histogram (TSV)...", "Save Summary (JSON)...",
                                "Save Reads (FASTQ)...", "Save Placements (BAM)..."};
const QString kConsensusEntry = "Save Consensus (FASTA)...";

class ResultsMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("results-menu-test-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_pMenu = dlg.findChild<CResultsMenu*>("ResultsMenu");
        ASSERT_NE(m_pMenu, nullptr);
        // Shortcuts reach the active window only.
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        m_pMenu->SetSaveChooser([this](QWidget*, const CResultsMenu::SaveRequest& request) {
            m_requests.push_back(request);
            // What the panels showed when the entry was chosen.
            for (const char* pControl : {"IDC_CHART", "IDC_GENOME_MAP"})
                m_panelsAtChoice[pControl] = qobject_cast<const CFrameControl*>(dlg.Control(pControl))->LastImage();
            return m_nextPath;
        });
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A right-click on the chart panel, as a user makes it; the menu it opens.
    QMenu* OpenMenu()
    {
        QWidget* pChart = dlg.Control("IDC_CHART");
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), pChart->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(pChart, &event);
        return dlg.findChild<QMenu*>("ResultsContextMenu");
    }

    static QAction* Entry(QMenu* pMenu, const QString& text)
    {
        for (QAction* pAction : pMenu->actions())
            if (pAction->text() == text)
                return pAction;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }

    // Which entries the menu shows enabled, by text.
    std::map<QString, bool> EnabledEntries()
    {
        std::map<QString, bool> enabled;
        QMenu* pMenu = OpenMenu();
        if (!pMenu) {
            ADD_FAILURE() << "no menu";
            return enabled;
        }
        for (QAction* pAction : pMenu->actions())
            if (!pAction->isSeparator())
                enabled[pAction->text()] = pAction->isEnabled();
        pMenu->close();
        QTest::qWait(1);
        return enabled;
    }

    // Chooses \p text in the real menu with a click, the save dialog answering
    // \p path; waits for the write to end. True when it was saved.
    bool SaveThroughMenu(const QString& text, const fs::path& path)
    {
        m_nextPath = QString::fromStdString(path.string());
        QSignalSpy ended(m_pMenu, &CResultsMenu::SaveEnded);
        QMenu* pMenu = OpenMenu();
        if (!pMenu)
            return false;
        QAction* pAction = Entry(pMenu, text);
        if (!pAction)
            return false;
        QTest::mouseClick(pMenu, Qt::LeftButton, {}, pMenu->actionGeometry(pAction).center());
        if (!WaitUntil([&] { return !ended.isEmpty(); }, 60000))
            return false;
        return ended.first().at(1).toBool();
    }

    // Runs the sample to its end; returns once the window shows the end
    // (the entries are enabled with the Main Button's face).
    bool RunSampleToTheEnd()
    {
        driver.Load(SampleGenomePath());
        driver.Click();
        return driver.WaitForState(STATE_FINISHED) && WaitUntil([&] {
                   return std::all_of(m_pMenu->Actions().begin(), m_pMenu->Actions().end(),
                                      [](const QAction* pAction) { return pAction->isEnabled(); });
               });
    }

    static std::string Slurp(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream os;
        os << in.rdbuf();
        return os.str();
    }

    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    CResultsMenu* m_pMenu = nullptr;
    std::optional<QString> m_nextPath;
    std::vector<CResultsMenu::SaveRequest> m_requests;
    std::map<std::string, QImage> m_panelsAtChoice;
    fs::path m_dir;
};

void ExpectEnabled(const std::map<QString, bool>& enabled, const QStringList& entries, bool bEnabled)
{
    for (const QString& entry : entries) {
        ASSERT_TRUE(enabled.count(entry)) << entry.toStdString();
        EXPECT_EQ(enabled.at(entry), bEnabled) << entry.toStdString();
    }
}

// What the report module writes for the sequencer the window shows.
std::string ExpectedText(const CSequencerDlg& dlg, ResultFile kind)
{
    const RunView view = dlg.CurrentView();
    const RunSummary run{view.pSequencer, view.bSolved, view.dElapsed, DescribeGenomeFile(view.fileName.toStdString())};
    CTextOut out;
    WriteResult(out, kind, run);
    return out.Text();
}

}  // namespace

TEST_F(ResultsMenuTest, EntriesFollowTheRunState)
{
    // No genome, loaded: pictures only. (A target far out of reach: only
    // the abort ends the run below.)
    driver.SetText("IDC_TARGET_COVERAGE", "100000");
    for (int i = 0; i < 2; ++i) {
        const auto enabled = EnabledEntries();
        ExpectEnabled(enabled, kPictureEntries, true);
        ExpectEnabled(enabled, kTableEntries, false);
        ExpectEnabled(enabled, {kConsensusEntry}, false);
        if (i == 0)
            driver.Load(SampleGenomePath());
    }
    // Running: the tables would be torn.
    driver.Click();
    ASSERT_EQ(dlg.State(), STATE_RUNNING);
    auto enabled = EnabledEntries();
    ExpectEnabled(enabled, kPictureEntries, true);
    ExpectEnabled(enabled, kTableEntries, false);
    ExpectEnabled(enabled, {kConsensusEntry}, false);
    // Aborted: the tables of what was counted, no consensus.
    driver.Click();
    ASSERT_EQ(dlg.State(), STATE_FINISHED);
    enabled = EnabledEntries();
    ExpectEnabled(enabled, kTableEntries, true);
    ExpectEnabled(enabled, {kConsensusEntry}, false);
    // The shortcut of a disabled entry does nothing.
    m_nextPath = QString::fromStdString((m_dir / "c.fa").string());
    QTest::keyClick(&dlg, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m_requests.empty());
    // Reset: back to pictures only.
    driver.Click();
    ExpectEnabled(EnabledEntries(), kTableEntries, false);
}

TEST_F(ResultsMenuTest, CompletedRunSavesEveryKindThroughTheMenu)
{
    ASSERT_TRUE(RunSampleToTheEnd());
    ExpectEnabled(EnabledEntries(), kTableEntries + QStringList{kConsensusEntry}, true);

    const std::map<QString, std::pair<ResultFile, const char*>> tables{
        {kConsensusEntry, {ResultFile::Consensus, "c.fa"}},
        {"Save Depths (bedGraph)...", {ResultFile::Depths, "d.bedgraph"}},
        {"Save Histogram (TSV)...", {ResultFile::Histogram, "h.tsv"}},
        {"Save Summary (JSON)...", {ResultFile::Summary, "s.json"}},
    };
    for (const auto& [entry, file] : tables) {
        SCOPED_TRACE(entry.toStdString());
        ASSERT_TRUE(SaveThroughMenu(entry, m_dir / file.second));
        EXPECT_EQ(Slurp(m_dir / file.second), ExpectedText(dlg, file.first));
    }
    // The save dialog suggests a name from the genome, in the folder used last.
    EXPECT_EQ(m_requests.back().suggestedPath, QString::fromStdString((m_dir / "lambda_virus-summary.json").string()));

    // The chart and map pictures are the panels' own, pixel for pixel.
    for (const auto& [entry, control] : {std::pair{"Save Chart Picture...", "IDC_CHART"},
                                         std::pair{"Save Map Picture...", "IDC_GENOME_MAP"}}) {
        SCOPED_TRACE(entry);
        const fs::path path = m_dir / (std::string(control) + ".png");
        ASSERT_TRUE(SaveThroughMenu(entry, path));
        const QImage saved(QString::fromStdString(path.string()));
        const QImage panel = m_panelsAtChoice[control];
        EXPECT_TRUE(SameImage(saved.convertToFormat(QImage::Format_RGB32), panel.convertToFormat(QImage::Format_RGB32)));
    }
    ASSERT_TRUE(SaveThroughMenu("Save Window Picture...", m_dir / "window.png"));
    EXPECT_EQ(QImage(QString::fromStdString((m_dir / "window.png").string())).size(), dlg.grab().size());

    QApplication::clipboard()->clear();
    QMenu* pMenu = OpenMenu();
    ASSERT_NE(pMenu, nullptr);
    QTest::mouseClick(pMenu, Qt::LeftButton, {}, pMenu->actionGeometry(Entry(pMenu, "Copy Window Picture")).center());
    EXPECT_EQ(QApplication::clipboard()->image().size(), dlg.grab().size());
    EXPECT_TRUE(driver.MessageBoxTexts().isEmpty()) << driver.MessageBoxTexts().join("; ").toStdString();
}

// The reads and placements as the runner writes them: the FASTQ text the
// report module gives, the BAM with its index beside it, no temporary file.
TEST_F(ResultsMenuTest, EndedRunSavesReadsAndPlacements)
{
    ASSERT_TRUE(RunSampleToTheEnd());
    ASSERT_TRUE(SaveThroughMenu("Save Reads (FASTQ)...", m_dir / "r.fq"));
    const RunView view = dlg.CurrentView();
    const RunSummary run{view.pSequencer, view.bSolved, view.dElapsed, DescribeGenomeFile(view.fileName.toStdString())};
    std::string expected;
    WriteReadsFastq(run, [&expected](std::string_view text) { expected += text; });
    EXPECT_EQ(Slurp(m_dir / "r.fq"), expected);
    EXPECT_EQ(QFileInfo(m_requests.back().suggestedPath).fileName(), "lambda_virus-reads.fq.gz");

    ASSERT_TRUE(SaveThroughMenu("Save Placements (BAM)...", m_dir / "p.bam"));
    EXPECT_EQ(Slurp(m_dir / "p.bam").substr(0, 2), "\x1f\x8b") << "BGZF, gzip's framing";
    EXPECT_GT(fs::file_size(m_dir / "p.bam.bai"), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 3) << "no temporary file left";
    EXPECT_TRUE(driver.MessageBoxTexts().isEmpty()) << driver.MessageBoxTexts().join("; ").toStdString();
}

TEST_F(ResultsMenuTest, FailedSaveSaysWhyAndKeepsTheOldFile)
{
    ASSERT_TRUE(RunSampleToTheEnd());
    EXPECT_FALSE(SaveThroughMenu("Save Histogram (TSV)...", m_dir / "none" / "h.tsv"));
    ASSERT_TRUE(WaitUntil([&] { return !driver.MessageBoxTexts().isEmpty(); }, 10000));
    EXPECT_EQ(driver.MessageBoxTexts().first().toStdString(),
              "The file was not saved: cannot write '" + (m_dir / "none" / "h.tsv").string() +
                  "': No such file or directory");
    // A cancelled save dialog writes nothing.
    std::ofstream(m_dir / "old.tsv") << "old\n";
    m_nextPath.reset();
    QTest::keyClick(&dlg, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(m_pMenu->IsWriting());
    EXPECT_EQ(Slurp(m_dir / "old.tsv"), "old\n");
}

// Shift+F10 opens the menu at the control with the focus, its first entry
// chosen; the arrows and Enter save from it, no mouse needed.
TEST_F(ResultsMenuTest, ShiftF10OpensTheMenuForTheKeyboard)
{
    ASSERT_TRUE(RunSampleToTheEnd());
    QTest::keyClick(&dlg, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* pMenu = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        pMenu = dlg.findChild<QMenu*>("ResultsContextMenu");
        return pMenu && pMenu->isVisible();
    }, 10000));
    ASSERT_TRUE(pMenu->activeAction());
    EXPECT_EQ(pMenu->activeAction()->text(), kPictureEntries.front());
    // Down to "Save Depths (bedGraph)..." (past the separator) and Enter.
    m_nextPath = QString::fromStdString((m_dir / "keys.bedgraph").string());
    QSignalSpy ended(m_pMenu, &CResultsMenu::SaveEnded);
    QAction* pDepths = Entry(pMenu, "Save Depths (bedGraph)...");
    ASSERT_TRUE(pDepths);
    for (int i = 0; i < 10 && pMenu->activeAction() != pDepths; ++i)
        QTest::keyClick(pMenu, Qt::Key_Down);
    ASSERT_EQ(pMenu->activeAction(), pDepths);
    QTest::keyClick(pMenu, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !ended.isEmpty(); }, 60000));
    EXPECT_TRUE(ended.first().at(1).toBool());
    EXPECT_EQ(Slurp(m_dir / "keys.bedgraph"), ExpectedText(dlg, ResultFile::Depths));
}

// RESET waits for a write in progress: the bedGraph goes to a named pipe that
// is read only once the reset's click has come, and still arrives whole.
TEST_F(ResultsMenuTest, ResetWaitsForTheWriteInProgress)
{
    ASSERT_TRUE(RunSampleToTheEnd());
    const std::string expected = ExpectedText(dlg, ResultFile::Depths);
    const fs::path fifo = m_dir / "depth.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    m_nextPath = QString::fromStdString(fifo.string());
    QTest::keyClick(&dlg, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);  // Save Depths, by its shortcut
    ASSERT_EQ(m_requests.size(), 1u);
    ASSERT_TRUE(m_pMenu->IsWriting());

    std::string received;
    std::thread reader;
    bool bSequencerKeptWhileWriting = false;
    QTimer::singleShot(100, [&] {
        // Inside the reset's wait: the run is still there for the writer.
        bSequencerKeptWhileWriting = dlg.Sequencer() != nullptr && m_pMenu->IsWriting();
        reader = std::thread([&] { received = Slurp(fifo); });
    });
    driver.Click();  // RESET
    if (reader.joinable())
        reader.join();
    EXPECT_TRUE(bSequencerKeptWhileWriting);
    EXPECT_EQ(dlg.State(), STATE_NO_GENOME);
    EXPECT_EQ(received, expected);
}

// How a close is asked for.
enum class CloseWay
{
    Call,      // close(), as a program does
    Escape,    // the Escape key
    CloseBox,  // the window system's close request, as the title bar's box sends it
};

void AskToClose(CSequencerDlg& dlg, CloseWay way)
{
    switch (way) {
    case CloseWay::Call:
        dlg.close();
        break;
    case CloseWay::Escape:
        QTest::keyClick(dlg.Control("IDC_MAIN_BUTTON"), Qt::Key_Escape);
        break;
    case CloseWay::CloseBox: {
        // What the platform hands the window when its close box is pressed.
        QCloseEvent event;
        QCoreApplication::sendEvent(dlg.windowHandle(), &event);
        break;
    }
    }
}

struct SecondCloseCase
{
    const char* name;
    CloseWay first;
    CloseWay second;
};

class SecondCloseTest : public ResultsMenuTest, public ::testing::WithParamInterface<SecondCloseCase>
{
};

// Closing during a save says the save is being finished, with the Main
// Button disabled; asking again stops it, without a message that it failed,
// and the window ends only then (a close box pressed twice once let the
// window vanish while the save went on unseen).
// The reads go to a named pipe, so the save is still going on when the
// second close comes; only then is the pipe read.
TEST_P(SecondCloseTest, StopsTheSaveInProgress)
{
    const SecondCloseCase& c = GetParam();
    ASSERT_TRUE(RunSampleToTheEnd());
    const fs::path fifo = m_dir / "reads.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    m_nextPath = QString::fromStdString(fifo.string());
    QTest::keyClick(&dlg, Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);  // Save Reads, by its shortcut
    ASSERT_TRUE(m_pMenu->IsWriting());

    std::string first, second;
    bool bButtonEnabled = true;
    bool bShownDuringTheWait = false;
    std::thread reader;
    std::string received;
    QTimer::singleShot(100, [&] {
        // Inside the first close's wait.
        first = dlg.CurrentView().pSaveWait ? dlg.CurrentView().pSaveWait : "";
        bButtonEnabled = dlg.Control("IDC_MAIN_BUTTON")->isEnabled();
        AskToClose(dlg, c.second);
        second = dlg.CurrentView().pSaveWait ? dlg.CurrentView().pSaveWait : "";
        // The window stays on show, its platform window too, until the save has stopped.
        bShownDuringTheWait = dlg.isVisible() && dlg.windowHandle() && dlg.windowHandle()->isVisible();
        reader = std::thread([&] { received = Slurp(fifo); });
    });
    AskToClose(dlg, c.first);
    if (reader.joinable())
        reader.join();
    EXPECT_EQ(first, kFinishingSave);
    EXPECT_FALSE(bButtonEnabled);
    EXPECT_EQ(second, kStoppingSave);
    EXPECT_TRUE(bShownDuringTheWait);
    // The quit question asked once, and it told of the save.
    EXPECT_EQ(driver.QuitQuestionTexts(),
              QStringList{"Quit and discard this run? The file being saved is finished first; close again to stop "
                          "it and keep no part of it."});
    EXPECT_FALSE(m_pMenu->IsWriting());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(driver.MessageBoxTexts().isEmpty()) << driver.MessageBoxTexts().join("; ").toStdString();
    // Stopped early: far less than the run's reads.
    const std::string all = [&] {
        const RunView view = dlg.CurrentView();
        const RunSummary run{view.pSequencer, view.bSolved, view.dElapsed,
                             DescribeGenomeFile(view.fileName.toStdString())};
        std::string text;
        WriteReadsFastq(run, [&text](std::string_view piece) { text += piece; });
        return text;
    }();
    EXPECT_LT(received.size(), all.size());
}

INSTANTIATE_TEST_SUITE_P(Ways, SecondCloseTest,
                         ::testing::Values(SecondCloseCase{"CallThenEscape", CloseWay::Call, CloseWay::Escape},
                                           SecondCloseCase{"CloseBoxTwice", CloseWay::CloseBox, CloseWay::CloseBox},
                                           SecondCloseCase{"EscapeThenCloseBox", CloseWay::Escape,
                                                           CloseWay::CloseBox}),
                         [](const auto& info) { return std::string(info.param.name); });

// A legal name of 254 bytes saves: the temporary name beside it stays within
// the system's limit, and nothing but the file is left in the folder.
TEST_F(ResultsMenuTest, LongestFileNamesSave)
{
    ASSERT_TRUE(RunSampleToTheEnd());
    const std::string name = std::string(254 - std::string(".json").size(), 'n') + ".json";
    ASSERT_TRUE(SaveThroughMenu("Save Summary (JSON)...", m_dir / name))
        << driver.MessageBoxTexts().join("; ").toStdString();
    EXPECT_EQ(Slurp(m_dir / name), ExpectedText(dlg, ResultFile::Summary));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{name});
}

// An aborted run's summary says why it stopped, beside the runner's reasons.
TEST_F(ResultsMenuTest, AbortedRunSummarySaysAborted)
{
    driver.SetText("IDC_TARGET_COVERAGE", "100000");
    driver.Load(SampleGenomePath());
    driver.Click();
    ASSERT_TRUE(WaitUntil([&] { return dlg.Sequencer()->ReadsRead() > 0; }));
    driver.Click();  // ABORT
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    ASSERT_TRUE(SaveThroughMenu("Save Summary (JSON)...", m_dir / "s.json"));
    const std::string summary = Slurp(m_dir / "s.json");
    EXPECT_NE(summary.find("\"completed\":false"), std::string::npos) << summary;
    EXPECT_NE(summary.find("\"stopped\":\"aborted\""), std::string::npos) << summary;
}

// A picture saved under a JPEG name is a JPEG; under any other, a PNG.
TEST_F(ResultsMenuTest, PictureFormatFollowsTheName)
{
    const std::pair<const char*, std::string> cases[] = {
        {"w.jpg", "\xFF\xD8\xFF"}, {"w.JPEG", "\xFF\xD8\xFF"}, {"w.png", "\x89PNG"}, {"w.pic", "\x89PNG"}};
    for (const auto& [name, magic] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(SaveThroughMenu("Save Window Picture...", m_dir / name))
            << driver.MessageBoxTexts().join("; ").toStdString();
        EXPECT_EQ(Slurp(m_dir / name).substr(0, magic.size()), magic);
    }
}

// A name chosen in the save dialog without an ending of its filters gets the
// selected filter's first ending: "BAM (*.bam)" and a bare name write BAM.
TEST(SaveDialogName, GetsTheSelectedFiltersEnding)
{
    const QString placements = "BAM (*.bam);;SAM (*.sam);;All Files (*)";
    const QString reads = "FASTQ (*.fq.gz *.fastq.gz *.fq *.fastq);;All Files (*)";
    struct Case
    {
        QString path, selected, filters, want;
    };
    for (const Case& c : {
             Case{"/d/run", "BAM (*.bam)", placements, "/d/run.bam"},
             Case{"/d/run", "SAM (*.sam)", placements, "/d/run.sam"},
             Case{"/d/run.BAM", "BAM (*.bam)", placements, "/d/run.BAM"},
             Case{"/d/run.sam", "BAM (*.bam)", placements, "/d/run.sam"},
             Case{"/d/run.v2", "BAM (*.bam)", placements, "/d/run.v2.bam"},
             Case{"/d/run", "All Files (*)", placements, "/d/run"},
             Case{"/d/.bam", "BAM (*.bam)", placements, "/d/.bam.bam"},
             Case{"/d.x/run", "FASTQ (*.fq.gz *.fastq.gz *.fq *.fastq)", reads, "/d.x/run.fq.gz"},
             Case{"/d/run.fastq", "FASTQ (*.fq.gz *.fastq.gz *.fq *.fastq)", reads, "/d/run.fastq"},
         }) {
        EXPECT_EQ(PathWithFilterEnding(c.path, c.selected, c.filters), c.want) << c.path.toStdString() << " "
                                                                               << c.selected.toStdString();
    }
}
