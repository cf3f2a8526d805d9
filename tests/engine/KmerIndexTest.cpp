/*
 * Checks how k-mers turn into integer keys and how the index files each start of a scaffold under
 * the key of the k-mer found there. The key tests call the conversion directly. The index tests
 * build a sequencer, reach its index through CSequencerProbe and walk the buckets, first on inputs
 * whose buckets can be worked out by hand, then on the sample genome.
 */
#include "EngineTestSupport.h"
#include "SequencerProbe.h"
#include "KmerIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <vector>

struct KeyCase
{
    const char* pKmer;
    // Base-4 value of the k-mer: ACGT is 0*64 + 2*16 + 3*4 + 1 = 45, and fifteen G give 4^15 - 1,
    // which still fits an int.
    int nKey;

    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.pKmer; }
};

class KmerKeyOf : public testing::TestWithParam<KeyCase>
{
};

TEST_P(KmerKeyOf, FirstBaseIsTheMostSignificantDigit)
{
    const std::string kmer = GetParam().pKmer;
    EXPECT_EQ(CKmerIndex::Key(kmer.data(), static_cast<int>(kmer.size())), GetParam().nKey);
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
    // A std::span has no operator==, so the entries are copied into a vector that the tests can
    // compare.
    const std::span<const int> bucket = CSequencerProbe::Index(s).Bucket(b);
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
    // The last start is L - 4: a length of 5 gives starts 0 and 1, hence a largest bucket of L - 3
    // = 2.
    for (int i = 0; i + 4 <= L; ++i)
        expected.push_back(i);
    EXPECT_EQ(Entries(*s, 0), expected);
    for (int b = 1; b < CSequencerProbe::Index(*s).BucketCount(); ++b)
        ASSERT_TRUE(CSequencerProbe::Index(*s).Bucket(b).empty()) << "bucket " << b;
    EXPECT_EQ(CSequencerProbe::Index(*s).MaxBucket(), L - 3);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RunOfA, testing::Values(5, 6, 9, 10, 17, 18, 1000));

TEST(KmerIndex, ShortGenomeEntersEachStartInItsOwnBucket)
{
    const auto s = MustCreate("GATC", MakeParams(0.0, 3, 5, 4, false, 1));
    int nEntries = 0;
    for (int b = 0; b < CSequencerProbe::Index(*s).BucketCount(); ++b)
        nEntries += static_cast<int>(Entries(*s, b).size());
    // GAT and ATC are the only 3-mers, so a total of 2 together with the two buckets below leaves
    // no room for a stray entry.
    EXPECT_EQ(nEntries, 2);
    EXPECT_EQ(Entries(*s, CKmerIndex::Key("GAT", 3)), std::vector<int>{0});
    EXPECT_EQ(Entries(*s, CKmerIndex::Key("ATC", 3)), std::vector<int>{1});
}

// Over a real scaffold: every start 0..L-k is entered once, in the bucket of
// its own k-mer, in increasing order.
class IndexOverScaffold : public testing::TestWithParam<int>
{
};

TEST_P(IndexOverScaffold, HoldsEveryStartOnceInItsKmersBucket)
{
    const int k = GetParam();
    const auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.3, k, 5, 500, false, 5));
    const int L = s->GenomeLength();
    const std::string scaffold = s->ScaffoldText();
    std::vector<int> seen(static_cast<size_t>(L), 0);
    size_t nLargest = 0;
    for (int b = 0; b < CSequencerProbe::Index(*s).BucketCount(); ++b) {
        nLargest = std::max(nLargest, CSequencerProbe::Index(*s).Bucket(b).size());
        // Beginning at -1 lets start 0 pass the strict comparison, which rules out both duplicates
        // and disorder within a bucket.
        int nPrevious = -1;
        for (int start : Entries(*s, b)) {
            ASSERT_GT(start, nPrevious);
            // Checked before the key is computed, because Key is handed k bases from start and
            // they must lie inside the scaffold.
            ASSERT_LE(start, L - k);
            ASSERT_EQ(CKmerIndex::Key(scaffold.data() + start, k), b);
            ++seen[static_cast<size_t>(start)];
            nPrevious = start;
        }
    }
    // The last k - 1 positions begin no full k-mer and must stay at 0; with k = 12 that is 11
    // positions.
    for (int i = 0; i < L; ++i)
        ASSERT_EQ(seen[static_cast<size_t>(i)], i <= L - k ? 1 : 0) << "start " << i;
    EXPECT_EQ(static_cast<size_t>(CSequencerProbe::Index(*s).MaxBucket()), nLargest);
}

// On the 48.5 kb sample, 1 to 7 index whole keys; 8 and 12 split them (1 and
// 9 low bits kept per start).
INSTANTIATE_TEST_SUITE_P(KeySizes, IndexOverScaffold, testing::Values(1, 2, 7, 8, 10, 12));
