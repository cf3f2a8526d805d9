// The coverage chart and the genome map in the real window, state by state.

#include "DialogDriver.h"

#include "CoverageChart.h"
#include "FrameControl.h"
#include "GenomeMap.h"
#include "ImageTarget.h"
#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QSize ClientSize(CDialogDriver& driver, const char* control)
{
    return qobject_cast<const CFrameControl*>(driver.Dlg().Control(control))->GetClientSize();
}

QImage ExpectedEmptyChart(CDialogDriver& driver)
{
    CImageTarget target(ClientSize(driver, "IDC_CHART"));
    DrawEmptyCoverageChart(target);
    return target.Shown();
}

QImage ExpectedChart(CDialogDriver& driver, double dTarget, std::vector<int> bins)
{
    CImageTarget target(ClientSize(driver, "IDC_CHART"));
    DrawCoverageChart(target, dTarget, [&bins](int* pOut, int n) {
        for (int i = 0; i < n; ++i)
            pOut[i] = i < static_cast<int>(bins.size()) ? bins[static_cast<std::size_t>(i)] : 0;
        return static_cast<int>(bins.size());
    });
    return target.Shown();
}

QImage ExpectedMap(CDialogDriver& driver, const std::vector<int>* pDepths, double dTarget)
{
    CImageTarget target(ClientSize(driver, "IDC_GENOME_MAP"));
    if (pDepths) {
        const CArrayDepthSource depths(pDepths->data());
        DrawGenomeMap(target, kGenomeMapBackground, &depths, static_cast<int>(pDepths->size()), dTarget);
    } else {
        DrawGenomeMap(target, kGenomeMapBackground, nullptr, 0, 0);
    }
    return target.Shown();
}

int CountColour(const QImage& image, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += FromQRgb(image.pixel(x, y)) == colour;
    return n;
}

TEST(CoveragePanelsTest, FollowTheRunStateThroughARun)
{
    CDialogDriver driver;
    CSequencerDlg& dlg = driver.Dlg();

    // No genome: the empty chart and the map's dark green alone.
    EXPECT_TRUE(SameImage(driver.Shown("IDC_CHART"), ExpectedEmptyChart(driver)));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_GENOME_MAP"), ExpectedMap(driver, nullptr, 0)));

    // Loaded: still the empty chart; the map's white box with every column white.
    driver.Load(SampleGenomePath());
    ASSERT_TRUE(driver.WaitForState(STATE_LOADED));
    const int nLength = dlg.Sequencer()->GenomeLength();
    const std::vector<int> zeros(static_cast<std::size_t>(nLength), 0);
    EXPECT_TRUE(SameImage(driver.Shown("IDC_CHART"), ExpectedEmptyChart(driver)));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_GENOME_MAP"), ExpectedMap(driver, &zeros, 5)));

    // A completed run: the chart of its histogram, the map of its depths.
    driver.Click();
    ASSERT_TRUE(driver.WaitForState(STATE_FINISHED));
    const CSequencer& seq = *dlg.Sequencer();
    std::vector<int> bins(static_cast<std::size_t>(seq.HistogramSize()));
    seq.CopyHistogram(bins.data(), seq.HistogramSize());
    std::vector<int> depths(static_cast<std::size_t>(nLength));
    for (int q = 0; q < nLength; ++q)
        depths[static_cast<std::size_t>(q)] = seq.Depth(q);
    // A tick's repaint begun before the end may reach a panel after the
    // sequencing thread's last one; the window repaints once both threads
    // have ended, so the pictures are final only after that.
    const auto ended = [](const CWorkerThread* pThread) { return !pThread || pThread->HasEnded(); };
    WaitUntil([&] { return ended(dlg.TickerThread()) && ended(dlg.SequenceThread()); }, 10000);
    const QImage finalChart = ExpectedChart(driver, 5, bins);
    const QImage finalMap = ExpectedMap(driver, &depths, 5);
    WaitUntil([&] { return driver.Shown("IDC_CHART") == finalChart && driver.Shown("IDC_GENOME_MAP") == finalMap; },
              10000);
    EXPECT_TRUE(SameImage(driver.Shown("IDC_CHART"), finalChart));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_GENOME_MAP"), finalMap));
    // What a person sees: a yellow curve, and a map mostly full red (depth
    // 5 and more at target 5).
    EXPECT_GT(CountColour(driver.Shown("IDC_CHART"), kChartLine), 1000);
    EXPECT_LT(CountColour(driver.Shown("IDC_GENOME_MAP"), RGB(255, 255, 255)),
              CountColour(driver.Shown("IDC_GENOME_MAP"), RGB(255, 0, 0)));

    // Reset: back to the pictures before any load.
    driver.Click();
    ASSERT_TRUE(driver.WaitForState(STATE_NO_GENOME));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_CHART"), ExpectedEmptyChart(driver)));
    EXPECT_TRUE(SameImage(driver.Shown("IDC_GENOME_MAP"), ExpectedMap(driver, nullptr, 0)));
}

}  // namespace
