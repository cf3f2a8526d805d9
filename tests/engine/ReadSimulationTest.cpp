#include "EngineTestSupport.h"
#include "SequencerProbe.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

namespace {

std::string Reversed(const std::string& bases)
{
    return CSequencerProbe::ReverseComplement(bases);
}

}  // namespace

TEST(ReverseComplementOf, ReversesAndComplements)
{
    EXPECT_EQ(CSequencerProbe::ReverseComplement("ACCGT"), "ACGGT");
    EXPECT_EQ(CSequencerProbe::ReverseComplement("AAGN"), "NCTT");
    EXPECT_EQ(CSequencerProbe::ReverseComplement("G"), "C");
}

TEST(GenerateRead, WorkedExampleSeededWithOne)
{
    // L = 20, R = 5: start (41 * 18467) mod 16 = 11; draws 6334..11478 keep
    // every base (errors off); the strand draw 29358 is even: reverse strand.
    const std::string genome = "ACGTACGTACGAATTCCGGA";
    auto s = MustCreate(genome, MakeParams(0.0, 2, 5, 5, false, 1));
    CSequencerProbe::RandomSource(*s).Seed(1);
    const std::string read = CSequencerProbe::GenerateRead(*s, 5, -1.0);
    const std::string forward = genome.substr(11, 5);
    EXPECT_EQ(read, CSequencerProbe::ReverseComplement(forward));
}

TEST(GenerateRead, ReadAsLongAsTheGenomeIsTheWholeGenomeOnEitherStrand)
{
    const std::string genome = "GATTACAGATTACACCGGT";
    const int L = static_cast<int>(genome.size());
    auto s = MustCreate(genome, MakeParams(0.3, 3, 5, L, false, 77));
    const std::string reverse = CSequencerProbe::ReverseComplement(genome);
    int nForward = 0, nReverse = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string read = CSequencerProbe::GenerateRead(*s, L, -1.0);
        nForward += read == genome;
        nReverse += read == reverse;
    }
    EXPECT_EQ(nForward + nReverse, 200);
    EXPECT_GT(nForward, 60);
    EXPECT_GT(nReverse, 60);
}

// With errors off a read takes two start draws, one per base and one for the
// strand: R + 3 draws, whatever the error rate.
TEST(GenerateRead, ErrorsOffTakesReadSizePlusThreeDraws)
{
    auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.3, 8, 5, 100, false, 8));
    for (int nReadSize : {9, 100, 333}) {
        CRandom expected = CSequencerProbe::RandomSource(*s);
        for (int i = 0; i < nReadSize + 3; ++i)
            expected.Draw();
        CSequencerProbe::GenerateRead(*s, nReadSize, -1.0);
        EXPECT_EQ(CSequencerProbe::RandomSource(*s).State(), expected.State()) << nReadSize;
    }
}

struct ReadErrorCase
{
    double dErrorScale;   // rate * 32768 with errors on, -1 with errors off
    double dExpectedRate;  // ceil(scale - 1) / 32768, at least 0

    friend void PrintTo(const ReadErrorCase& c, std::ostream* os) { *os << "scale " << c.dErrorScale; }
};

class ReadErrors : public testing::TestWithParam<ReadErrorCase>
{
};

// On a genome of A only, a forward read's substitutions are its bases other
// than A and a reverse read's those other than T; each substitution is one of
// the three other bases with equal chance.
TEST_P(ReadErrors, SubstituteAtTheRateWithTheThreeOtherBases)
{
    const int R = 100;
    auto s = MustCreate(std::string(5000, 'A'), MakeParams(0.0, 4, 5, R, false, 3));
    int64_t nBases = 0, nSubstituted = 0;
    int64_t nByOther[3] = {};
    for (int i = 0; i < 400; ++i) {
        const std::string read = CSequencerProbe::GenerateRead(*s, R, GetParam().dErrorScale);
        // Reverse reads are complemented: map them back to the genome strand.
        const bool bReverse = std::count(read.begin(), read.end(), 'T') > std::count(read.begin(), read.end(), 'A');
        const std::string strand = bReverse ? Reversed(read) : read;
        for (char b : strand) {
            ++nBases;
            if (b != 'A') {
                ++nSubstituted;
                ++nByOther[b == 'C' ? 0 : b == 'G' ? 1 : 2];
            }
        }
    }
    EXPECT_NEAR(static_cast<double>(nSubstituted) / nBases, GetParam().dExpectedRate, 0.01);
    if (nSubstituted > 3000) {
        for (int64_t n : nByOther)
            EXPECT_NEAR(static_cast<double>(n) / nSubstituted, 1.0 / 3.0, 0.03);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ReadErrors,
                         testing::Values(ReadErrorCase{-1.0, 0.0}, ReadErrorCase{0.0, 0.0},
                                         ReadErrorCase{0.30 * 32768, 9830.0 / 32768},
                                         ReadErrorCase{0.10 * 32768, 3276.0 / 32768}));

TEST(GenerateRead, ErrorFreeReadsAreGenomeStretchesOnEitherStrand)
{
    const std::string genome = LoadBases(SampleGenomePath());
    auto s = MustCreate(genome, MakeParams(0.3, 10, 5, 500, false, 21));
    int nForward = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string read = CSequencerProbe::GenerateRead(*s, 500, -1.0);
        const bool bForward = genome.find(read) != std::string::npos;
        const bool bReverse = genome.find(Reversed(read)) != std::string::npos;
        ASSERT_TRUE(bForward || bReverse) << "read " << i;
        nForward += bForward;
    }
    EXPECT_NEAR(nForward / 300.0, 0.5, 0.1);
}

// The start is the product of two draws modulo L - R + 1: when that modulus
// is even, a start is odd only when both draws are odd, so about three
// starts in four are even.
TEST(GenerateRead, StartsFavourEvenPositionsWhenTheModulusIsEven)
{
    const int R = 40;
    const std::string genome = LoadBases(SampleGenomePath()).substr(0, 2000 + R - 1);  // modulus 2000
    auto s = MustCreate(genome, MakeParams(0.0, 8, 5, R, false, 12));
    int nEven = 0, nPlaced = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string read = CSequencerProbe::GenerateRead(*s, R, -1.0);
        size_t nStart = genome.find(read);
        if (nStart == std::string::npos)
            nStart = genome.find(Reversed(read));
        ASSERT_NE(nStart, std::string::npos);
        ASSERT_LE(nStart, 2000u - 1);
        ++nPlaced;
        nEven += nStart % 2 == 0;
    }
    EXPECT_NEAR(static_cast<double>(nEven) / nPlaced, 0.75, 0.03);
}

// Reads with errors against the draws taken one base at a time: two for the
// start, one per base followed at once by the substitute's draws, one for
// the strand. Scales around the edges of the threshold (a draw below
// scale - 1 substitutes): none, only draw 0, all but the last draw, all.
class ErrorsOnDraws : public testing::TestWithParam<double>
{
};

TEST_P(ErrorsOnDraws, EqualTheDrawsTakenOneBaseAtATime)
{
    const std::string genome = LoadBases(SampleGenomePath());
    auto s = MustCreate(genome, MakeParams(0.3, 8, 5, 100, false, 8));
    const double u = GetParam() - 1.0;
    for (int nReadSize : {1, 7, 8, 9, 16, 100, 333}) {
        CRandom plain = CSequencerProbe::RandomSource(*s);
        const int r1 = plain.Draw();
        const int r2 = plain.Draw();
        const int nStart = (r1 * r2) % (static_cast<int>(genome.size()) - nReadSize + 1);
        std::string expected = genome.substr(static_cast<size_t>(nStart), static_cast<size_t>(nReadSize));
        for (char& b : expected) {
            if (plain.Draw() < u) {
                const char original = b;
                do
                    b = "ACGT"[plain.Draw() % 4];
                while (b == original);
            }
        }
        if (plain.Draw() % 2 == 0)
            expected = CSequencerProbe::ReverseComplement(expected);
        EXPECT_EQ(CSequencerProbe::GenerateRead(*s, nReadSize, GetParam()), expected) << nReadSize;
        EXPECT_EQ(CSequencerProbe::RandomSource(*s).State(), plain.State()) << nReadSize;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ErrorsOnDraws,
                         testing::Values(1.0, 1.5, 2.0, 0.01 * 32768, 0.3 * 32768, 0.9 * 32768, 32767.5, 32768.0));
