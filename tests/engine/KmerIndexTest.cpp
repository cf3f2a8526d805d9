#include "EngineTestSupport.h"
#include "KmerIndex.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

struct KeyCase
{
    const char* pKmer;
    int nKey;

    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.pKmer; }
};

class KmerKeyOf : public testing::TestWithParam<KeyCase>
{
};

TEST_P(KmerKeyOf, FirstBaseIsTheMostSignificantDigit)
{
    const std::string kmer = GetParam().pKmer;
    EXPECT_EQ(CSequencer::KmerKey(kmer.data(), static_cast<int>(kmer.size())), GetParam().nKey);
}

// Digits A 0, T 1, C 2, G 3.
INSTANTIATE_TEST_SUITE_P(Kmers, KmerKeyOf,
                         testing::Values(KeyCase{"ACGT", 45}, KeyCase{"TTTT", 85}, KeyCase{"GGGG", 255},
                                         KeyCase{"AAAA", 0}, KeyCase{"CG", 11}, KeyCase{"A", 0}, KeyCase{"T", 1},
                                         KeyCase{"C", 2}, KeyCase{"G", 3}, KeyCase{"GA", 12},
                                         KeyCase{"GGGGGGGGGGGGGGG", (1 << 30) - 1}));

TEST(KeyDigitOf, NonBaseIsMinusOne)
{
    EXPECT_EQ(KeyDigit('N'), -1);
    EXPECT_EQ(KeyDigit('a'), -1);
}

// The entries of bucket b, slots 2 to the fill mark.
std::vector<int> Entries(const CSequencer& s, int b)
{
    const int* p = s.m_ppBuckets[b];
    return std::vector<int>(p + kBucketFirstEntry, p + p[kBucketFillSlot]);
}

struct GrowthCase
{
    int nLength;  // a run of A, k = 4
    int nCapacity;
    int nFill;

    friend void PrintTo(const GrowthCase& c, std::ostream* os) { *os << "run of " << c.nLength << " A"; }
};

class BucketGrowth : public testing::TestWithParam<GrowthCase>
{
};

// All starts of a run of A share bucket 0, which doubles when it is full:
// to 8 slots at the third start, to 16 at the seventh.
TEST_P(BucketGrowth, DoublesWhenFullAndKeepsEntriesInOrder)
{
    const GrowthCase& c = GetParam();
    const auto s = MustCreate(std::string(static_cast<size_t>(c.nLength), 'A'), MakeParams(0.0, 4, 5, 5, false, 1));
    const int* p = s->m_ppBuckets[0];
    EXPECT_EQ(p[kBucketCapacitySlot], c.nCapacity);
    EXPECT_EQ(p[kBucketFillSlot], c.nFill);
    std::vector<int> expected;
    for (int i = 0; i + 4 <= c.nLength; ++i)
        expected.push_back(i);
    EXPECT_EQ(Entries(*s, 0), expected);
}

INSTANTIATE_TEST_SUITE_P(RunsOfA, BucketGrowth,
                         testing::Values(GrowthCase{5, 4, 4}, GrowthCase{6, 8, 5}, GrowthCase{9, 8, 8},
                                         GrowthCase{10, 16, 9}, GrowthCase{17, 16, 16}, GrowthCase{18, 32, 17}));

TEST(KmerIndex, ShortGenomeEntersEachStartInItsOwnBucket)
{
    const auto s = MustCreate("GATC", MakeParams(0.0, 3, 5, 4, false, 1));
    int nEntries = 0;
    for (int b = 0; b < s->m_nBucketCount; ++b)
        nEntries += static_cast<int>(Entries(*s, b).size());
    EXPECT_EQ(nEntries, 2);
    EXPECT_EQ(Entries(*s, CSequencer::KmerKey("GAT", 3)), std::vector<int>{0});
    EXPECT_EQ(Entries(*s, CSequencer::KmerKey("ATC", 3)), std::vector<int>{1});
}

// Over a real scaffold: every start 0..L-k is entered once, in the bucket of
// its own k-mer, in increasing order, and no block is over-filled.
class IndexOverScaffold : public testing::TestWithParam<int>
{
};

TEST_P(IndexOverScaffold, HoldsEveryStartOnceInItsKmersBucket)
{
    const int k = GetParam();
    const auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.3, k, 5, 500, false, 5));
    const int L = s->m_nGenomeLength;
    std::vector<int> seen(static_cast<size_t>(L), 0);
    for (int b = 0; b < s->m_nBucketCount; ++b) {
        const int* p = s->m_ppBuckets[b];
        ASSERT_LE(p[kBucketFillSlot], p[kBucketCapacitySlot]);
        ASSERT_GE(p[kBucketFillSlot], kBucketFirstEntry);
        int nPrevious = -1;
        for (int start : Entries(*s, b)) {
            ASSERT_GT(start, nPrevious);
            ASSERT_LE(start, L - k);
            ASSERT_EQ(CSequencer::KmerKey(s->m_pScaffold.get() + start, k), b);
            ++seen[static_cast<size_t>(start)];
            nPrevious = start;
        }
    }
    for (int i = 0; i < L; ++i)
        ASSERT_EQ(seen[static_cast<size_t>(i)], i <= L - k ? 1 : 0) << "start " << i;
}

INSTANTIATE_TEST_SUITE_P(KeySizes, IndexOverScaffold, testing::Values(1, 2, 7, 10));
