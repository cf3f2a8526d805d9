#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// A painter reads counters, depths and the histogram while the sequencing
// thread writes them, with no lock on either side. Under ThreadSanitizer this
// shows any unsynchronised access; in any build it checks that what the
// painter sees only ever grows and that the histogram it copies is whole.
TEST(ConcurrentRead, PainterSeesGrowingFiguresDuringARun)
{
    // Deep coverage on short reads: the histogram grows through several sizes.
    auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.05, 10, 70, 100, false, 31));
    std::atomic<bool> bRunning{true};
    std::atomic<bool> bDone{false};
    int64_t nSnapshots = 0;
    int nLargestSize = 0;
    std::thread painter([&] {
        const int L = s->GenomeLength();
        std::vector<int> bins(300);
        int64_t nLastRead = 0, nLastPlaced = 0, nLastHits = 0, nLastDepthSum = 0;
        double dLastCoverage = 0.0;
        while (!bDone.load()) {
            const int64_t nRead = s->ReadsRead();
            const int64_t nPlaced = s->BasesPlaced();
            const double dCoverage = s->Coverage();
            EXPECT_GE(nRead, nLastRead);
            EXPECT_GE(nPlaced, nLastPlaced);
            EXPECT_GE(dCoverage, dLastCoverage);
            const int64_t nHits = s->CacheHits();
            EXPECT_GE(nHits, nLastHits);
            nLastHits = nHits;
            EXPECT_GE(s->Matches(), s->ReadsMapped() > 0 ? 1 : 0);
            nLastRead = nRead;
            nLastPlaced = nPlaced;
            dLastCoverage = dCoverage;

            const int nSize = s->CopyHistogram(bins.data(), static_cast<int>(bins.size()));
            EXPECT_GE(nSize, 2);
            EXPECT_EQ(nSize & (nSize - 1), 0) << "sizes are powers of two";
            nLargestSize = std::max(nLargestSize, nSize);
            for (int d = nSize; d < static_cast<int>(bins.size()); ++d)
                ASSERT_EQ(bins[static_cast<size_t>(d)], 0);
            int64_t nDepthSum = 0;
            for (int q = 0; q < L; q += 97)
                nDepthSum += s->Depth(q);
            // Depths only grow, and each position is read afresh: the sum
            // over the same positions never falls.
            EXPECT_GE(nDepthSum, nLastDepthSum);
            nLastDepthSum = nDepthSum;
            ++nSnapshots;
        }
    });
    const RunResult result = s->Run(bRunning);
    bDone.store(true);
    painter.join();
    EXPECT_EQ(result, RunResult::Completed);
    EXPECT_GT(nSnapshots, 10);
    EXPECT_GE(nLargestSize, 64);
    EXPECT_TRUE(s->IsSolved());
}

// The accuracy becomes visible to another thread together with the solved
// flag: a reader that sees IsSolved() reads the final figure.
TEST(ConcurrentRead, AccuracyIsPublishedWithTheSolvedFlag)
{
    auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.0, 10, 2, 500, false, 8));
    double dSeen = -1.0;
    std::thread watcher([&] {
        while (!s->IsSolved())
            std::this_thread::yield();
        dSeen = s->Accuracy();
    });
    ASSERT_EQ(RunToEnd(*s), RunResult::Completed);
    watcher.join();
    EXPECT_EQ(dSeen, 100.0);
}
