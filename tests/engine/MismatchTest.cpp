/*
 * Checks two kernels that answer the same question: does a read differ from the scaffold stretch
 * at a given start in no more than a given number of positions? Named cases put mismatches at
 * chosen places, and a randomised test holds both kernels to a count made in the test itself.
 */
#include "Mismatch.h"

#include <gtest/gtest.h>

#include <ostream>

#include <random>
#include <string>
#include <vector>

struct MismatchCase
{
    const char* pName;
    int nLength;
    std::vector<int> mismatchAt;  // positions of the read that differ
    // Largest mismatch count still accepted; a negative value accepts nothing, not even an exact
    // match.
    int nBudget;
    bool bWithin;

    friend void PrintTo(const MismatchCase& c, std::ostream* os) { *os << c.pName; }
};

class Verification : public testing::TestWithParam<MismatchCase>
{
};

// The scaffold holds a margin before the start so that a kernel reading from
// the wrong offset shows up.
TEST_P(Verification, AcceptsUpToTheBudgetAndNoMore)
{
    const MismatchCase& c = GetParam();
    const int nStart = 7;
    std::string scaffold(static_cast<size_t>(nStart + c.nLength + 40), 'C');
    // Modulo 4 the formula comes to i % 3, so the scaffold repeats ACG. Start 7 falls on C and
    // offset 0 on A, so a kernel that ignored nStart would disagree with every unchanged base of
    // the read.
    for (size_t i = 0; i < scaffold.size(); ++i)
        scaffold[i] = "ACGT"[(i * 5 + i / 3) % 4];
    std::string read = scaffold.substr(nStart, static_cast<size_t>(c.nLength));
    // Each listed position gets a base other than its own, so the mismatch count is the length of
    // the list as long as its positions are distinct.
    for (int j : c.mismatchAt)
        read[static_cast<size_t>(j)] = read[static_cast<size_t>(j)] == 'A' ? 'G' : 'A';
    EXPECT_EQ(WithinMismatches(scaffold.data(), read.data(), nStart, c.nLength, c.nBudget), c.bWithin);
    EXPECT_EQ(WithinMismatchesByByte(scaffold.data(), read.data(), nStart, c.nLength, c.nBudget), c.bWithin);
}

// Many positions sit on either side of multiples of 32. Length 70 leaves 6 bases after two
// stretches of 32, and OverOnlyInTheTail exceeds its budget of 3 only if the mismatch at 1 is
// carried over to the three at 65 to 67.
INSTANTIATE_TEST_SUITE_P(
    Cases, Verification,
    testing::Values(MismatchCase{"ExactMatchBudgetZero", 500, {}, 0, true},
                    MismatchCase{"OneMismatchBudgetZero", 500, {499}, 0, false},
                    MismatchCase{"ExactlyTheBudget", 500, {0, 31, 32, 63, 64, 250, 480, 499}, 8, true},
                    MismatchCase{"OneOverTheBudget", 500, {0, 31, 32, 63, 64, 250, 480, 481, 499}, 8, false},
                    MismatchCase{"OverOnlyInTheTail", 70, {1, 65, 66, 67}, 3, false},
                    MismatchCase{"AllInTheTail", 70, {64, 65, 66, 67}, 4, true},
                    MismatchCase{"ShorterThanOneStep", 20, {3, 19}, 1, false},
                    MismatchCase{"ShortWithinBudget", 20, {3, 19}, 2, true},
                    MismatchCase{"EmptyRead", 0, {}, 0, true},
                    MismatchCase{"WholeStepDifferent", 64, {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45,
                                                            46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59,
                                                            60, 61, 62, 63}, 31, false},
                    MismatchCase{"NegativeBudgetRefusesEvenAnExactMatch", 40, {}, -1, false}),
    [](const testing::TestParamInfo<MismatchCase>& info) { return info.param.pName; });

// Random reads against random stretches, with budgets around the true
// mismatch count: the fast kernel answers as the byte loop does.
TEST(Verification, FastKernelAgreesWithTheByteLoop)
{
    std::mt19937 rng(2024);
    std::string scaffold(4096, 'A');
    for (char& b : scaffold)
        b = "ACGT"[rng() % 4];
    for (int trial = 0; trial < 20000; ++trial) {
        const int n = static_cast<int>(rng() % 600);
        // With n below 600 the modulus stays positive, and the read ends inside the scaffold.
        const int nStart = static_cast<int>(rng() % (scaffold.size() - static_cast<size_t>(n)));
        std::string read = scaffold.substr(static_cast<size_t>(nStart), static_cast<size_t>(n));
        // Up to half the bases are redrawn; an empty read gets no flips, so the % n in the loop
        // never divides by zero.
        const int nFlips = n ? static_cast<int>(rng() % static_cast<unsigned>(n / 2 + 1)) : 0;
        for (int f = 0; f < nFlips; ++f)
            read[rng() % static_cast<unsigned>(n)] = "ACGT"[rng() % 4];
        // Counted afresh because nFlips is only an upper bound: a flip may draw the base already
        // there or hit a position twice.
        int nTrue = 0;
        for (int j = 0; j < n; ++j)
            nTrue += read[static_cast<size_t>(j)] != scaffold[static_cast<size_t>(nStart + j)];
        // For an exact match nTrue - 1 is -1, so negative budgets are covered here too.
        for (int nBudget : {nTrue - 1, nTrue, nTrue + 1, static_cast<int>(rng() % 300)}) {
            ASSERT_EQ(WithinMismatches(scaffold.data(), read.data(), nStart, n, nBudget), nTrue <= nBudget)
                << "n " << n << " start " << nStart << " budget " << nBudget;
            ASSERT_EQ(WithinMismatchesByByte(scaffold.data(), read.data(), nStart, n, nBudget), nTrue <= nBudget);
        }
    }
}
