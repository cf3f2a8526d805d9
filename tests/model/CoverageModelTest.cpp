/*
 * Checks the coverage model against values worked out in advance. Two tables of cases feed two
 * parameterised tests, one for a single Poisson term and one for the upper tail, and the last test
 * calls the closed formulas directly. The tests share no state, so a new case is just one more row
 * in a table.
 */
#include "CoverageModel.h"

#include <gtest/gtest.h>

namespace {

// ---- Poisson values against numbers worked out by hand. ----

struct PoissonCase
{
    int d;
    double c;
    double expected;
};

class PoissonProbabilityTest : public ::testing::TestWithParam<PoissonCase>
{
};

TEST_P(PoissonProbabilityTest, MatchesHandWorkedValue)
{
    const PoissonCase& p = GetParam();
    // The tolerance is absolute, not relative: the expected values need nine decimals, and a
    // far-tail case given as 0.0 passes for any result up to 1e-9.
    EXPECT_NEAR(PoissonProbability(p.d, p.c), p.expected, 1e-9) << "d " << p.d << ", c " << p.c;
}

INSTANTIATE_TEST_SUITE_P(Cases, PoissonProbabilityTest,
                         ::testing::Values(PoissonCase{0, 5, 0.006737947},        // e^-5
                                           PoissonCase{2, 1, 0.183939721},        // e^-1 / 2
                                           PoissonCase{5, 5, 0.175467370},        // e^-5 5^5 / 120
                                           PoissonCase{0, 0, 1.0},                // nothing placed: all at 0
                                           PoissonCase{3, 0, 0.0},
                                           PoissonCase{-1, 2, 0.0},
                                           PoissonCase{1000, 5, 0.0}));           // far tail, no overflow

struct TailCase
{
    int64_t k;
    double c;
    double expected;
};

class PoissonTailTest : public ::testing::TestWithParam<TailCase>
{
};

TEST_P(PoissonTailTest, MatchesHandWorkedValue)
{
    const TailCase& p = GetParam();
    EXPECT_NEAR(PoissonTailAtLeast(p.k, p.c), p.expected, 1e-9) << "k " << p.k << ", c " << p.c;
}

// The targets lie on both sides of the mean, and a target of zero or less gives exactly 1, since a
// count is never negative. With a mean of 0 nothing can reach 1, so that case gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, PoissonTailTest,
                         ::testing::Values(TailCase{1, 5, 0.993262053},          // 1 - e^-5
                                           TailCase{5, 5, 0.559506715},          // 1 - e^-5 (1 + 5 + 12.5 + ...)
                                           TailCase{10, 5, 0.031828057},
                                           TailCase{5, 0.5, 0.000172116},        // above the mean: upper sum
                                           TailCase{30, 20, 0.021818218},
                                           TailCase{0, 3, 1.0}, TailCase{-4, 3, 1.0},
                                           TailCase{1, 0, 0.0},
                                           TailCase{10000000, 5, 0.0},           // a huge target costs nothing
                                           TailCase{1, 10000, 1.0}));

TEST(CoverageModelTest, DepthZeroIslandsAndAccuracy)
{
    EXPECT_NEAR(ExpectedDepth0Share(5), 0.006737947, 1e-9);
    EXPECT_DOUBLE_EQ(ExpectedDepth0Share(0), 1.0);
    // 1000 e^-2 is 135.335283; the looser tolerance matches the six decimals given.
    EXPECT_NEAR(ExpectedIslands(1000, 2), 135.335283, 1e-6);
    // One minus the product of the two arguments: 1 - 0.01 * 0.3 = 0.997.
    EXPECT_DOUBLE_EQ(PredictedAccuracy(0.01, 0.3), 0.997);
    EXPECT_DOUBLE_EQ(PredictedAccuracy(0.0, 0.3), 1.0);
}

}  // namespace
