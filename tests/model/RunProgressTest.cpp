#include "RunProgress.h"

#include <gtest/gtest.h>

namespace {

struct ProgressCase
{
    int64_t nRead;
    int64_t nMapped;
    bool bMayNeverFinish;
};

TEST(RunProgressTest, FewReadsPlacedAfterTheEarlyReads)
{
    const ProgressCase cases[] = {
        // Too early to judge, however few mapped.
        {0, 0, false},
        {9999, 0, false},
        // From the early reads on: under one in a hundred placed.
        {10000, 0, true},
        {10000, 99, true},
        {10000, 100, false},
        {427843, 0, true},
        {427843, 4278, true},
        {427843, 4279, false},
        // A run that maps as usual.
        {50000, 42000, false},
    };
    for (const ProgressCase& c : cases)
        EXPECT_EQ(MayNeverFinish(c.nRead, c.nMapped), c.bMayNeverFinish) << c.nRead << " read, " << c.nMapped << " mapped";
}

}  // namespace
