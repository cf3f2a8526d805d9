// The texts of the status and statistics panels.

#include "PanelTexts.h"
#include "RunProgress.h"
#include "StateColours.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One call of StatusText and the exact line expected. Some rows set bSolved or accuracy where the
// state makes them irrelevant, to prove that they leave the text unchanged.
struct StatusCase
{
    int state;
    bool bSolved;
    double accuracy;
    const char* text;
};

class StatusTextTest : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(StatusTextTest, OneLinePerState)
{
    const StatusCase& c = GetParam();
    // With a std::string on one side, EXPECT_EQ compares characters, not pointers.
    EXPECT_EQ(StatusText(c.state, c.bSolved, c.accuracy).toStdString(), c.text);
}

// 99.98765 tells cutting from rounding: cut it reads 99.987, rounded it would read 99.988.
INSTANTIATE_TEST_SUITE_P(
    States, StatusTextTest,
    ::testing::Values(
        StatusCase{STATE_NO_GENOME, false, 0.0, "No Genome Loaded"},
        StatusCase{STATE_LOADED, false, 0.0, "Genome Loaded & Ready For Assembly"},
        StatusCase{STATE_RUNNING, false, 0.0, "Scaffold Consensus Algorithm Running"},
        // The accuracy with three decimals, cut and not rounded.
        StatusCase{STATE_FINISHED, true, 98.5, "The Genome Was Solved: 98.500% Accurate."},
        StatusCase{STATE_FINISHED, true, 99.98765, "The Genome Was Solved: 99.987% Accurate."},
        StatusCase{STATE_FINISHED, true, 100.0, "The Genome Was Solved: 100.000% Accurate."},
        StatusCase{STATE_FINISHED, true, 0.0, "The Genome Was Solved: 0.000% Accurate."},
        // Aborted: whatever figure is left over is not shown.
        StatusCase{STATE_FINISHED, false, 87.5, "The Genome Was Not Solved. Sequencing Aborted."},
        // Solved or not counts only once the run has finished.
        StatusCase{STATE_RUNNING, true, 98.5, "Scaffold Consensus Algorithm Running"}));

// The line both editions choose for a run: "Running" gives way to the
// warning only while running and only while hardly a read maps.
TEST(RunStatusLineTest, WarnsOnlyWhileARunningRunHardlyMaps)
{
    const std::string running = "Scaffold Consensus Algorithm Running";
    const std::string warning = "Almost No Read Maps: This Run May Never Finish";
    // The rows sit on both sides of each limit. One read short of kEarlyReads gives no warning
    // even with none mapped. Of 1000000 reads, 9999 mapped (0.9999%) warns and 10000 (exactly 1%)
    // does not.
    const struct
    {
        int state;
        int64_t nRead;
        int64_t nMapped;
        std::string text;
    } cases[] = {
        {STATE_RUNNING, 0, 0, running},
        {STATE_RUNNING, kEarlyReads - 1, 0, running},
        {STATE_RUNNING, kEarlyReads, 0, warning},
        {STATE_RUNNING, 1000000, 9999, warning},
        {STATE_RUNNING, 1000000, 10000, running},
        {STATE_LOADED, 1000000, 0, "Genome Loaded & Ready For Assembly"},
        {STATE_FINISHED, 1000000, 0, "The Genome Was Not Solved. Sequencing Aborted."},
    };
    // bSolved is false throughout, which is why the finished row expects the aborted line.
    for (const auto& c : cases)
        EXPECT_EQ(RunStatusLine(c.state, false, 0.0, c.nRead, c.nMapped), c.text)
            << "state " << c.state << ", " << c.nRead << " read, " << c.nMapped << " mapped";
}

// Only the length decides: 20 characters still get 16 points, 21 get 8. The two file names have 18
// and 28.
TEST(FileNamePointSizeTest, LongNamesAreDrawnSmall)
{
    EXPECT_EQ(FileNamePointSize("N / A"), 16);
    EXPECT_EQ(FileNamePointSize(QString(20, 'a')), 16);
    EXPECT_EQ(FileNamePointSize(QString(21, 'a')), 8);
    EXPECT_EQ(FileNamePointSize("ecoli_NC_008253.fa"), 16);
    EXPECT_EQ(FileNamePointSize("a_much_longer_genome_name.fa"), 8);
}

struct StatisticsCase
{
    // Also becomes the end of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    // Filled by position in the rows below: coverage, cache hits, matches, reads read, reads
    // mapped. Reordering the fields of StatisticsFigures would silently change what the rows mean.
    StatisticsFigures figures;
    const char* coverage;
    const char* cacheHits;
    const char* matches;
    const char* readsRead;
    const char* readsMapped;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StatisticsCase.
void PrintTo(const StatisticsCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatisticsTextsTest : public ::testing::TestWithParam<StatisticsCase>
{
};

TEST_P(StatisticsTextsTest, FiveFigures)
{
    const StatisticsCase& c = GetParam();
    const StatisticsTexts texts = MakeStatisticsTexts(c.figures);
    EXPECT_EQ(texts.coverage.toStdString(), c.coverage);
    EXPECT_EQ(texts.cacheHits.toStdString(), c.cacheHits);
    EXPECT_EQ(texts.matches.toStdString(), c.matches);
    EXPECT_EQ(texts.readsRead.toStdString(), c.readsRead);
    EXPECT_EQ(texts.readsMapped.toStdString(), c.readsMapped);
}

// With no reads the share is 0.0%, with no division by zero. Shares are cut to one decimal: 2 of 3
// is 66.66...%, shown as 66.6 and not 66.7, and 2999999999 of 3000000000 stays at 99.9 instead of
// reaching 100.0. Coverage is cut to two decimals, 2.456 to 2.45, but below 0.1 it shows as zero:
// 0.05 gives 0.00, while 0.1 gives 0.10.
INSTANTIATE_TEST_SUITE_P(
    Figures, StatisticsTextsTest,
    ::testing::Values(
        StatisticsCase{"NothingYet", {}, "0.00 X", "0", "0", "0", "0 (0.0%)"},
        StatisticsCase{"WorkedExample", {2.456, 7, 9, 1200, 1000}, "2.45 X", "7", "9", "1200", "1000 (83.3%)"},
        StatisticsCase{"CoverageBelowATenthShowsZero", {0.05, 0, 0, 10, 1}, "0.00 X", "0", "0", "10", "1 (10.0%)"},
        StatisticsCase{"CoverageOfATenth", {0.1, 0, 0, 10, 10}, "0.10 X", "0", "0", "10", "10 (100.0%)"},
        StatisticsCase{"NoneMapped", {0.0, 3, 0, 4, 0}, "0.00 X", "3", "0", "4", "0 (0.0%)"},
        StatisticsCase{"ShareIsCutNotRounded", {5.0, 0, 0, 3, 2}, "5.00 X", "0", "0", "3", "2 (66.6%)"},
        // Counts beyond 32 bits still read as plain digits.
        StatisticsCase{"LargeCounts", {12.0, 5000000000, 4000000000, 3000000000, 2999999999}, "12.00 X",
                       "5000000000", "4000000000", "3000000000", "2999999999 (99.9%)"}),
    [](const ::testing::TestParamInfo<StatisticsCase>& info) { return std::string(info.param.name); });

}  // namespace
