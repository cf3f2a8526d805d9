/*
 * Checks CRandom by exact values: a known sequence, the range of its draws, and jumps that must
 * reach the same state as drawing one by one. Jumps are built with JumpOf, repeated with Times,
 * joined with Then and take effect through Apply. The last suite checks SeedFromClockMs on its
 * own.
 */
#include "Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>

#include <vector>

TEST(RandomSource, SeededWithOneGivesTheKnownDraws)
{
    CRandom random;
    random.Seed(1);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i)
        draws.push_back(random.Draw());
    // The GenerateRead worked example counts on these values in this order: 41 and 18467 choose
    // its start, 29358 its strand.
    EXPECT_EQ(draws, (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}));
}

TEST(RandomSource, DrawsStayWithinFifteenBits)
{
    CRandom random;
    random.Seed(0xFFFFFFFFu);
    int nMax = 0;
    for (int i = 0; i < 100000; ++i) {
        const int r = random.Draw();
        ASSERT_GE(r, 0);
        nMax = std::max(nMax, r);
    }
    // Equality checks both sides: a draw above 32767 fails, and so does a range whose top is not
    // reached.
    EXPECT_EQ(nMax, 32767);
}

// A read's state found by a jump (a run's threads each find their reads'
// states so) is the state the draws one by one reach.
TEST(RandomSource, JumpsOfManyDrawsLandWhereTheDrawsDo)
{
    // Zero repeats must leave the state alone; 503 is the R + 3 draws of an error-free 500-base
    // read.
    for (const auto& [nDraws, nTimes] : {std::pair{1, 0}, std::pair{1, 1}, std::pair{503, 1}, std::pair{503, 7},
                                         std::pair{3, 1000}, std::pair{503, 4097}}) {
        CRandom drawn;
        drawn.Seed(12345);
        for (int i = 0; i < nDraws * nTimes; ++i)
            drawn.Draw();
        CRandom jumped;
        jumped.Seed(12345);
        jumped.Apply(CRandom::Times(CRandom::JumpOf(nDraws), static_cast<uint64_t>(nTimes)));
        EXPECT_EQ(jumped.State(), drawn.State()) << nTimes << " x " << nDraws << " draws";
        // Then: the draws of one jump followed by another's.
        const int nFirst = std::min(2, nDraws * nTimes);
        // The min keeps the second jump from going negative: 1 x 1 splits into 1 and 0, 503 x 7
        // into 2 and 3519.
        jumped.Seed(12345);
        jumped.Apply(CRandom::Then(CRandom::JumpOf(nFirst), CRandom::JumpOf(nDraws * nTimes - nFirst)));
        EXPECT_EQ(jumped.State(), drawn.State()) << nFirst << " then the rest of " << nDraws * nTimes;
    }
}

struct ClockSeedCase
{
    long nClockMs;
    uint32_t nSeed;

    friend void PrintTo(const ClockSeedCase& c, std::ostream* os) { *os << "clock " << c.nClockMs << " ms"; }
};

class ClockSeed : public testing::TestWithParam<ClockSeedCase>
{
};

TEST_P(ClockSeed, RoundTripThroughSecondsTruncates)
{
    EXPECT_EQ(SeedFromClockMs(GetParam().nClockMs), GetParam().nSeed);
}

// 4007 * 0.001 * 1000 falls just below 4007 in double arithmetic.
INSTANTIATE_TEST_SUITE_P(Readings, ClockSeed,
                         testing::Values(ClockSeedCase{4007, 4006}, ClockSeedCase{4000, 4000}, ClockSeedCase{0, 0},
                                         ClockSeedCase{1, 1}));
