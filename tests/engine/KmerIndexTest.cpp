#include "EngineTestSupport.h"
#include "KmerIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The entries of bucket b.
std::vector<int> Entries(const CSequencer& s, int b)
{
    const std::span<const int> bucket = s.Bucket(b);
    return std::vector<int>(bucket.begin(), bucket.end());
}

class RunOfA : public testing::TestWithParam<int>
{
};

// All starts of a run of A share bucket 0, in increasing order; the other
// buckets stay empty.
TEST_P(RunOfA, EntersEveryStartInBucketZeroInOrder)
{
    const int L = GetParam();
    const auto s = MustCreate(std::string(static_cast<size_t>(L), 'A'), MakeParams(0.0, 4, 5, 5, false, 1));
    std::vector<int> expected;
    for (int i = 0; i + 4 <= L; ++i)
        expected.push_back(i);
    EXPECT_EQ(Entries(*s, 0), expected);
    for (int b = 1; b < s->m_nBucketCount; ++b)
        ASSERT_TRUE(s->Bucket(b).empty()) << "bucket " << b;
    EXPECT_EQ(s->m_nMaxBucket, L - 3);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RunOfA, testing::Values(5, 6, 9, 10, 17, 18, 1000));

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
// its own k-mer, in increasing order; the offsets run from 0 to L-k+1
// without going back.
class IndexOverScaffold : public testing::TestWithParam<int>
{
};

TEST_P(IndexOverScaffold, HoldsEveryStartOnceInItsKmersBucket)
{
    const int k = GetParam();
    const auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.3, k, 5, 500, false, 5));
    const int L = s->m_nGenomeLength;
    std::vector<int> seen(static_cast<size_t>(L), 0);
    EXPECT_EQ(s->m_pBucketOffsets[0], 0u);
    EXPECT_EQ(s->m_pBucketOffsets[static_cast<size_t>(s->m_nBucketCount)], static_cast<uint32_t>(L - k + 1));
    size_t nLargest = 0;
    for (int b = 0; b < s->m_nBucketCount; ++b) {
        ASSERT_LE(s->m_pBucketOffsets[static_cast<size_t>(b)], s->m_pBucketOffsets[static_cast<size_t>(b) + 1]);
        nLargest = std::max(nLargest, s->Bucket(b).size());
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
    EXPECT_EQ(static_cast<size_t>(s->m_nMaxBucket), nLargest);
}

INSTANTIATE_TEST_SUITE_P(KeySizes, IndexOverScaffold, testing::Values(1, 2, 7, 10));
