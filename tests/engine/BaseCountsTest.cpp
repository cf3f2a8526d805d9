#include "BaseCounts.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

TEST(CountIndex, OrdersTheLettersACGT)
{
    const std::string letters = "ACGT";
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ(CountIndex(letters[static_cast<size_t>(a)]), a) << letters[static_cast<size_t>(a)];
}

// Counts kept by CBaseCounts against a plain array of four ints a position
// fed the same steps: every count, depth and histogram bin must agree, in
// narrow blocks, in widened ones and across the border of two blocks.
constexpr int kPositions = 2 * CBaseCounts::kBlockSize + 100;

struct PileStep
{
    int nTimes;  // how often the read is added
    int nStart;
    const char* pRead;
};

struct CountsCase
{
    const char* pName;
    std::vector<PileStep> steps;
    /// Position and counts set (Set()) before the steps, if any.
    int nSetAt = -1;
    std::array<int, 4> set{};

    friend void PrintTo(const CountsCase& c, std::ostream* os) { *os << c.pName; }
};

class BaseCountsPile : public testing::TestWithParam<CountsCase>
{
};

TEST_P(BaseCountsPile, AgreesWithPlainCountsEverywhere)
{
    const CountsCase& c = GetParam();
    CBaseCounts counts;
    counts.Reset(kPositions);
    CDepthHistogram hist;
    hist.Reset(kPositions);
    std::vector<std::array<int, 4>> expected(kPositions, std::array<int, 4>{});
    if (c.nSetAt >= 0) {
        counts.Set(c.nSetAt, c.set);
        expected[static_cast<size_t>(c.nSetAt)] = c.set;
        // Set() leaves the histogram to its caller: move the position up by hand.
        const int nDepth = c.set[0] + c.set[1] + c.set[2] + c.set[3];
        for (int d = 0; d < nDepth; ++d)
            hist.MoveUp(d);
    }
    for (const PileStep& step : c.steps) {
        const std::string read = step.pRead;
        for (int t = 0; t < step.nTimes; ++t) {
            counts.Add(read.data(), static_cast<int>(read.size()), step.nStart, hist);
            for (size_t j = 0; j < read.size(); ++j)
                ++expected[static_cast<size_t>(step.nStart) + j][static_cast<size_t>(CountIndex(read[j]))];
        }
    }

    std::vector<int> bins;
    for (int q = 0; q < kPositions; ++q) {
        const std::array<int, 4>& e = expected[static_cast<size_t>(q)];
        const int nDepth = e[0] + e[1] + e[2] + e[3];
        ASSERT_EQ(counts.Counts(q), e) << "position " << q;
        ASSERT_EQ(counts.Depth(q), nDepth) << "position " << q;
        for (int a = 0; a < 4; ++a)
            ASSERT_EQ(counts.Count(q, a), e[static_cast<size_t>(a)]) << "position " << q << ", base " << a;
        if (static_cast<size_t>(nDepth) >= bins.size())
            bins.resize(static_cast<size_t>(nDepth) + 1, 0);
        ++bins[static_cast<size_t>(nDepth)];
    }
    for (size_t d = 0; d < bins.size(); ++d)
        EXPECT_EQ(hist.Bin(static_cast<int>(d)), bins[d]) << "depth " << d;

    int nVisited = 0;
    counts.ForEach(0, kPositions, [&](int q, const std::array<int, 4>& got) {
        EXPECT_EQ(q, nVisited);
        ++nVisited;
        if (got != expected[static_cast<size_t>(q)])
            ADD_FAILURE() << "ForEach differs at position " << q;
    });
    EXPECT_EQ(nVisited, kPositions);
}

constexpr int kBorder = CBaseCounts::kBlockSize;

INSTANTIATE_TEST_SUITE_P(
    Cases, BaseCountsPile,
    testing::Values(
        CountsCase{"OneRead", {{1, 10, "ACGTTGCA"}}},
        CountsCase{"JustBelowAByte", {{255, kBorder - 4, "AACCGGTT"}}},
        // The 256th A would pass a byte: the block widens mid-read.
        CountsCase{"PastAByteAcrossTheBorder", {{256, kBorder - 4, "AACCGGTT"}, {1, kBorder, "TTTT"}}},
        CountsCase{"DeepPileWidensBothBlocks", {{600, kBorder - 3, "GATTACA"}, {2, kBorder + 1, "CCCCCC"}}},
        CountsCase{"LastPositions", {{300, kPositions - 5, "TGCAT"}}},
        CountsCase{"SetPastAByteThenAdded", {{3, 998, "ACGTA"}}, 1000, {300, 0, 2, 0}},
        CountsCase{"SetNarrowThenAddedPastAByte", {{255, 40, "A"}, {1, 39, "GG"}}, 40, {0, 7, 255, 1}}),
    [](const testing::TestParamInfo<CountsCase>& info) { return std::string(info.param.pName); });

}  // namespace
