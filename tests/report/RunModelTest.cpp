/*
 * Tests the model figures of a sequencing run in three settings. Hand-made depths and histograms
 * go to the run counter and to ComputeRunModel, where the figures can be worked out on paper. A
 * real run of the sample genome then follows the path from CDepthScan through ObserveRun and
 * ComputeRunModel to the summary's JSON, with the stages compared with each other. Last, base
 * counts written into a finished run set the consensus rule against a majority vote. The sample
 * run is made once and shared by its tests, which get it by const reference only.
 */
#include "RunModel.h"

#include "JsonField.h"
#include "ReadFileTestSupport.h"
#include "RunReport.h"
#include "Sequencer.h"
#include "SequencerProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// ---- Islands and gaps from hand-made depth arrays. ----

struct RunsCase
{
    const char* name;
    std::vector<int> depths;
    // Islands first, then gaps: {1, 0} is one covered stretch and no uncovered one.
    CoverageRuns expected;
};

class CoverageRunsTest : public ::testing::TestWithParam<RunsCase>
{
};

// Only zero against non-zero matters to the counter, so 1, 2, 7, 1 is a single island. Runs() is
// read straight after the last Add, with no closing call, so a run still open at the end must
// already be counted.
TEST_P(CoverageRunsTest, CountsEveryRun)
{
    const RunsCase& p = GetParam();
    CCoverageRunCounter counter;
    for (const int d : p.depths)
        counter.Add(d);
    EXPECT_EQ(counter.Runs(), p.expected);
}

// GapsAtBothEnds traced: 0 | 1 1 | 0 0 | 2 | 0 has covered stretches at positions 1-2 and 5, and
// uncovered ones at 0, 3-4 and 6, hence {2, 3}. The names become part of the test names, so they
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoverageRunsTest,
    ::testing::Values(RunsCase{"AllCovered", {1, 2, 7, 1}, {1, 0}},
                      RunsCase{"NoneCovered", {0, 0, 0}, {0, 1}},
                      RunsCase{"GapsAtBothEnds", {0, 1, 1, 0, 0, 2, 0}, {2, 3}},
                      RunsCase{"IslandsAtBothEnds", {3, 0, 1, 0, 0, 2}, {3, 2}},
                      RunsCase{"AlternatingEveryPosition", {1, 0, 1, 0}, {2, 2}},
                      RunsCase{"OneCoveredPosition", {4}, {1, 0}},
                      RunsCase{"OneUncoveredPosition", {0}, {0, 1}},
                      RunsCase{"Empty", {}, {0, 0}}),
    [](const ::testing::TestParamInfo<RunsCase>& info) { return std::string(info.param.name); });

// ---- The figures of one observation. ----

RunObservation SmallObservation()
{
    // Ten positions: 2 at depth 0, 3 at 1, 4 at 2, 1 at 3.
    RunObservation o;
    o.nGenomeLength = 10;
    o.dErrorRate = 0.3;
    o.dTargetCoverage = 2;
    // Has to agree with the histogram by hand: (3 x 1 + 4 x 2 + 1 x 3) / 10 = 1.4.
    o.dMeanDepth = 1.4;
    o.nPlacements = 7;
    o.nReadsMapped = 5;
    // The index is the depth and the bins add up to nGenomeLength; a change here alters nearly all
    // the figures expected by the tests that use this observation.
    o.histogram = {2, 3, 4, 1};
    return o;
}

TEST(ComputeRunModelTest, SharesMomentsAndRepeatsOfAHandMadeHistogram)
{
    const RunModel m = ComputeRunModel(SmallObservation());
    EXPECT_DOUBLE_EQ(m.c, 1.4);
    EXPECT_DOUBLE_EQ(m.dObservedDepth0Share, 0.2);
    EXPECT_NEAR(m.dExpectedDepth0Share, std::exp(-1.4), 1e-12);
    // Fatal, because the loop below indexes atLeast by the positions of the expected table.
    ASSERT_EQ(m.atLeast.size(), 4u);
    // Shares of positions at or above a depth: 0.8 is (3 + 4 + 1) / 10 and 0.5 is (4 + 1) / 10.
    // Depths 5 and 10 lie beyond the histogram's last bin and must give 0, not a read past its
    // end. The order is part of the check, with depth 2, equal to the target coverage, coming
    // last.
    const std::vector<std::pair<int64_t, double>> observed = {{1, 0.8}, {5, 0.0}, {10, 0.0}, {2, 0.5}};
    for (size_t i = 0; i < observed.size(); ++i) {
        EXPECT_EQ(m.atLeast[i].nDepth, observed[i].first);
        EXPECT_DOUBLE_EQ(m.atLeast[i].dObserved, observed[i].second) << "depth >= " << observed[i].first;
        EXPECT_DOUBLE_EQ(m.atLeast[i].dExpected, PoissonTailAtLeast(observed[i].first, 1.4));
    }
    // Mean (3 + 8 + 3) / 10; squares (3 + 16 + 9) / 10 = 2.8; sd sqrt(2.8 - 1.96).
    EXPECT_DOUBLE_EQ(m.dMeanDepth, 1.4);
    EXPECT_NEAR(m.dDepthSd, std::sqrt(0.84), 1e-12);
    // A Poisson distribution's variance equals its mean, so the expected deviation is the root of
    // the coverage 1.4.
    EXPECT_NEAR(m.dExpectedDepthSd, std::sqrt(1.4), 1e-12);
    EXPECT_NEAR(m.dExpectedIslands, 7 * std::exp(-1.4), 1e-12);
    // 7 placements less the 5 reads mapped: placements beyond a read's first count as repeats.
    EXPECT_EQ(m.nRepeatPlacements, 2);
    // 2 uncovered positions, each wrong with probability 0.3.
    EXPECT_NEAR(m.dExpectedDepth0Mismatches, 0.6, 1e-12);
    // SmallObservation sets no runs, so the model must leave them empty rather than report zeros.
    EXPECT_FALSE(m.runs);
    EXPECT_FALSE(m.accuracy);
    EXPECT_FALSE(m.predictedAccuracy) << "no result before the run is solved";
}

TEST(ComputeRunModelTest, PredictedAccuracyOnlyForSolvedErrorFreeReads)
{
    RunObservation o = SmallObservation();
    o.bSolved = true;
    o.dAccuracy = 93.0;
    RunModel m = ComputeRunModel(o);
    ASSERT_TRUE(m.accuracy && m.predictedAccuracy);
    EXPECT_DOUBLE_EQ(*m.accuracy, 93.0);
    EXPECT_DOUBLE_EQ(*m.predictedAccuracy, 94.0);   // 100 (1 - 0.2 x 0.3)

    // Only this flag changes. The measured accuracy must stay while the prediction goes away.
    o.bReadHasErrors = true;
    m = ComputeRunModel(o);
    EXPECT_TRUE(m.accuracy);
    EXPECT_FALSE(m.predictedAccuracy) << "read errors are outside the model";
}

TEST(ComputeRunModelTest, NothingPlacedYet)
{
    RunObservation o;
    o.nGenomeLength = 50;
    o.dTargetCoverage = 5;
    // All 50 positions sit in bin 0, so the coverage is 0 and the expected depth-0 share is e^0 =
    // 1. The deviation must come out as a plain 0.
    o.histogram = {50};
    const RunModel m = ComputeRunModel(o);
    EXPECT_DOUBLE_EQ(m.dObservedDepth0Share, 1.0);
    EXPECT_DOUBLE_EQ(m.dExpectedDepth0Share, 1.0);
    EXPECT_DOUBLE_EQ(m.dMeanDepth, 0.0);
    EXPECT_DOUBLE_EQ(m.dDepthSd, 0.0);
    EXPECT_DOUBLE_EQ(m.dExpectedIslands, 0.0);
    EXPECT_EQ(m.nRepeatPlacements, 0);
}

// ---- On a real run of the sample genome. ----

class SampleRunTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SequencerParams params;
        params.path = std::string(SEQ_DATA_DIR) + "/lambda_virus.fa";
        params.nTargetCoverage = 3;   // leaves a few hundred positions uncovered
        params.seed = 11;
        std::string error;
        // The static pointer takes over ownership from the unique_ptr; TearDownTestSuite deletes
        // it.
        s_pSequencer = CSequencer::Create(params, error).release();
        ASSERT_NE(s_pSequencer, nullptr) << error;
        // Stays true throughout, so nothing asks the run to stop early.
        const std::atomic<bool> bRunning{true};
        ASSERT_EQ(s_pSequencer->Run(bRunning), RunResult::Completed);
    }
    static void TearDownTestSuite()
    {
        delete s_pSequencer;
        s_pSequencer = nullptr;
    }
    // Const access keeps the tests from changing the shared run, so their order does not matter.
    static const CSequencer& Seq() { return *s_pSequencer; }
    static CSequencer* s_pSequencer;
};
CSequencer* SampleRunTest::s_pSequencer = nullptr;

TEST_F(SampleRunTest, ScanInPiecesEqualsTheWholeScan)
{
    CDepthScan whole;
    EXPECT_TRUE(whole.Step(Seq(), Seq().GenomeLength()));
    // Single positions, a size that does not divide the genome evenly, and one larger than the
    // whole genome, which must finish in the first step.
    for (const int piece : {1, 4093, 1 << 20}) {
        CDepthScan scan;
        int nSteps = 0;
        while (!scan.Step(Seq(), piece))
            ++nSteps;
        // Step returns true on the call that reaches the end, so the loop counts one call too few.
        // The right side is the genome length over the piece size, rounded up: 48502 positions in
        // pieces of 4093 take 12 steps, 11 of them returning false.
        EXPECT_EQ(nSteps + 1, (Seq().GenomeLength() + piece - 1) / piece);
        EXPECT_EQ(scan.Runs(), whole.Runs()) << "pieces of " << piece;
        EXPECT_EQ(scan.Mismatches(), whole.Mismatches()) << "pieces of " << piece;
    }
}

TEST_F(SampleRunTest, ScanCutAtRunBoundariesEqualsTheWholeScan)
{
    // Pieces that end just before, at and just after the places where
    // coverage changes, so a piece's first position starts, continues or
    // ends a run: the sizes vary from 1 up, then the rest in one piece.
    const int G = Seq().GenomeLength();
    // Kept strictly increasing and above 0, so no piece is empty. Changes at 5 and 6 propose 4, 5,
    // 6 and 5, 6, 7, which leaves 4, 5, 6, 7. The limit of 600 is tested between positions, so the
    // list may end slightly above it.
    std::vector<int> cuts;
    for (int q = 1; q < G && cuts.size() < 600; ++q)
        if ((Seq().Depth(q) > 0) != (Seq().Depth(q - 1) > 0))
            for (const int cut : {q - 1, q, q + 1})
                if (cut > (cuts.empty() ? 0 : cuts.back()))
                    cuts.push_back(cut);
    ASSERT_GT(cuts.size(), 30u) << "the run should leave gaps for this test to see";

    CDepthScan whole;
    whole.Step(Seq(), G);
    CDepthScan scan;
    int nDone = 0;
    for (const int cut : cuts) {
        // Step takes a number of positions, not an end position: cuts at 4, 5, 6 become steps of
        // 4, 1, 1.
        EXPECT_FALSE(scan.Step(Seq(), cut - nDone)) << "done before position " << G;
        nDone = cut;
    }
    EXPECT_TRUE(scan.Step(Seq(), G - nDone));
    EXPECT_EQ(scan.Runs(), whole.Runs());
    EXPECT_EQ(scan.Mismatches(), whole.Mismatches());
}

TEST_F(SampleRunTest, ScanAgreesWithTheDepthsAndTheAccuracy)
{
    const int G = Seq().GenomeLength();
    // Counted here position by position, independently of the scan.
    int64_t nDepth0 = 0;
    int64_t nDepth0Wrong = 0;
    int64_t nIslandStarts = 0;
    const std::string scaffold = Seq().ScaffoldText();
    for (int q = 0; q < G; ++q) {
        const int d = Seq().Depth(q);
        nDepth0 += d == 0;
        nDepth0Wrong += d == 0 && scaffold[static_cast<size_t>(q)] != Seq().Genome()[q];
        // An island starts where a covered position follows an uncovered one, or at position 0,
        // which has no predecessor to look at.
        nIslandStarts += d > 0 && (q == 0 || Seq().Depth(q - 1) == 0);
    }
    ASSERT_GT(nDepth0, 0) << "the run should leave gaps for this test to see";

    const RunObservation o = ObserveRun(Seq());
    ASSERT_TRUE(o.runs && o.mismatches);
    EXPECT_EQ(o.runs->nIslands, nIslandStarts);
    EXPECT_EQ(o.histogram[0], nDepth0);
    // An uncovered position keeps the scaffold's base.
    EXPECT_EQ((*o.mismatches)[0], nDepth0Wrong);
    int64_t nWrong = 0;
    // Mismatches are binned by depth, so their sum is the count of all wrong positions, from which
    // the accuracy must follow.
    for (const int64_t n : *o.mismatches)
        nWrong += n;
    EXPECT_NEAR(o.dAccuracy, 100.0 * (1.0 - static_cast<double>(nWrong) / G), 1e-9);
}

TEST_F(SampleRunTest, PredictedAccuracyIsTheFormulaAndNearTheRun)
{
    const RunObservation o = ObserveRun(Seq());
    const RunModel m = ComputeRunModel(o);
    ASSERT_TRUE(m.predictedAccuracy && m.accuracy);
    const double f0 = static_cast<double>(o.histogram[0]) / Seq().GenomeLength();
    EXPECT_NEAR(*m.predictedAccuracy, 100.0 * (1.0 - f0 * Seq().ErrorRate()), 1e-12);
    // Depth-0 mismatches are a binomial draw at the error rate: within four
    // of its standard deviations of the model's figure.
    const double h0 = static_cast<double>(o.histogram[0]);
    const double e = Seq().ErrorRate();
    // With 300 uncovered positions and an error rate of 0.3, for example, the deviation is
    // sqrt(63), about 7.9, which allows a difference of about 32 positions.
    EXPECT_NEAR(static_cast<double>((*m.mismatches)[0]), m.dExpectedDepth0Mismatches, 4 * std::sqrt(h0 * e * (1 - e)));
    // With error-free reads a covered position is almost never wrong, so
    // the model's accuracy is the run's to within a few hundredths.
    EXPECT_NEAR(*m.accuracy, *m.predictedAccuracy, 100.0 * 4 * std::sqrt(h0 * e * (1 - e)) / Seq().GenomeLength() + 0.05);
}

TEST_F(SampleRunTest, SummaryJsonCarriesTheModelOfTheRun)
{
    RunSummary run;
    run.pSequencer = &Seq();
    run.bCompleted = true;
    const std::string json = SummaryJson(run);
    const RunModel m = ComputeRunModel(ObserveRun(Seq()));
    ASSERT_TRUE(m.runs && m.mismatches && m.predictedAccuracy);
    EXPECT_EQ(std::stoll(JsonField(json, "islands")), m.runs->nIslands);
    EXPECT_EQ(std::stoll(JsonField(json, "gaps")), m.runs->nGaps);
    // Compared to within a few units in the last place, so the JSON must print enough digits for
    // the double to survive the round trip.
    EXPECT_DOUBLE_EQ(std::stod(JsonField(json, "expected_islands")), m.dExpectedIslands);
    EXPECT_DOUBLE_EQ(std::stod(JsonField(json, "depth_sd")), m.dDepthSd);
    const std::vector<long long> mismatches = JsonIntegers(JsonField(json, "mismatches_by_depth"));
    EXPECT_EQ(mismatches, std::vector<long long>(m.mismatches->begin(), m.mismatches->end()));

    // Predicted accuracy and e^-c from the summary's own figures.
    const std::vector<long long> histogram = JsonIntegers(JsonField(json, "histogram"));
    const double G = std::stod(JsonField(json, "genome_length"));
    const double e = std::stod(JsonField(json, "error_rate"));
    const double c = std::stod(JsonField(json, "coverage"));
    ASSERT_FALSE(histogram.empty());
    // Worked out from the JSON alone, so a reader of the summary can reproduce the prediction. G
    // is a double, which keeps the division from truncating.
    EXPECT_NEAR(std::stod(JsonField(json, "predicted_accuracy")), 100.0 * (1.0 - histogram[0] / G * e), 1e-9);
    EXPECT_NEAR(std::stod(JsonField(json, "expected_depth0_share")), std::exp(-c), 1e-12);
}

TEST_F(SampleRunTest, SummaryJsonOfAnAbortedRunHasNoResultFigures)
{
    RunSummary run;
    run.pSequencer = &Seq();
    // The shared sequencer did finish; this flag alone makes the summary treat the run as aborted.
    run.bCompleted = false;
    const std::string json = SummaryJson(run);
    EXPECT_EQ(JsonField(json, "predicted_accuracy"), "null");
    EXPECT_EQ(JsonField(json, "mismatches_by_depth"), "null");
    // Islands come from the depths and need no finished consensus, so the key must still be there.
    EXPECT_NE(JsonField(json, "islands"), "<missing islands>");
}

}  // namespace

// ---- The consensus rule beside a majority vote, on counts set by hand. ----

namespace {

// One position's counts and the base each method should call. The rule takes the first of C, G, T
// counted more often than A, else A: {0, 1, 0, 16} gives C, since 1 beats A's 0 before T is looked
// at, while the majority gives T.
struct VoteCase
{
    const char* pName;
    char cGenome;                 // the true base at the position
    std::array<int, 4> counts;    // A, C, G, T
    char cScaffold;               // the scaffold's base (what an uncovered position keeps)
    char cConsensus;              // the consensus rule's base
    // A tie goes to the earlier of A, C, G, T: {0, 3, 3, 0} gives C.
    char cMajority;               // the majority vote's base
};

// Every position's counts set by hand on a finished run; positions outside
// the table are set to one read of the genome's base, right under both rules.
const VoteCase kVotes[] = {
    {"OneReadOutvotesSixteen", 'T', {0, 1, 0, 16}, 'T', 'C', 'T'},
    {"GAgainstAAloneBeforeT", 'T', {1, 0, 2, 9}, 'T', 'G', 'T'},
    {"CBeatsTheMoreFrequentG", 'G', {0, 2, 9, 0}, 'G', 'C', 'G'},
    {"ABeatsNoneBeforeIt", 'A', {5, 3, 0, 4}, 'A', 'A', 'A'},
    {"BothWrong", 'A', {3, 0, 0, 4}, 'A', 'T', 'T'},
    {"TieTakesTheFirstOfACGT", 'C', {2, 2, 0, 0}, 'C', 'A', 'A'},
    {"TieAmongOthersTheFirst", 'G', {0, 3, 3, 0}, 'G', 'C', 'C'},
    {"RuleRightMajorityWrong", 'C', {2, 3, 0, 5}, 'C', 'C', 'T'},
    {"UncoveredKeepsTheScaffoldRight", 'G', {0, 0, 0, 0}, 'G', 'G', 'G'},
    {"UncoveredKeepsTheScaffoldWrong", 'G', {0, 0, 0, 0}, 'A', 'A', 'A'},
    {"DeepWideCounts", 'A', {300, 0, 301, 0}, 'A', 'G', 'G'},
};

}  // namespace

TEST(ConsensusVote, RuleAndMajorityOfEachCase)
{
    for (const VoteCase& c : kVotes) {
        SCOPED_TRACE(c.pName);
        // Both functions give a zero character when nothing is counted, and the scaffold's base
        // then stands, as in the two Uncovered cases.
        EXPECT_EQ(CountedBase(c.counts) ? CountedBase(c.counts) : c.cScaffold, c.cConsensus);
        EXPECT_EQ(MajorityBase(c.counts) ? MajorityBase(c.counts) : c.cScaffold, c.cMajority);
    }
}

// The scan, the summary and the consensus header count the same positions
// as the table says, on a run whose counts were all set by hand.
TEST(ConsensusVote, MajorityAccuracyOfHandMadeCounts)
{
    uint32_t nSeed = 77;
    std::string genome = RandomBases(2000, nSeed);
    const size_t nCases = std::size(kVotes);
    // Case i sits at position 100 x i, so the 11 cases take positions 0 to 1000 of the 2000. More
    // than 20 cases would run past the genome's end.
    for (size_t i = 0; i < nCases; ++i)
        genome[100 * i] = kVotes[i].cGenome;
    SequencerParams params;
    params.nReadSize = 100;
    params.nKeySize = 8;
    params.nTargetCoverage = 2;
    params.seed = 5;
    std::string error;
    std::unique_ptr<CSequencer> pSeq = CSequencer::CreateFromBases(genome, params, error);
    ASSERT_TRUE(pSeq) << error;
    const std::atomic<bool> bRunning{true};
    ASSERT_EQ(pSeq->Run(bRunning), RunResult::Completed);
    ASSERT_TRUE(pSeq->IsSolved());
    constexpr std::string_view kBases = "ACGT";
    // Replaces whatever the run counted, so that the table's positions are the only ones that can
    // be wrong. It has to come before the cases are written, or it would overwrite them.
    for (int q = 0; q < pSeq->GenomeLength(); ++q) {
        std::array<int, 4> counts{};
        // The index in "ACGT" is the slot in the counts, which holds only while the genome has no
        // other letters.
        counts[kBases.find(genome[static_cast<size_t>(q)])] = 1;
        CSequencerProbe::SetCounts(*pSeq, q, counts);
    }
    int64_t nRuleWrong = 0, nMajorityWrong = 0;
    for (size_t i = 0; i < nCases; ++i) {
        const auto q = static_cast<int>(100 * i);
        CSequencerProbe::SetCounts(*pSeq, q, kVotes[i].counts);
        CSequencerProbe::SetScaffoldBase(*pSeq, q, kVotes[i].cScaffold);
        nRuleWrong += kVotes[i].cConsensus != kVotes[i].cGenome;
        nMajorityWrong += kVotes[i].cMajority != kVotes[i].cGenome;
    }
    // Pins the table itself: a row added or changed there may alter these two totals, and with
    // them the 6.0 / 2000 and the 99.7 below.
    ASSERT_EQ(nRuleWrong, 8);
    ASSERT_EQ(nMajorityWrong, 6);

    const RunObservation o = ObserveRun(*pSeq);
    ASSERT_TRUE(o.mismatches && o.majorityMismatches);
    int64_t nWrong = 0;
    for (const int64_t n : *o.mismatches)
        nWrong += n;
    EXPECT_EQ(nWrong, nRuleWrong);
    EXPECT_EQ(*o.majorityMismatches, nMajorityWrong);
    const RunModel m = ComputeRunModel(o);
    ASSERT_TRUE(m.majorityAccuracy);
    EXPECT_DOUBLE_EQ(*m.majorityAccuracy, 100.0 * (1.0 - 6.0 / 2000));

    RunSummary run;
    run.pSequencer = pSeq.get();
    run.bCompleted = true;
    // Compared exactly, so the printed figure must read back as the very double 99.7.
    EXPECT_EQ(std::stod(JsonField(SummaryJson(run), "majority_accuracy")), 99.7);
    CTextOut consensus;
    WriteResult(consensus, ResultFile::Consensus, run);
    // The FASTA header is the first line; it must name the rule and give the majority's accuracy
    // to four decimals.
    const std::string header = consensus.Text().substr(0, consensus.Text().find('\n'));
    EXPECT_NE(header.find(std::string("; ") + kConsensusRule + " (a majority vote: 99.7000%)"), std::string::npos)
        << header;
}

TEST(ConsensusVote, NoMajorityAccuracyBeforeTheRunIsSolved)
{
    RunObservation o;
    o.nGenomeLength = 10;
    // The count is known from the start, yet no accuracy may be shown until bSolved is set; then 1
    // wrong of 10 gives 90. The histogram stays empty here, so ComputeRunModel must cope with that
    // too.
    o.majorityMismatches = 1;
    EXPECT_FALSE(ComputeRunModel(o).majorityAccuracy);
    o.bSolved = true;
    // The fallback of 0 turns a missing value into a failed comparison instead of reading an empty
    // optional.
    EXPECT_DOUBLE_EQ(ComputeRunModel(o).majorityAccuracy.value_or(0), 90.0);
}
