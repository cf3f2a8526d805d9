// The region window: the reads it shows, what a click on a base or a read
// tells, and its refusals.

#include "DialogDriver.h"
#include "GenomeMap.h"
#include "LookInside.h"
#include "Places.h"
#include "GenomeRecordsText.h"
#include "ReadStory.h"
#include "Region.h"
#include "RegionDlg.h"
#include "RunState.h"
#include "Sequencer.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>

namespace {

// Shows \p text and waits for the replay that collects the run's placements.
bool ShowAndWait(CRegionDlg& dlg, const QString& text)
{
    return dlg.ShowRange(text) && WaitUntil([&] { return !dlg.IsCollecting(); }, 60000);
}

// A completed run with \p params on one thread; null (a test failure) when it
// cannot be made or does not complete.
std::unique_ptr<CSequencer> CompletedRun(SequencerParams params)
{
    params.nThreads = 1;
    std::string error;
    std::unique_ptr<CSequencer> pSequencer = CSequencer::Create(params, error);
    const std::atomic<bool> bRunning{true};
    if (!pSequencer || pSequencer->Run(bRunning) != RunResult::Completed) {
        ADD_FAILURE() << "no completed run: " << error;
        return nullptr;
    }
    return pSequencer;
}

class RegionWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        SequencerParams params;
        params.path = SEQ_DATA_DIR "/lambda_virus.fa";
        params.seed = 11;
        params.nTargetCoverage = 3;
        m_pSequencer = CompletedRun(params);
        ASSERT_TRUE(m_pSequencer);
        m_pDlg = std::make_unique<CRegionDlg>([this] { return RunDetailsSource{m_pSequencer.get(), m_nState}; });
    }

    std::unique_ptr<CSequencer> m_pSequencer;
    int m_nState = STATE_FINISHED;
    std::unique_ptr<CRegionDlg> m_pDlg;
};

}  // namespace

TEST_F(RegionWindow, ShowsTheRegionsReadsAndSaysWhyABaseIsWhatItIs)
{
    ASSERT_TRUE(ShowAndWait(*m_pDlg, QStringLiteral("1001-3000")));
    const RegionPictureData& data = m_pDlg->Picture().Data();
    EXPECT_EQ(data.nFrom, 1000);
    EXPECT_EQ(data.nTo, 3000);
    const RegionView region = ViewRegion(*m_pSequencer, CRunPlacements(*m_pSequencer), 1000, 3000);
    ASSERT_EQ(data.reads.size(), region.reads.size());
    ASSERT_FALSE(data.reads.empty());
    EXPECT_NE(m_pDlg->Message().indexOf(QStringLiteral("%1 reads placed here").arg(region.reads.size())), -1)
        << m_pDlg->Message().toStdString();

    // A base: its letters, the rule on its counts.
    const int q = 1500;
    m_pDlg->OnClicked({RegionPictureHit::Base, q, -1});
    const BaseWhy why = ExplainBase(*m_pSequencer, q);
    EXPECT_TRUE(m_pDlg->Message().startsWith(QStringLiteral("Position 1501: genome %1").arg(QChar(why.cGenome))))
        << m_pDlg->Message().toStdString();
    EXPECT_NE(m_pDlg->Message().indexOf(QString::fromStdString(why.Rule())), -1);

    // A read: its story, in a window of its own.
    const size_t nIndex = data.reads.size() / 2;
    m_pDlg->OnClicked({RegionPictureHit::Read, data.reads[nIndex].nStart, static_cast<int>(nIndex)});
    ASSERT_TRUE(m_pDlg->StoryWindow());
    EXPECT_TRUE(m_pDlg->StoryWindow()->isVisible());
    ReadStory story;
    std::string error;
    ASSERT_TRUE(TellReadStory(*m_pSequencer, region.reads[nIndex].nRead, story, error)) << error;
    EXPECT_EQ(m_pDlg->StoryWindow()->windowTitle(), QStringLiteral("The Story of Read %1").arg(story.nRead + 1));
    const auto* pText = m_pDlg->StoryWindow()->findChild<QPlainTextEdit*>();
    ASSERT_TRUE(pText);
    EXPECT_EQ(pText->toPlainText(), QString::fromStdString(ReadStoryText(story)));
    EXPECT_GE(story.nStrandPlaced, 0) << "a read shown in a region was placed";
}

TEST_F(RegionWindow, RefusesARangeOrARunItCannotShow)
{
    struct Case
    {
        const char* pText;
        int nState;
        const char* pMessagePart;
    };
    for (const Case& c : {Case{"10-48503", STATE_FINISHED, "is not within the genome's positions 1-48502"},
                          Case{"one-two", STATE_FINISHED, "a region is FROM-TO"},
                          Case{"1-100", STATE_RUNNING, "once it has ended or is stopped"}}) {
        SCOPED_TRACE(c.pText);
        m_nState = c.nState;
        EXPECT_FALSE(m_pDlg->ShowRange(QString::fromLatin1(c.pText)));
        EXPECT_NE(m_pDlg->Message().indexOf(QLatin1String(c.pMessagePart)), -1) << m_pDlg->Message().toStdString();
    }
}

// The replay that collects a run's placements runs off the GUI thread: the
// window answers meanwhile, shows the replay's share, and Stop or Escape
// ends it leaving nothing shown; shown again, the region comes.
TEST_F(RegionWindow, CollectsThePlacementsOffTheGuiThread)
{
    ASSERT_TRUE(m_pDlg->ShowRange(QStringLiteral("1001-3000")));
    EXPECT_TRUE(m_pDlg->IsCollecting());
    EXPECT_TRUE(m_pDlg->Picture().Data().reads.empty()) << "shown before the replay was done";
    EXPECT_TRUE(m_pDlg->Message().startsWith(QStringLiteral("Replaying the run"))) << m_pDlg->Message().toStdString();
    auto* pStop = m_pDlg->findChild<QPushButton*>(QStringLiteral("IDC_REGION_STOP"));
    ASSERT_TRUE(pStop);
    pStop->click();
    EXPECT_FALSE(m_pDlg->IsCollecting());
    QTest::qWait(50);  // a posted end of the stopped replay shows nothing
    EXPECT_TRUE(m_pDlg->Picture().Data().reads.empty());
    EXPECT_TRUE(m_pDlg->Message().startsWith(QStringLiteral("Stopped"))) << m_pDlg->Message().toStdString();

    // Escape stops it too, and leaves the window open.
    m_pDlg->show();
    ASSERT_TRUE(m_pDlg->ShowRange(QStringLiteral("1001-3000")));
    QTest::keyClick(m_pDlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_pDlg->IsCollecting());
    EXPECT_TRUE(m_pDlg->isVisible());

    ASSERT_TRUE(ShowAndWait(*m_pDlg, QStringLiteral("1001-3000")));
    EXPECT_FALSE(m_pDlg->Picture().Data().reads.empty());
    // Collected once: another region shows at once.
    ASSERT_TRUE(m_pDlg->ShowRange(QStringLiteral("5001-6000")));
    EXPECT_FALSE(m_pDlg->IsCollecting());
    EXPECT_EQ(m_pDlg->Picture().Data().nFrom, 5000);
}

// The picture from the keyboard: the arrows move a cursor, Enter explains
// the base under it or, on a row of reads, opens that read's story; + and -
// zoom about it.
TEST_F(RegionWindow, KeyboardExplainsABaseAndOpensAReadsStory)
{
    m_pDlg->show();
    ASSERT_TRUE(ShowAndWait(*m_pDlg, QStringLiteral("1001-3000")));
    CRegionPictureWidget& picture = m_pDlg->Picture();
    picture.setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&picture, Qt::Key_Right);
    QTest::keyClick(&picture, Qt::Key_Return);
    EXPECT_TRUE(m_pDlg->Message().startsWith(QStringLiteral("Position 1004: genome "))) << m_pDlg->Message().toStdString();

    const double dBefore = picture.Viewport().dPixelsPerBase;
    QTest::keyClick(&picture, Qt::Key_Plus);
    EXPECT_GT(picture.Viewport().dPixelsPerBase, dBefore);
    QTest::keyClick(&picture, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(picture.Viewport().dPixelsPerBase, dBefore);

    // The first read of row 0 that starts in the region: the cursor to its
    // start, down to its row, Enter.
    const RegionPictureData& data = picture.Data();
    int nIndex = -1;
    for (size_t i = 0; i < data.reads.size(); ++i)
        if (data.reads[i].nRow == 0 && data.reads[i].nStart >= data.nFrom &&
            (nIndex < 0 || data.reads[i].nStart < data.reads[static_cast<size_t>(nIndex)].nStart))
            nIndex = static_cast<int>(i);
    ASSERT_GE(nIndex, 0);
    QTest::keyClick(&picture, Qt::Key_Home);
    for (int q = data.nFrom; q < data.reads[static_cast<size_t>(nIndex)].nStart; ++q)
        QTest::keyClick(&picture, Qt::Key_Right);
    QTest::keyClick(&picture, Qt::Key_Down);
    QTest::keyClick(&picture, Qt::Key_Return);
    ASSERT_TRUE(m_pDlg->StoryWindow());
    EXPECT_TRUE(m_pDlg->StoryWindow()->isVisible());
    const RegionView region = ViewRegion(*m_pSequencer, CRunPlacements(*m_pSequencer), 1000, 3000);
    EXPECT_EQ(m_pDlg->StoryWindow()->windowTitle(),
              QStringLiteral("The Story of Read %1").arg(region.reads[static_cast<size_t>(nIndex)].nRead + 1));
}

// A range written backwards is the same stretch; one base is shown at the
// closest zoom instead of stretched across the window.
TEST_F(RegionWindow, BackwardsAndOneBaseRanges)
{
    m_pDlg->resize(900, 560);
    ASSERT_TRUE(ShowAndWait(*m_pDlg, QStringLiteral("3000-1001")));
    EXPECT_EQ(m_pDlg->Picture().Data().nFrom, 1000);
    EXPECT_EQ(m_pDlg->Picture().Data().nTo, 3000);
    ASSERT_TRUE(ShowAndWait(*m_pDlg, QStringLiteral("5-5")));
    EXPECT_EQ(m_pDlg->Picture().Data().nTo - m_pDlg->Picture().Data().nFrom, 1);
    EXPECT_LE(m_pDlg->Picture().Viewport().dPixelsPerBase, 16.0);
    // The wheel cannot stretch it either.
    m_pDlg->Picture().Zoom(0.5, 300);
    EXPECT_LE(m_pDlg->Picture().Viewport().dPixelsPerBase, 16.0);
    m_pDlg->Picture().Zoom(4.0, 300);
    EXPECT_LE(m_pDlg->Picture().Viewport().dPixelsPerBase, 16.0);
}

// After RESET and a new run, the region window shows the new run: its
// picture is dropped at the reset, and F4 shows the stretch left last from
// the run now on show.
TEST(RegionAfterReset, ShowsTheRunOnShow)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();
    auto* pLookInside = dlg.findChild<CLookInside*>(QStringLiteral("LookInside"));
    ASSERT_TRUE(pLookInside);
    driver.SetText("IDC_TARGET_COVERAGE", "1");
    driver.Load(SampleGenomePath());
    driver.Click();
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    pLookInside->RegionAction()->trigger();
    CRegionDlg* pRegion = pLookInside->Region();
    ASSERT_TRUE(pRegion);
    ASSERT_TRUE(ShowAndWait(*pRegion, QStringLiteral("1001-3000")));
    const size_t nFirstReads = pRegion->Picture().Data().reads.size();

    driver.Click();  // RESET
    ASSERT_TRUE(driver.WaitForState(STATE_NO_GENOME));
    EXPECT_TRUE(pRegion->Picture().Data().reads.empty());
    EXPECT_TRUE(pRegion->Picture().Data().genome.empty());
    EXPECT_NE(pRegion->Message().indexOf(QStringLiteral("The run on show has changed")), -1)
        << pRegion->Message().toStdString();

    driver.SetText("IDC_TARGET_COVERAGE", "8");
    driver.Load(SampleGenomePath());
    driver.Click();
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    pLookInside->RegionAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !pRegion->IsCollecting(); }, 60000));
    const RegionPictureData& data = pRegion->Picture().Data();
    EXPECT_EQ(data.nFrom, 1000);
    EXPECT_EQ(data.nTo, 3000);
    const RegionView region = ViewRegion(*dlg.Sequencer(), CRunPlacements(*dlg.Sequencer()), 1000, 3000);
    EXPECT_EQ(data.reads.size(), region.reads.size());
    EXPECT_GT(data.reads.size(), nFirstReads) << "coverage 8 puts more reads there than coverage 1";
}

namespace {

// The window over a run on a genome file of three records with N runs.
class RegionWindowOnRecords : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SequencerParams params;
        params.path = m_dir.filePath(QStringLiteral("three.fa")).toStdString();
        std::ofstream(params.path) << FastaText(ThreeRecords());
        params.seed = 9;
        params.nReadSize = 100;
        params.nTargetCoverage = 4;
        m_pSequencer = CompletedRun(params);
        ASSERT_TRUE(m_pSequencer);
        m_pDlg = std::make_unique<CRegionDlg>([this] { return RunDetailsSource{m_pSequencer.get(), STATE_FINISHED}; });
        m_pDlg->show();
        m_pRange = m_pDlg->findChild<QLineEdit*>(QStringLiteral("IDC_REGION_RANGE"));
        ASSERT_TRUE(m_pRange);
    }

    // Types \p text into the range box as a person does, and Enter.
    void Type(const char* pText)
    {
        m_pRange->selectAll();
        QTest::keyClick(m_pRange, Qt::Key_Backspace);
        QTest::keyClicks(m_pRange, QString::fromLatin1(pText));
        QTest::keyClick(m_pRange, Qt::Key_Return);
        // The first region shown of the run waits for the replay collecting its placements.
        ASSERT_TRUE(WaitUntil([&] { return !m_pDlg->IsCollecting(); }, 60000));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CSequencer> m_pSequencer;
    std::unique_ptr<CRegionDlg> m_pDlg;
    QLineEdit* m_pRange = nullptr;
};

}  // namespace

// On a genome of several records the range box takes RECORD:FROM-TO as the
// file counts its letters, and the window names places so: the box, the
// ruler, a base's explanation; a stretch from the map stays in one record.
TEST_F(RegionWindowOnRecords, TakesAndShowsPlacesAsTheFileNamesThem)
{
    const CGenomePlaces places(*m_pSequencer);
    const int nChrB = static_cast<int>(places.Records()[1].nStart);

    Type("1-100");
    EXPECT_NE(m_pDlg->Message().indexOf(QStringLiteral("name one, as chrA:1-100")), -1)
        << m_pDlg->Message().toStdString();
    EXPECT_EQ(m_pRange->placeholderText(), QStringLiteral("record:from-to, such as chrA:1000-3000"));
    Type("chrQ:1-100");
    EXPECT_NE(m_pDlg->Message().indexOf(QStringLiteral("no record 'chrQ': its records are chrA, chrB, chrC")), -1)
        << m_pDlg->Message().toStdString();

    // Written the other way round, it is the same stretch.
    Type("chrB:400-1");
    EXPECT_EQ(m_pDlg->RangeText(), QStringLiteral("chrB:1-400"));
    Type("chrB:1-400");
    EXPECT_EQ(m_pDlg->RangeText(), QStringLiteral("chrB:1-400"));
    const RegionPictureData& data = m_pDlg->Picture().Data();
    EXPECT_EQ(data.record, "chrB");
    // chrB's letter 301 (an R) is dropped: its 400 letters are 399 bases.
    EXPECT_EQ(std::make_pair(data.nFrom, data.nTo), std::make_pair(nChrB, nChrB + 399));
    ASSERT_EQ(data.places.size(), 399u);
    EXPECT_EQ(data.places.front(), 1);
    EXPECT_EQ(data.places[300], 302);
    RegionPlace place;
    std::string error;
    ASSERT_TRUE(ParseRegionText("chrB:1-400", places, place, error)) << error;
    const RegionView region = ViewRegion(*m_pSequencer, CRunPlacements(*m_pSequencer), places, place);
    ASSERT_EQ(data.reads.size(), region.reads.size());
    EXPECT_TRUE(std::any_of(region.reads.begin(), region.reads.end(),
                            [&](const RegionRead& read) { return read.nStart < nChrB; }))
        << "reads running in from chrA are shown";
    EXPECT_TRUE(m_pDlg->Message().startsWith(QStringLiteral("%1 reads placed here").arg(region.reads.size())))
        << m_pDlg->Message().toStdString();

    m_pDlg->OnClicked({RegionPictureHit::Base, nChrB + 300, -1});
    EXPECT_TRUE(m_pDlg->Message().startsWith(QStringLiteral("Position chrB:302: genome "))) << m_pDlg->Message().toStdString();

    Type("chrA:611-630");
    EXPECT_EQ(m_pDlg->RangeText(), QStringLiteral("chrA:611-630"));
    EXPECT_NE(m_pDlg->Message().indexOf(QStringLiteral("dropped every letter")), -1) << m_pDlg->Message().toStdString();

    // From the map: the record holding the stretch's middle, the stretch
    // widened within it to a screen of reads (here each record whole).
    struct Picked
    {
        int nFrom, nTo;
        const char* pShown;
        int nRunFrom, nRunTo;
    };
    for (const Picked& c : {Picked{900, 1010, "chrA:1-1040", 0, nChrB}, Picked{950, 1100, "chrB:1-1011", nChrB, 2000},
                            Picked{2790, 2791, "chrC:21-820", 2000, 2800}}) {
        SCOPED_TRACE(c.pShown);
        ASSERT_TRUE(m_pDlg->ShowRegion(c.nFrom, c.nTo));
        EXPECT_EQ(m_pDlg->RangeText(), QString::fromLatin1(c.pShown));
        EXPECT_EQ(std::make_pair(m_pDlg->Picture().Data().nFrom, m_pDlg->Picture().Data().nTo),
                  std::make_pair(c.nRunFrom, c.nRunTo));
    }
}

// A click on the genome map opens 2,000 bases about the position under it,
// within the genome; a drag, the stretch dragged over, whichever way.
TEST(RegionFromTheMap, ClickAndDragGiveTheirStretch)
{
    const GenomeMapBounds b = ComputeGenomeMapBounds(600, 40);
    const int nColumns = b.m_nRight - b.m_nLeft;
    const int nLength = 48502;
    const auto position = [&](int x) { return GenomeMapPosition(x - b.m_nLeft, nColumns, nLength); };
    struct Case
    {
        int nX1, nX2, nLength;
        // First base counted from 0, and one past the last.
        std::pair<int, int> region;
    };
    const int nMid = b.m_nLeft + nColumns / 2;
    // A click near an end moves the 2,000 bases inward instead of cutting them: right of the map
    // gives 46502 to 48502. A drag adds 1 to its right end so that the base under it is included,
    // and a genome of 1500 bases is shown whole.
    for (const Case& c : std::initializer_list<Case>{
             {nMid, nMid, nLength, {position(nMid) - 1000, position(nMid) + 1000}},
             {b.m_nLeft, b.m_nLeft, nLength, {0, 2000}},
             {0, 0, nLength, {0, 2000}},
             {b.m_nRight + 5, b.m_nRight + 5, nLength, {nLength - 2000, nLength}},
             {b.m_nLeft + 10, b.m_nLeft + 200, nLength, {position(b.m_nLeft + 10), position(b.m_nLeft + 200) + 1}},
             {b.m_nLeft + 200, b.m_nLeft + 10, nLength, {position(b.m_nLeft + 10), position(b.m_nLeft + 200) + 1}},
             {nMid, nMid, 1500, {0, 1500}},
         }) {
        SCOPED_TRACE(std::to_string(c.nX1) + " to " + std::to_string(c.nX2) + " over " + std::to_string(c.nLength));
        const std::pair<int, int> region = CLookInside::MapRegion(c.nX1, c.nX2, 600, 40, c.nLength);
        EXPECT_EQ(region, c.region);
    }
}
