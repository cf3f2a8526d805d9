// The region window: the reads it shows, what a click on a base or a read
// tells, and its refusals.

#include "DialogDriver.h"
#include "GenomeMap.h"
#include "LookInside.h"
#include "ReadStory.h"
#include "Region.h"
#include "RegionDlg.h"
#include "RunState.h"
#include "Sequencer.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Shows \p text and waits for the replay that collects the run's placements.
bool ShowAndWait(CRegionDlg& dlg, const QString& text)
{
    return dlg.ShowRange(text) && WaitUntil([&] { return !dlg.IsCollecting(); }, 60000);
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
        params.nThreads = 1;
        std::string error;
        m_pSequencer = CSequencer::Create(params, error);
        ASSERT_TRUE(m_pSequencer) << error;
        const std::atomic<bool> bRunning{true};
        ASSERT_EQ(m_pSequencer->Run(bRunning), RunResult::Completed);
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
        std::pair<int, int> region;
    };
    const int nMid = b.m_nLeft + nColumns / 2;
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
