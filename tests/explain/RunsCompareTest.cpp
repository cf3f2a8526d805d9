#include "RunsCompare.h"

#include <gtest/gtest.h>

#include <set>

namespace {

RunRow Row(double dErrorRate, int64_t nKeySize, double dTarget, int64_t nSeed, std::vector<int> histogram = {})
{
    RunRow row;
    row.genomeFile = "/data/lambda_virus.fa";
    row.nGenomeLength = 48502;
    row.dErrorRate = dErrorRate;
    row.nKeySize = nKeySize;
    row.dTargetCoverage = dTarget;
    row.nReadSize = 500;
    row.nSeed = nSeed;
    row.dCoverage = dTarget + 0.01;
    row.histogram = std::move(histogram);
    return row;
}

struct LegendCase
{
    const char* pName;
    std::vector<RunRow> rows;
    std::vector<std::string> legends;
};

class ComparedLegends : public testing::TestWithParam<LegendCase>
{
};

}  // namespace

// A legend names what sets its run apart from the others compared, and
// nothing they share.
TEST_P(ComparedLegends, NameWhatDiffers)
{
    const LegendCase& c = GetParam();
    std::vector<const RunRow*> rows;
    std::vector<int> numbers;
    for (const RunRow& row : c.rows) {
        rows.push_back(&row);
        numbers.push_back(static_cast<int>(numbers.size()) + 3);
    }
    EXPECT_EQ(ComparedRunLegends(rows, numbers), c.legends);
}

RunRow OnGenome(RunRow row, const char* pPath)
{
    row.genomeFile = pPath;
    return row;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComparedLegends,
    testing::Values(LegendCase{"KeySize", {Row(0.3, 8, 5, 1), Row(0.3, 12, 5, 1)}, {"#3 key size 8", "#4 key size 12"}},
                    LegendCase{"ErrorRateAndSeed",
                               {Row(0.1, 10, 5, 1), Row(0.3, 10, 5, 2), Row(0.3, 10, 5, 2)},
                               {"#3 error rate 0.1, seed 1", "#4 error rate 0.3, seed 2", "#5 error rate 0.3, seed 2"}},
                    LegendCase{"Alike", {Row(0.3, 10, 5, 1), Row(0.3, 10, 5, 1)}, {"#3", "#4"}},
                    LegendCase{"Genome",
                               {OnGenome(Row(0.3, 10, 5, 1), "/a/lambda_virus.fa"),
                                OnGenome(Row(0.3, 10, 5, 1), "C:\\g\\ecoli.fa.gz")},
                               {"#3 lambda_virus.fa", "#4 ecoli.fa.gz"}}),
    [](const testing::TestParamInfo<LegendCase>& info) { return info.param.pName; });

// The runs share the axes of the largest target: 0 to 2 x target depths,
// each run's bins padded with 0 or cut there, the y axis above the largest
// count shown (not one beyond the axis); each run has a colour of its own.
TEST(CompareRuns, SharesTheAxesOfTheLargestTarget)
{
    const RunRow a = Row(0.3, 10, 2, 1, {10, 40, 30, 20, 5, 1, 0, 1000});
    const RunRow b = Row(0.3, 10, 3, 2, {5, 60, 50});
    const RunsComparison comparison = CompareRuns({&a, &b}, {1, 2});
    EXPECT_EQ(comparison.dPoints, 7.0);
    EXPECT_EQ(comparison.dXMax, 6.0);
    EXPECT_DOUBLE_EQ(comparison.dYMax, 1.2 * 60);
    ASSERT_EQ(comparison.runs.size(), 2u);
    EXPECT_EQ(comparison.runs[0].values, (std::vector<double>{10, 40, 30, 20, 5, 1, 0}));
    EXPECT_EQ(comparison.runs[1].values, (std::vector<double>{5, 60, 50, 0, 0, 0, 0}));
    EXPECT_EQ(comparison.runs[1].dMeanDepth, 3.01);
    EXPECT_EQ(comparison.runs[1].nGenomeLength, 48502);
    EXPECT_NE(comparison.runs[0].color, comparison.runs[1].color);
}

// Ten runs, ten colours, none of them the chart's grid green, text red or
// background.
TEST(CompareRuns, TenColoursApart)
{
    std::set<uint32_t> colours;
    for (size_t i = 0; i < 10; ++i)
        colours.insert(ComparedRunColor(i));
    EXPECT_EQ(colours.size(), 10u);
    for (const uint32_t forbidden : {0x0000FF00u, 0x000000FFu, 0x00002000u})
        EXPECT_EQ(colours.count(forbidden), 0u);
}
