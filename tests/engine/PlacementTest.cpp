#include "EngineTestSupport.h"
#include "SequencerProbe.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <vector>

namespace {

// Counts of one array at positions [from, to).
std::vector<int> CountsAt(const CSequencer& s, int a, int from, int to)
{
    std::vector<int> out;
    for (int q = from; q < to; ++q)
        out.push_back(CSequencerProbe::Count(s, a, q));
    return out;
}

std::vector<int> Histogram(const CSequencer& s)
{
    std::vector<int> bins(static_cast<size_t>(s.HistogramSize()));
    s.CopyHistogram(bins.data(), static_cast<int>(bins.size()));
    return bins;
}

struct Counters
{
    int64_t nRead, nMapped, nHits, nMatches, nPlaced;
    bool operator==(const Counters&) const = default;
};

Counters CountersOf(const CSequencer& s)
{
    return {s.ReadsRead(), s.ReadsMapped(), s.CacheHits(), s.Matches(), s.BasesPlaced()};
}

std::ostream& operator<<(std::ostream& os, const Counters& c)
{
    return os << "read " << c.nRead << " mapped " << c.nMapped << " hits " << c.nHits << " matches " << c.nMatches
              << " placed " << c.nPlaced;
}

}  // namespace

// Scaffold ACGTACGA, k 2, budget 0, read CGTA: seed CG (key 11) has entries 1
// and 5; start 1 verifies, start 5 is a cache hit beyond L - R.
TEST(PlaceRead, WorkedExample)
{
    auto s = MustCreate("ACGTACGA", MakeParams(0.0, 2, 5, 4, false, 1));
    ASSERT_EQ(s->ScaffoldText(), "ACGTACGA");
    CSequencerProbe::PlaceRead(*s, "CGTA");
    EXPECT_EQ(CountersOf(*s), (Counters{1, 1, 2, 1, 4}));
    EXPECT_EQ(s->Coverage(), 0.5);
    EXPECT_EQ(CountsAt(*s, 1, 0, 8), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 0}));  // C
    EXPECT_EQ(CountsAt(*s, 2, 0, 8), (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0}));  // G
    EXPECT_EQ(CountsAt(*s, 3, 0, 8), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0}));  // T
    EXPECT_EQ(CountsAt(*s, 0, 0, 8), (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0}));  // A
    EXPECT_EQ(CountsAt(*s, 4, 0, 8), (std::vector<int>{0, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Histogram(*s), (std::vector<int>{4, 4}));
}

struct SeedCase
{
    const char* pName;
    std::string scaffold;
    SequencerParams params;
    std::string read;
    Counters expected;

    friend void PrintTo(const SeedCase& c, std::ostream* os) { *os << c.pName; }
};

class SeedAndVerify : public testing::TestWithParam<SeedCase>
{
};

TEST_P(SeedAndVerify, CountsWhatItExamined)
{
    const SeedCase& c = GetParam();
    auto s = MustCreate(c.scaffold, c.params);
    ASSERT_EQ(s->ScaffoldText(), c.scaffold);
    CSequencerProbe::PlaceRead(*s, c.read);
    EXPECT_EQ(CountersOf(*s), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, SeedAndVerify,
    testing::Values(
        // R 5, k 4: one seed offset. AGATT's seed AGAT and its reverse seed
        // AATC are absent; GATT at offset 1 would place it within the budget
        // of 2 at start 1, but the read's last k-mer is never a seed.
        SeedCase{"LastKmerIsNeverASeed", "CCGATTCC", MakeParams(0.0, 4, 5, 5, true, 1), "AGATT", {1, 0, 0, 0, 0}},
        SeedCase{"FirstKmerPlacesWithinTheBudget", "CCGATTCC", MakeParams(0.0, 4, 5, 5, true, 1), "CGATA",
                 {1, 1, 1, 1, 5}},
        // ACGTT verifies at 0 and at 6: two matches, one mapped read.
        SeedCase{"RepeatPlacesTheReadTwice", "ACGTTTACGTTT", MakeParams(0.0, 3, 5, 5, false, 1), "ACGTT",
                 {1, 1, 2, 2, 10}},
        // Offset 1's seed CA sits at 0 (start -1: not a hit) and at 4 (start 3:
        // a hit, one mismatch over budget 0).
        SeedCase{"NegativeStartIsNoCacheHit", "CAGGCAGG", MakeParams(0.0, 2, 5, 4, false, 1), "TCAG", {1, 0, 1, 0, 0}},
        // A read that fits nowhere: offset 0's forward seed A gives 8 hits,
        // offset 1's reverse seed A 7 (its entry 0 implies start -1).
        SeedCase{"UnplacedReadTriesBothStrandsAtEveryOffset", "AAAAAAAA", MakeParams(0.0, 1, 5, 3, false, 1), "ATA",
                 {1, 0, 15, 0, 0}}),
    [](const testing::TestParamInfo<SeedCase>& info) { return info.param.pName; });

struct BudgetCase
{
    int nReadSize;
    bool bErrors;
    double dErrorRate;
    int nBudget;

    friend void PrintTo(const BudgetCase& c, std::ostream* os) { *os << "R " << c.nReadSize << (c.bErrors ? " errors on" : " errors off") << " rate " << c.dErrorRate; }
};

class Budget : public testing::TestWithParam<BudgetCase>
{
};

TEST_P(Budget, FollowsTheErrorSetting)
{
    const BudgetCase& c = GetParam();
    const auto s = MustCreate(std::string(600, 'A'), MakeParams(c.dErrorRate, 4, 5, c.nReadSize, c.bErrors, 1));
    EXPECT_EQ(CSequencerProbe::MismatchBudget(*s, c.nReadSize), c.nBudget);
}

INSTANTIATE_TEST_SUITE_P(Settings, Budget,
                         testing::Values(BudgetCase{500, true, 0.30, 245}, BudgetCase{500, false, 0.30, 187},
                                         BudgetCase{500, false, 0.0, 0}, BudgetCase{50, true, 0.30, 24},
                                         BudgetCase{500, true, 0.0, 245}, BudgetCase{100, false, 1.0, 125}));

TEST(CountPlacement, HistogramGrowsWhenADepthReachesItsSize)
{
    auto s = MustCreate("ACGTACGTAC", MakeParams(0.0, 2, 5, 5, false, 1));
    CSequencerProbe::CountPlacement(*s, "ACGTA", 0);
    EXPECT_EQ(Histogram(*s), (std::vector<int>{5, 5}));
    CSequencerProbe::CountPlacement(*s, "ACGTA", 0);
    EXPECT_EQ(s->HistogramSize(), 4);
    EXPECT_EQ(Histogram(*s), (std::vector<int>{5, 0, 5, 0}));
    CSequencerProbe::CountPlacement(*s, "CGTAC", 1);
    EXPECT_EQ(Histogram(*s), (std::vector<int>{4, 1, 1, 4}));
    CSequencerProbe::CountPlacement(*s, "GTACG", 2);
    EXPECT_EQ(s->HistogramSize(), 8);
    EXPECT_EQ(Histogram(*s), (std::vector<int>{3, 1, 2, 1, 3, 0, 0, 0}));
    EXPECT_EQ(CountsAt(*s, 4, 0, 10), (std::vector<int>{2, 3, 4, 4, 4, 2, 1, 0, 0, 0}));
}

TEST(PlaceRead, ReverseStrandReadIsCountedOnTheGenomesStrand)
{
    const std::string genome = LoadBases(SampleGenomePath());
    auto s = MustCreate(genome, MakeParams(0.0, 10, 5, 100, false, 1));
    const int nStart = 31000;
    const std::string stretch = genome.substr(nStart, 100);
    CSequencerProbe::PlaceRead(*s, CSequencerProbe::ReverseComplement(stretch));
    EXPECT_EQ(s->ReadsMapped(), 1);
    EXPECT_EQ(s->Matches(), 1);
    for (int j = 0; j < 100; ++j) {
        const int a = std::string("ACGT").find(stretch[static_cast<size_t>(j)]);
        ASSERT_EQ(CSequencerProbe::Count(*s, a, nStart + j), 1) << j;
        ASSERT_EQ(s->Depth(nStart + j), 1) << j;
    }
    EXPECT_EQ(SumOfCounts(*s, 4), 100);
}

// A pile of reads deeper than a byte counts: the block of positions under
// it is widened once a count would pass 255, and every count, depth and
// histogram bin stays exact. The genome spans two blocks of 4096 positions;
// the pile straddles their border, so one read counts in a widened and a
// narrow block at once, and a last read lands in the other block only.
struct PileCase
{
    int nDeep;   // reads of "ACGTA..." piled at the border
    int nStart;  // where the pile starts
};

class DeepPile : public testing::TestWithParam<PileCase>
{
};

TEST_P(DeepPile, CountsEveryBaseExactly)
{
    const PileCase& c = GetParam();
    std::string genome;
    for (int i = 0; i < 5000; ++i)
        genome += "ACGT"[i % 4];
    auto s = MustCreate(genome, MakeParams(0.0, 2, 5, 8, false, 1));
    const std::string read = genome.substr(static_cast<size_t>(c.nStart), 8);
    for (int n = 0; n < c.nDeep; ++n)
        CSequencerProbe::CountPlacement(*s, read, c.nStart);
    // One more, shifted by half a read: depths nDeep + 1 and 1 beside nDeep.
    const std::string shifted = genome.substr(static_cast<size_t>(c.nStart) + 4, 8);
    CSequencerProbe::CountPlacement(*s, shifted, c.nStart + 4);

    std::vector<int> expected(static_cast<size_t>(std::max(c.nDeep + 2, 2)), 0);
    expected[0] = 5000 - 12;
    expected[static_cast<size_t>(c.nDeep)] += 4;
    expected[static_cast<size_t>(c.nDeep) + 1] += 4;
    expected[1] += 4;
    for (int q = c.nStart; q < c.nStart + 12; ++q) {
        const int nDepth = q < c.nStart + 4 ? c.nDeep : q < c.nStart + 8 ? c.nDeep + 1 : 1;
        const int a = static_cast<int>(std::string("ACGT").find(genome[static_cast<size_t>(q)]));
        ASSERT_EQ(s->Depth(q), nDepth) << q;
        ASSERT_EQ(CSequencerProbe::Count(*s, a, q), nDepth) << q;
    }
    std::vector<int> bins = Histogram(*s);
    bins.resize(expected.size());
    EXPECT_EQ(bins, expected);
    EXPECT_EQ(SumOfCounts(*s, 4), 8 * (c.nDeep + 1));
}

INSTANTIATE_TEST_SUITE_P(Depths, DeepPile,
                         testing::Values(PileCase{254, 4090}, PileCase{255, 4090}, PileCase{256, 4090},
                                         PileCase{600, 4090}, PileCase{300, 100}, PileCase{1000, 4088}),
                         [](const testing::TestParamInfo<PileCase>& info) {
                             return "Deep" + std::to_string(info.param.nDeep) + "_at" +
                                    std::to_string(info.param.nStart);
                         });
