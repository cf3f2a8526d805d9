/*
 * Runs the engine's sequencer on whole genomes and checks how a run ends, what it counted and the
 * consensus it built. Tests build a CSequencer from a genome and parameters, run it, then read the
 * results through its own methods or through CSequencerProbe. Tests of the consensus rule alone
 * skip the run: the probe plants counts or a placement and asks for the consensus directly.
 * ExpectInvariants serves completed, aborted and read-limited runs alike, so it asserts nothing
 * that needs a finished consensus. Sequencers are not shared between tests, and results are read
 * once Run() has returned, except for the one thread that polls ReadsRead() during a run.
 */
#include "EngineTestSupport.h"
#include "SequencerProbe.h"

#include <gtest/gtest.h>

#include <array>

#include <ostream>

#include <numeric>
#include <thread>
#include <vector>

namespace {

// Checks the bookkeeping that every run keeps, whatever its parameters.
void ExpectInvariants(const CSequencer& s)
{
    const int L = s.GenomeLength();
    std::vector<int> bins(static_cast<size_t>(s.HistogramSize()));
    s.CopyHistogram(bins.data(), static_cast<int>(bins.size()));
    // Bin d holds the number of positions at depth d. The bins therefore add up to the genome
    // length, and weighting each by its depth gives the bases placed: bins {2, 3, 1} mean 6
    // positions and 0*2 + 1*3 + 2*1 = 5 bases.
    int64_t nPositions = 0, nWeighted = 0;
    for (size_t d = 0; d < bins.size(); ++d) {
        nPositions += bins[d];
        nWeighted += static_cast<int64_t>(d) * bins[d];
    }
    EXPECT_EQ(nPositions, L);
    EXPECT_EQ(nWeighted, s.BasesPlaced());
    // Row 4 has to hold the same total as rows 0 to 3 together, so a placement that updates one
    // and not the other fails here.
    EXPECT_EQ(SumOfCounts(s, 4), s.BasesPlaced());
    EXPECT_EQ(SumOfCounts(s, 0) + SumOfCounts(s, 1) + SumOfCounts(s, 2) + SumOfCounts(s, 3), s.BasesPlaced());
    // A match always places a whole read, never a part of one.
    EXPECT_EQ(s.BasesPlaced(), s.Matches() * s.ReadSize());
    // Compared exactly, so Coverage() must give the same double as this single division.
    EXPECT_EQ(s.Coverage(), static_cast<double>(s.BasesPlaced()) / L);
    EXPECT_LE(s.ReadsMapped(), s.ReadsRead());
    // One read may be placed at several positions, so matches can exceed mapped reads but never
    // fall below them.
    EXPECT_GE(s.Matches(), s.ReadsMapped());
    // Rebuilds the histogram from the depth of each position, which catches bins that have the
    // right sums but the wrong distribution.
    std::vector<int> depthCount(bins.size(), 0);
    for (int q = 0; q < L; ++q) {
        const int d = s.Depth(q);
        // Guards the index below. A failed ASSERT leaves only this helper; the calling test
        // carries on.
        ASSERT_LT(d, static_cast<int>(bins.size()));
        ++depthCount[static_cast<size_t>(d)];
    }
    EXPECT_EQ(depthCount, bins);
}

struct RunCase
{
    const char* pName;
    SequencerParams params;

    // GoogleTest finds this by argument lookup and prints the case's name in failure messages
    // instead of the struct's raw bytes.
    friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.pName; }
};

class RealRun : public testing::TestWithParam<RunCase>
{
};

}  // namespace

TEST_P(RealRun, CompletesWithConsistentBookkeeping)
{
    auto s = MustCreate(LoadBases(SampleGenomePath()), GetParam().params);
    ASSERT_EQ(RunToEnd(*s), RunResult::Completed);
    EXPECT_TRUE(s->IsSolved());
    EXPECT_GE(s->Coverage(), s->TargetCoverage());
    ExpectInvariants(*s);
    const std::string consensus = s->ConsensusText();
    // Has to stop the test on failure, since the loop below indexes the consensus up to the genome
    // length.
    ASSERT_EQ(consensus.size(), static_cast<size_t>(s->GenomeLength()));
    const int L = s->GenomeLength();
    // Counts the wrong bases independently of the engine, so the probe's count and the accuracy
    // percentage are both checked against the text itself.
    int nWrong = 0;
    for (int q = 0; q < L; ++q)
        nWrong += consensus[static_cast<size_t>(q)] != s->Genome()[q];
    EXPECT_EQ(nWrong, CSequencerProbe::CountMismatches(*s));
    EXPECT_DOUBLE_EQ(s->Accuracy(), (1.0 - static_cast<double>(nWrong) / L) * 100.0);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Parameters, RealRun,
    testing::Values(RunCase{"Defaults", MakeParams(0.30, 10, 5, 500, false, 7)},
                    RunCase{"ErrorsOn", MakeParams(0.10, 10, 5, 500, true, 7)},
                    RunCase{"ShortReadsSmallKey", MakeParams(0.05, 6, 8, 60, false, 11)},
                    RunCase{"DeepCoverageGrowsTheHistogram", MakeParams(0.02, 12, 40, 200, false, 3)},
                    RunCase{"ErrorFree", MakeParams(0.0, 10, 3, 300, false, 5)}),
    [](const testing::TestParamInfo<RunCase>& info) { return info.param.pName; });

TEST(Run, ErrorFreeRunPlacesEveryReadExactlyAndSolvesThePerfectGenome)
{
    auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.0, 10, 5, 500, false, 42));
    ASSERT_EQ(RunToEnd(*s), RunResult::Completed);
    EXPECT_EQ(s->Accuracy(), 100.0);
    EXPECT_EQ(s->ReadsMapped(), s->ReadsRead());
    // Each covered position saw one base only: the genome's.
    for (int q = 0; q < s->GenomeLength(); ++q) {
        // Turns the genome's letter into its count row: A 0, C 1, G 2, T 3. If that row alone
        // equals the depth, no other base was counted at the position.
        const int a = std::string("ACGT").find(s->Genome()[q]);
        ASSERT_EQ(CSequencerProbe::Count(*s, a, q), s->Depth(q)) << q;
    }
}

TEST(Run, TargetCoverageZeroCompletesAtOnceWithTheScaffoldAsConsensus)
{
    // With a target of 0 the coverage of an unread genome, 0, already meets it, so the run
    // completes without taking a read.
    auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.30, 10, 0, 500, false, 9));
    int nLoopEnds = 0;
    const std::atomic<bool> bRunning{true};
    EXPECT_EQ(s->Run(bRunning, [&] { ++nLoopEnds; }), RunResult::Completed);
    // The callback fires once even though no read was processed.
    EXPECT_EQ(nLoopEnds, 1);
    EXPECT_EQ(s->ReadsRead(), 0);
    EXPECT_EQ(s->ConsensusText(), s->ScaffoldText());
    // A substitution rate of 0.30 leaves about 70 % of the scaffold's bases equal to the genome's,
    // give or take chance.
    EXPECT_NEAR(s->Accuracy(), 70.0, 1.0);
}

// 7 scaffold positions changed, none covered: 99.3 % accurate.
TEST(Run, AccuracyOfAThousandBasesWithSevenWrong)
{
    std::string genome;
    for (int i = 0; i < 1000; ++i)
        genome += "ACGT"[(i * i + i / 7) % 4];
    // Rate 0.0 makes the scaffold equal to the genome and target 0 keeps reads out, so the seven
    // changes below are the only differences.
    auto s = MustCreate(genome, MakeParams(0.0, 5, 0, 100, false, 1));
    // The replacement always differs from the genome: C where it has A, otherwise A. Both end
    // positions, 0 and 999, are among those changed.
    for (int q : {0, 10, 99, 500, 501, 998, 999})
        CSequencerProbe::SetScaffoldBase(*s, q, s->Genome()[q] == 'A' ? 'C' : 'A');
    ASSERT_EQ(RunToEnd(*s), RunResult::Completed);
    EXPECT_EQ(CSequencerProbe::CountMismatches(*s), 7);
    EXPECT_DOUBLE_EQ(s->Accuracy(), 99.3);
}

struct ConsensusCase
{
    int a, c, g, t;
    char base;

    friend void PrintTo(const ConsensusCase& c, std::ostream* os) { *os << "A " << c.a << " C " << c.c << " G " << c.g << " T " << c.t; }
};

class ConsensusRule : public testing::TestWithParam<ConsensusCase>
{
};

// C, G and T are each weighed against A only, in that order.
TEST_P(ConsensusRule, PicksTheFirstOfCGTThatBeatsA)
{
    const ConsensusCase& k = GetParam();
    // The scaffold has G throughout, so an expected A, C or T at position 1 can only come from the
    // planted counts.
    auto s = MustCreate("GGGG", MakeParams(0.0, 1, 5, 2, false, 1));
    CSequencerProbe::SetCounts(*s, 1, {k.a, k.c, k.g, k.t});
    const std::string consensus = CSequencerProbe::Consensus(*s);
    EXPECT_EQ(consensus[1], k.base);
    EXPECT_EQ(consensus[0], 'G');  // uncovered: the scaffold's base
    // Reads the counts back after the consensus was taken: they must be unchanged and kept in
    // full, including those too large for a byte.
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ(CSequencerProbe::Count(*s, a, 1), (std::array<int, 4>{k.a, k.c, k.g, k.t}[static_cast<size_t>(a)]));
    EXPECT_EQ(s->Depth(1), k.a + k.c + k.g + k.t);
}

// {1, 2, 5, 0} gives C although G has more, because C already beats A's 1. {3, 3, 3, 3} gives A,
// since a tie does not beat it. {256, 0, 0, 255} would give T if only the low bytes, 0 and 255,
// were compared.
INSTANTIATE_TEST_SUITE_P(Counts, ConsensusRule,
                         testing::Values(ConsensusCase{3, 3, 3, 3, 'A'}, ConsensusCase{0, 0, 0, 1, 'T'},
                                         ConsensusCase{2, 1, 1, 5, 'T'}, ConsensusCase{1, 2, 5, 0, 'C'},
                                         ConsensusCase{1, 0, 2, 9, 'G'}, ConsensusCase{4, 0, 0, 0, 'A'},
                                         ConsensusCase{0, 1, 0, 0, 'C'},
                                         // Counts past a byte: the position's block is widened.
                                         ConsensusCase{300, 301, 0, 0, 'C'}, ConsensusCase{256, 0, 0, 255, 'A'},
                                         ConsensusCase{255, 0, 70000, 0, 'G'}));

TEST(Run, UncoveredPositionKeepsTheScaffoldsSubstitution)
{
    auto s = MustCreate("ACGTACGTAC", MakeParams(0.0, 2, 5, 5, false, 1));
    CSequencerProbe::SetScaffoldBase(*s, 8, 'T');  // a substitution no read covers
    // Covers positions 0 to 4 with bases that agree with the genome, so the changed position 8
    // stays uncovered and is the one mismatch.
    CSequencerProbe::CountPlacement(*s, "ACGTA", 0);
    EXPECT_EQ(CSequencerProbe::Consensus(*s), "ACGTACGTTC");
    EXPECT_EQ(CSequencerProbe::CountMismatches(*s), 1);
}

TEST(Run, ClearedFlagBeforeTheFirstReadAbortsWithNothingBuilt)
{
    auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.30, 10, 5, 500, false, 1));
    const std::atomic<bool> bRunning{false};
    int nLoopEnds = 0;
    EXPECT_EQ(s->Run(bRunning, [&] { ++nLoopEnds; }), RunResult::Aborted);
    // The callback fires once for an aborted run too.
    EXPECT_EQ(nLoopEnds, 1);
    EXPECT_EQ(s->ReadsRead(), 0);
    // An aborted run leaves the consensus empty, unlike the run with target 0, which completes and
    // returns the scaffold.
    EXPECT_EQ(s->ConsensusText(), "");
    EXPECT_FALSE(s->IsSolved());
}

TEST(Run, ClearingTheFlagMidRunStopsBeforeTheTarget)
{
    // Deep coverage on the larger genome: far longer than the moment it takes
    // the other thread to clear the flag once some reads are in.
    auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.30, 10, 100000, 500, false, 1));
    std::atomic<bool> bRunning{true};
    // Waits until 50 reads are in before clearing the flag, so the abort comes in the middle of a
    // run and not before its first read.
    std::thread stopper([&] {
        while (s->ReadsRead() < 50)
            std::this_thread::yield();
        bRunning.store(false);
    });
    // The result is kept and checked only after the join: leaving the test with the thread still
    // joinable would end the whole program.
    const RunResult result = s->Run(bRunning);
    stopper.join();
    EXPECT_EQ(result, RunResult::Aborted);
    EXPECT_GE(s->ReadsRead(), 50);
    EXPECT_LT(s->Coverage(), s->TargetCoverage());
    EXPECT_FALSE(s->IsSolved());
    EXPECT_EQ(s->ConsensusText(), "");
    // The counters must agree after an abort as well, so a read may not be left half counted.
    ExpectInvariants(*s);
}

// The read limit is counted in read order, not watched from outside: a run
// stops after exactly that many reads whatever the thread count, and a run
// whose last allowed read reaches the target completes. Seed 7 on the
// sample reaches coverage 5 at read 491.
TEST(Run, ReadLimitStopsAfterExactlyThatManyReads)
{
    struct LimitCase
    {
        int64_t nLimit;
        RunResult expected;
        int64_t nReadsRead;
    };
    const std::string genome = LoadBases(SampleGenomePath());
    // Limit 490 stops one read short of the target. At 491 the last allowed read reaches it, and
    // completion takes precedence over the limit. A limit of 1000000 is never reached.
    for (const LimitCase& c : {LimitCase{1, RunResult::ReadLimit, 1}, LimitCase{100, RunResult::ReadLimit, 100},
                               LimitCase{490, RunResult::ReadLimit, 490}, LimitCase{491, RunResult::Completed, 491},
                               LimitCase{1000000, RunResult::Completed, 491}}) {
        // Starts empty for each limit: the one-thread run fills it and the three-thread run is
        // compared with it.
        std::vector<int64_t> oneThread;
        for (int nThreads : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "limit " << c.nLimit << ", " << nThreads << " threads");
            SequencerParams params = MakeParams(0.30, 10, 5, 500, false, 7);
            params.nThreads = nThreads;
            auto s = MustCreate(genome, params);
            const std::atomic<bool> bRunning{true};
            ASSERT_EQ(s->Run(bRunning, {}, c.nLimit), c.expected);
            EXPECT_EQ(s->ReadsRead(), c.nReadsRead);
            EXPECT_EQ(s->IsSolved(), c.expected == RunResult::Completed);
            EXPECT_EQ(!s->ConsensusText().empty(), c.expected == RunResult::Completed);
            ExpectInvariants(*s);
            const std::vector<int64_t> counters{s->ReadsRead(), s->ReadsMapped(), s->CacheHits(), s->Matches(),
                                                s->BasesPlaced()};
            if (oneThread.empty())
                oneThread = counters;
            else
                EXPECT_EQ(counters, oneThread);
        }
    }
}

namespace {

// Everything a run leaves behind, for comparing two runs.
struct RunOutcome
{
    std::vector<int64_t> counters;
    std::vector<int> histogram;
    std::vector<int> counts;
    std::string consensus;
    double dAccuracy = 0.0;
    // Compares all the members, the accuracy exactly, so a field added here is compared without
    // further change.
    bool operator==(const RunOutcome&) const = default;
};

RunOutcome RunWithSeed(const std::string& genome, uint32_t nSeed, bool bErrors)
{
    auto s = MustCreate(genome, MakeParams(0.30, 10, 3, 300, bErrors, nSeed));
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(RunToEnd(*s), RunResult::Completed);
    RunOutcome o;
    o.counters = {s->ReadsRead(), s->ReadsMapped(), s->CacheHits(), s->Matches(), s->BasesPlaced()};
    o.histogram.resize(static_cast<size_t>(s->HistogramSize()));
    s->CopyHistogram(o.histogram.data(), s->HistogramSize());
    // Takes row 4 as well as the four base rows, position by position, so two runs that differ in
    // where reads landed differ here even if their totals agree.
    for (int a = 0; a < 5; ++a)
        for (int q = 0; q < s->GenomeLength(); ++q)
            o.counts.push_back(CSequencerProbe::Count(*s, a, q));
    o.consensus = s->ConsensusText();
    o.dAccuracy = s->Accuracy();
    return o;
}

}  // namespace

TEST(Run, SameSeedGivesTheSameRunAndAnotherSeedAnotherRun)
{
    const std::string genome = LoadBases(SampleGenomePath());
    for (bool bErrors : {false, true}) {
        const RunOutcome a = RunWithSeed(genome, 2024, bErrors);
        EXPECT_TRUE(a == RunWithSeed(genome, 2024, bErrors)) << "errors " << bErrors;
        const RunOutcome c = RunWithSeed(genome, 2025, bErrors);
        // The seeds are fixed, so this does not vary from one execution to the next. The counters
        // and the placements must each differ.
        EXPECT_NE(a.counters, c.counters);
        EXPECT_NE(a.counts, c.counts);
    }
}

// Figures of the one-read-at-a-time algorithm on the bundled genome with
// fixed seeds. Any faster way of running must reproduce them exactly.
struct PinnedCase
{
    uint32_t nSeed;
    bool bErrors;
    // Reads read, reads mapped, cache hits and matches, in the order the test checks them.
    int64_t nRead, nMapped, nHits, nMatches;
    int nMismatches;

    friend void PrintTo(const PinnedCase& c, std::ostream* os) { *os << "seed " << c.nSeed << (c.bErrors ? " errors on" : " errors off"); }
};

class PinnedRun : public testing::TestWithParam<PinnedCase>
{
};

TEST_P(PinnedRun, ReproducesTheReferenceFigures)
{
    const PinnedCase& c = GetParam();
    auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.30, 10, 5, 500, c.bErrors, c.nSeed));
    ASSERT_EQ(RunToEnd(*s), RunResult::Completed);
    EXPECT_EQ(s->ReadsRead(), c.nRead);
    EXPECT_EQ(s->ReadsMapped(), c.nMapped);
    EXPECT_EQ(s->CacheHits(), c.nHits);
    EXPECT_EQ(s->Matches(), c.nMatches);
    EXPECT_EQ(CSequencerProbe::CountMismatches(*s), c.nMismatches);
}

// In all four cases 486 matches of 500 bases place 243000 bases. Errors leave that figure alone
// but raise the reads needed, from 491 to 2029 for seed 7, because most reads then fail to map.
INSTANTIATE_TEST_SUITE_P(Seeds, PinnedRun,
                         testing::Values(PinnedCase{7, false, 491, 486, 6430, 486, 589},
                                         PinnedCase{7, true, 2029, 486, 85335, 486, 11950},
                                         PinnedCase{1234, false, 496, 486, 6487, 486, 63},
                                         PinnedCase{1234, true, 2100, 486, 88786, 486, 12005}));
