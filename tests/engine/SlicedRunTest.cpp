// A run in slices against one uninterrupted run of the same seed.
#include "EngineTestSupport.h"
#include "SequencerProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// Run settings and the plan by which the run is cut into slices.
struct SliceCase
{
    const char* pName;
    SequencerParams params;
    /// Reads per slice, taken in turn (a plan of uneven slices).
    std::vector<int64_t> slices;

    friend void PrintTo(const SliceCase& c, std::ostream* os) { *os << c.pName; }
};

class SlicedRun : public testing::TestWithParam<SliceCase>
{
};

// The vector is sized from the sequencer first, so no bin is cut off and a differing number of
// bins shows as a difference too.
std::vector<int> Histogram(const CSequencer& s)
{
    std::vector<int> bins(static_cast<size_t>(s.HistogramSize()));
    s.CopyHistogram(bins.data(), static_cast<int>(bins.size()));
    return bins;
}

std::vector<int> Depths(const CSequencer& s)
{
    std::vector<int> depths(static_cast<size_t>(s.GenomeLength()));
    for (int q = 0; q < s.GenomeLength(); ++q)
        depths[static_cast<size_t>(q)] = s.Depth(q);
    return depths;
}

// Coverage and accuracy are compared exactly, without a tolerance: slicing must not change even
// the last bit. Depths are compared position by position, as equal histograms could still hide
// reads placed elsewhere.
void ExpectSameRun(const CSequencer& sliced, const CSequencer& whole)
{
    EXPECT_EQ(sliced.ReadsRead(), whole.ReadsRead());
    EXPECT_EQ(sliced.ReadsMapped(), whole.ReadsMapped());
    EXPECT_EQ(sliced.CacheHits(), whole.CacheHits());
    EXPECT_EQ(sliced.Matches(), whole.Matches());
    EXPECT_EQ(sliced.BasesPlaced(), whole.BasesPlaced());
    EXPECT_EQ(sliced.Coverage(), whole.Coverage());
    EXPECT_EQ(Histogram(sliced), Histogram(whole));
    EXPECT_EQ(Depths(sliced), Depths(whole));
    EXPECT_EQ(sliced.IsSolved(), whole.IsSolved());
    EXPECT_EQ(sliced.Accuracy(), whole.Accuracy());
    EXPECT_EQ(sliced.ConsensusText(), whole.ConsensusText());
}

}  // namespace

TEST_P(SlicedRun, GivesTheUninterruptedRunsResults)
{
    const std::string genome = LoadBases(SampleGenomePath());
    SequencerParams params = GetParam().params;
    params.nThreads = 2;
    auto whole = MustCreate(genome, params);
    ASSERT_EQ(RunToEnd(*whole), RunResult::Completed);

    auto sliced = MustCreate(genome, params);
    const std::vector<int64_t>& plan = GetParam().slices;
    std::optional<RunResult> result;
    int nSlices = 0;
    // An empty result means the run goes on, so the loop lasts until RunSlice reports an end. The
    // plan repeats: after 7, 1, 250, 0 and 33 reads comes 7 again. A slice of 0 must leave the
    // read count unchanged, and a plan of zeros alone would never finish.
    for (size_t i = 0; !result; ++i, ++nSlices) {
        const int64_t nReadsBefore = sliced->ReadsRead();
        result = sliced->RunSlice(plan[i % plan.size()]);
        // A slice counts at most its reads, and exactly them while the run goes on.
        if (!result)
            ASSERT_EQ(sliced->ReadsRead() - nReadsBefore, plan[i % plan.size()]);
        else
            ASSERT_LE(sliced->ReadsRead() - nReadsBefore, plan[i % plan.size()]);
    }
    EXPECT_EQ(*result, RunResult::Completed);
    // Ending the slices after completion still reports Completed; ended earlier, the same call
    // gives Aborted, as the abort test below expects.
    EXPECT_EQ(sliced->EndSlices(), RunResult::Completed);
    EXPECT_EQ(sliced->RunSlice(10), RunResult::Completed);  // a completed run stays completed
    ExpectSameRun(*sliced, *whole);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, SlicedRun,
    testing::Values(SliceCase{"OneReadASlice", MakeParams(0.30, 10, 5, 500, false, 7), {1}},
                    SliceCase{"UnevenSlices", MakeParams(0.30, 10, 5, 500, false, 7), {7, 1, 250, 0, 33}},
                    SliceCase{"OneSliceForAll", MakeParams(0.30, 10, 5, 500, false, 7), {1'000'000}},
                    SliceCase{"ErrorsOn", MakeParams(0.10, 10, 5, 500, true, 11), {64, 3}},
                    SliceCase{"ShortReadsDeep", MakeParams(0.05, 6, 12, 60, true, 3), {97}}),
    [](const testing::TestParamInfo<SliceCase>& info) { return info.param.pName; });

// Ended between slices, the run holds what a run aborted after as many reads holds.
TEST(SlicedRunAbort, MatchesARunStoppedAtThatRead)
{
    const std::string genome = LoadBases(SampleGenomePath());
    const SequencerParams params = MakeParams(0.10, 10, 5, 500, true, 5);
    // Even 200 reads of 500 bases give at most 100000 placed bases, about 2 per position, so the
    // target coverage of 5 is out of reach and the run is still open.
    for (const int64_t nReads : {int64_t{1}, int64_t{123}, int64_t{200}}) {
        SCOPED_TRACE(nReads);
        auto whole = MustCreate(genome, params);
        // Stays true, so only the read limit can stop the run.
        const std::atomic<bool> bRunning{true};
        ASSERT_EQ(whole->Run(bRunning, {}, nReads), RunResult::ReadLimit);
        auto sliced = MustCreate(genome, params);
        ASSERT_FALSE(sliced->RunSlice(nReads));
        EXPECT_EQ(sliced->EndSlices(), RunResult::Aborted);
        ExpectSameRun(*sliced, *whole);
        // Counts are kept after an abort, but a consensus text exists only for a completed run.
        EXPECT_TRUE(sliced->ConsensusText().empty());
    }
}
