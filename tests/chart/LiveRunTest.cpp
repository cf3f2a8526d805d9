#include "Color.h"
#include "CoverageChart.h"
#include "FixedHistogram.h"
#include "GenomeMap.h"

#include "ImageTarget.h"
#include "Sequencer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The chart and the map are drawn over and over while the sequencing thread
// places reads and grows the depth histogram; the sanitizer builds check
// that no drawing reads memory the run has replaced. Once the run is over,
// both pictures show its final figures.
TEST(LiveRunTest, ChartAndMapDrawnDuringARunShowItsEnd)
{
    SequencerParams params;
    params.path = SEQ_DATA_DIR "/lambda_virus.fa";
    params.nTargetCoverage = 30;
    params.seed = 20240611u;
    std::string error;
    std::unique_ptr<CSequencer> seq = CSequencer::Create(params, error);
    ASSERT_TRUE(seq) << error;

    std::atomic<int> nFirstSize{0};
    const HistogramCopier copy = [&seq, &nFirstSize](int* pOut, int n) {
        const int nSize = seq->CopyHistogram(pOut, n);
        int nUnset = 0;
        nFirstSize.compare_exchange_strong(nUnset, nSize);
        return nSize;
    };
    const CDepthsOf<CSequencer> depths(*seq);
    CImageTarget chart(463, 362);
    CImageTarget map(997, 84);

    std::atomic<bool> bRunning{true};
    std::atomic<bool> bDone{false};
    std::thread sequencing([&] {
        seq->Run(bRunning);
        bDone = true;
    });
    int nDrawings = 0;
    while (!bDone) {
        DrawCoverageChart(chart, seq->TargetCoverage(), copy);
        DrawGenomeMap(map, kGenomeMapBackground, &depths, seq->GenomeLength(), seq->TargetCoverage());
        ++nDrawings;
    }
    sequencing.join();
    ASSERT_TRUE(seq->IsSolved());
    EXPECT_GT(nDrawings, 0);
    // The histogram was replaced by larger ones while the chart copied it.
    EXPECT_GT(seq->HistogramSize(), nFirstSize.load());

    // The final chart is the chart of the final histogram.
    DrawCoverageChart(chart, seq->TargetCoverage(), copy);
    FixedHistogram atEnd{std::vector<int>(static_cast<std::size_t>(seq->HistogramSize()))};
    seq->CopyHistogram(atEnd.bins.data(), seq->HistogramSize());
    CImageTarget expected(463, 362);
    DrawCoverageChart(expected, 30, atEnd.Copier());
    EXPECT_EQ(chart.LastImage(), expected.LastImage());

    // The final map: every column in the shade of the depth it samples.
    DrawGenomeMap(map, kGenomeMapBackground, &depths, seq->GenomeLength(), seq->TargetCoverage());
    const QImage mapPicture = map.LastImage();
    const GenomeMapBounds b = ComputeGenomeMapBounds(997, 84);
    const int nColumns = b.m_nRight - b.m_nLeft + 1;
    for (int j = 0; j < nColumns; ++j) {
        const int c = GenomeMapShade(seq->Depth(GenomeMapPosition(j, nColumns, seq->GenomeLength())), 30);
        ASSERT_EQ(FromQRgb(mapPicture.pixel(b.m_nLeft + j, b.m_nTop)), RGB(255, c, c)) << "column " << j;
    }
}

}  // namespace
