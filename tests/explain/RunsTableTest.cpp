#include "RunsTable.h"

#include "JsonField.h"
#include "ParameterRules.h"
#include "RunReport.h"
#include "TempFolder.h"
#include "TsvRows.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>

namespace {

// The folder is a string literal supplied by the build; wrapping it in std::string is what lets
// the file name be appended.
std::string LambdaPath()
{
    return std::string(SEQ_DATA_DIR) + "/lambda_virus.fa";
}

// A row with every kind of value, awkward ones included: a shortest-form
// number with an exponent, an absent accuracy, a path with a quote, a tab
// and a character beyond ASCII.
RunRow SampleRow(int n)
{
    RunRow row;
    row.genomeFile = "/data/l\u00e4mbda \"phage\"\t" + std::to_string(n) + ".fa";
    row.nGenomeLength = 48502;
    row.dErrorRate = 1e-05 * n;
    row.nKeySize = 10;
    row.dTargetCoverage = 5;
    row.nReadSize = 500;
    row.bReadHasErrors = n % 2 == 1;
    row.nSeed = 4294967295LL - n;
    row.nReadsRead = 100000 + n;
    row.nReadsMapped = 99999;
    row.dCoverage = 5.0000123 + n;
    if (n % 3 != 0) {
        row.accuracy = 99.87654321;
        row.majorityAccuracy = 99.9 + 1e-4 * n;
    }
    row.predictedAccuracy = n % 5 == 0 ? std::nullopt : std::optional<double>(0.1 + n);
    row.nIslands = n;
    row.nGaps = n + 1;
    row.dExpectedIslands = 0.1 * n;
    row.dExpectedGaps = 0.2 * n;
    row.bCompleted = n % 3 != 0;
    row.stopped = row.bCompleted ? "" : "aborted";
    row.dSeconds = 0.25 * n;
    row.finishedAt = "2026-12-17T07:03:41Z";
    row.histogram = {n, 2, 3, 0, 7};
    row.mapDepths.assign(kMapSamples, n % 9);
    return row;
}

class RunsFile : public TempFolderTest
{
};

}  // namespace

// Every figure, the histogram and the map come back from the file as they
// were written, for many rows.
TEST_F(RunsFile, AThousandRowsReadBackAsWritten)
{
    // The remainders by 2, 3, 5 and 9 that shape a row repeat every 90 rows, so a thousand rows
    // meet each combination at least eleven times.
    std::vector<RunRow> rows;
    for (int n = 0; n < 1000; ++n)
        rows.push_back(SampleRow(n));
    const std::string path = (m_dir / "runs.jsonl").string();
    std::string error;
    ASSERT_TRUE(WriteRunsFile(path, rows, error)) << error;
    const RunsFileContents read = ReadRunsFile(path);
    // The message is evaluated only when the check fails, and then there is a first note to show.
    // On success front() is not called on the empty list.
    EXPECT_TRUE(read.notes.empty()) << read.notes.front();
    ASSERT_EQ(read.rows.size(), rows.size());
    // Stops at the first row that differs. Numbers must come back exactly equal, not merely close,
    // so the written form has to keep every digit that matters.
    for (size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(read.rows[i], rows[i]) << "row " << i << ": " << RunJsonLine(read.rows[i]);
}

// A write replaces the table whole through a temporary file, none of which
// is left beside it (a write that fails: FailedWriteTest.cpp).
TEST_F(RunsFile, ReplacesTheTableWhole)
{
    const fs::path path = m_dir / "runs.jsonl";
    std::string error;
    // The first table is longer than the second, so a write that appended, or left the old tail in
    // place, would show as extra rows.
    ASSERT_TRUE(WriteRunsFile(path.string(), {SampleRow(1), SampleRow(2)}, error)) << error;
    ASSERT_TRUE(WriteRunsFile(path.string(), {SampleRow(3)}, error)) << error;
    EXPECT_EQ(ReadRunsFile(path.string()).rows, std::vector<RunRow>{SampleRow(3)});
    size_t nFiles = 0;
    // Counts whatever is in the folder, so a leftover is noticed under any name.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_dir))
        ++nFiles;
    EXPECT_EQ(nFiles, 1u) << "a temporary file was left";
}

// A file that does not exist is not treated as damage: there are no rows and also no note.
TEST_F(RunsFile, AMissingFileIsAnEmptyTable)
{
    const RunsFileContents read = ReadRunsFile((m_dir / "none.jsonl").string());
    EXPECT_TRUE(read.rows.empty());
    EXPECT_TRUE(read.notes.empty());
}

// A damaged line between good ones: skipped with a note that names the line
// and what is wrong; the rows around it are kept.
struct DamagedLine
{
    const char* pName;
    std::string line;
    // A piece of the reason, looked for anywhere in the note; the prefix with the line number is
    // checked separately.
    const char* pNote;
};

class RunsFileDamage : public testing::TestWithParam<DamagedLine>
{
};

TEST_P(RunsFileDamage, SkipsTheLineWithANote)
{
    const DamagedLine& c = GetParam();
    const std::string text = RunJsonLine(SampleRow(1)) + "\n" + c.line + "\n\n" + RunJsonLine(SampleRow(2)) + "\n";
    const RunsFileContents read = ReadRunsText(text);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0], SampleRow(1));
    EXPECT_EQ(read.rows[1], SampleRow(2));
    ASSERT_EQ(read.notes.size(), 1u);
    EXPECT_EQ(read.notes[0].rfind("line 2 skipped: ", 0), 0u) << read.notes[0];
    EXPECT_NE(read.notes[0].find(c.pNote), std::string::npos) << read.notes[0];
}

// Changes the first occurrence only. The text must contain what is searched for: otherwise find
// gives npos and replace throws out_of_range, so a pattern that no longer matches cannot yield an
// undamaged line unnoticed.
std::string Replace(std::string text, const std::string& what, const std::string& with)
{
    text.replace(text.find(what), what.size(), with);
    return text;
}

// Each case but the first spoils one thing in an otherwise good line. The out-of-range values are
// chosen by type: twenty nines exceed 64 bits, 3000000000 exceeds a 32-bit int, and 1e999 exceeds
// a double. In the coverage case the old number is handed to an extra key x, so the line remains
// well-formed JSON and the number alone is at fault.
INSTANTIATE_TEST_SUITE_P(
    Lines, RunsFileDamage,
    testing::Values(
        DamagedLine{"NotJson", "<html>", "not a JSON object"},
        // What an interrupted plain write would leave: half a line.
        DamagedLine{"CutShort", RunJsonLine(SampleRow(3)).substr(0, 200), "at character"},
        DamagedLine{"TextAfter", RunJsonLine(SampleRow(3)) + "}", "text after the object"},
        DamagedLine{"NoSeed", Replace(RunJsonLine(SampleRow(3)), "\"seed\":", "\"sead\":"), "no seed"},
        DamagedLine{"SeedAsText", Replace(RunJsonLine(SampleRow(3)), "\"seed\":4294967292", "\"seed\":\"7\""),
                    "seed is not a whole number"},
        DamagedLine{"SeedOutOfRange",
                    Replace(RunJsonLine(SampleRow(3)), "\"seed\":4294967292", "\"seed\":99999999999999999999"),
                    "seed is not a whole number"},
        DamagedLine{"CoverageOutOfRange", Replace(RunJsonLine(SampleRow(3)), "\"coverage\":", "\"coverage\":1e999,\"x\":"),
                    "coverage is not a number"},
        DamagedLine{"MapDepthOutOfRange", Replace(RunJsonLine(SampleRow(3)), "\"map_depths\":[3,", "\"map_depths\":[3000000000,"),
                    "map_depths is not a list of whole numbers"},
        DamagedLine{"FractionalKeySize", Replace(RunJsonLine(SampleRow(3)), "\"key_size\":10", "\"key_size\":10.5"),
                    "key_size is not a whole number"},
        DamagedLine{"CompletedAsNumber", Replace(RunJsonLine(SampleRow(3)), "\"completed\":false", "\"completed\":0"),
                    "completed is not true or false"},
        DamagedLine{"HistogramOfTexts", Replace(RunJsonLine(SampleRow(3)), "\"histogram\":[3,", "\"histogram\":[\"3\","),
                    "histogram is not a list of whole numbers"},
        DamagedLine{"BadEscape", Replace(RunJsonLine(SampleRow(3)), "\\\"phage", "\\qphage"), "a damaged string"}),
    [](const testing::TestParamInfo<DamagedLine>& info) { return info.param.pName; });

// Damaged lines are never dropped: a rewrite of the table (a run added, a
// row deleted) puts each back as it stands, after the rows it followed.
TEST_F(RunsFile, ARewriteKeepsTheLinesItCouldNotRead)
{
    const std::string damagedSeed = Replace(RunJsonLine(SampleRow(3)), "\"seed\":4294967292", "\"seed\":\"7\"");
    const std::string cutShort = RunJsonLine(SampleRow(4)).substr(0, 200);
    const std::string text = "<html>\n" + RunJsonLine(SampleRow(1)) + "\n" + damagedSeed + "\n" +
                             RunJsonLine(SampleRow(2)) + "\n" + cutShort + "\n";
    const fs::path path = m_dir / "runs.jsonl";
    std::ofstream(path) << text;
    RunsFileContents read = ReadRunsFile(path.string());
    ASSERT_EQ(read.rows.size(), 2u);
    ASSERT_EQ(read.unread.size(), 3u);
    EXPECT_EQ(read.unread[1], (UnreadLine{1, damagedSeed}));

    // Written back unchanged: the same text, line for line.
    std::string error;
    ASSERT_TRUE(WriteRunsFile(path.string(), read.rows, error, read.unread)) << error;
    EXPECT_EQ(Slurp(path), text);

    // A run added: it comes after the last line, the others stay.
    read.rows.push_back(SampleRow(5));
    ASSERT_TRUE(WriteRunsFile(path.string(), read.rows, error, read.unread)) << error;
    EXPECT_EQ(Slurp(path), text + RunJsonLine(SampleRow(5)) + "\n");

    // Every row gone: the lines it could not read are still there, in order.
    ASSERT_TRUE(WriteRunsFile(path.string(), {}, error, read.unread)) << error;
    EXPECT_EQ(Slurp(path), "<html>\n" + damagedSeed + "\n" + cutShort + "\n");
    const RunsFileContents again = ReadRunsFile(path.string());
    EXPECT_TRUE(again.rows.empty());
    EXPECT_EQ(again.notes.size(), 3u);
}

// A row's figures get the runner's checks before they repeat a run: a value
// no run takes is refused by name, never turned into another one.
struct RowParametersCase
{
    const char* pName;
    void (*edit)(RunRow& row);
    const char* pRefusal;  // "" when the row repeats
};

class RunRowParametersTest : public testing::TestWithParam<RowParametersCase>
{
};

TEST_P(RunRowParametersTest, RefusesWhatTheRunnerRefuses)
{
    const RowParametersCase& c = GetParam();
    RunRow row = SampleRow(2);
    c.edit(row);
    ParameterTexts texts;
    uint32_t nSeed = 0;
    std::string error;
    const bool bTaken = RunRowParameters(row, texts, nSeed, error);
    EXPECT_EQ(error, c.pRefusal);
    EXPECT_EQ(bTaken, std::string(c.pRefusal).empty());
    if (bTaken) {
        EXPECT_EQ(nSeed, static_cast<uint32_t>(row.nSeed));
        EXPECT_EQ(texts.errorRate, "2e-05");
        EXPECT_EQ(texts.keySize, std::to_string(row.nKeySize));
        EXPECT_EQ(texts.readSize, "500");
        EXPECT_EQ(texts.bReadHasErrors, row.bReadHasErrors);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunRowParametersTest,
    testing::Values(
        RowParametersCase{"AsWritten", [](RunRow&) {}, ""},
        RowParametersCase{"HighestSeed", [](RunRow& r) { r.nSeed = 4294967295LL; }, ""},
        RowParametersCase{"SeedZero", [](RunRow& r) { r.nSeed = 0; }, ""},
        RowParametersCase{"NegativeSeed", [](RunRow& r) { r.nSeed = -5; },
                          "seed -5 is outside the allowed range 0..4294967295"},
        RowParametersCase{"SeedBeyond32Bits", [](RunRow& r) { r.nSeed = 4294967296LL; },
                          "seed 4294967296 is outside the allowed range 0..4294967295"},
        RowParametersCase{"FractionalCoverage", [](RunRow& r) { r.dTargetCoverage = 2.5; },
                          "target coverage '2.5' is not a whole number"},
        RowParametersCase{"KeySizeTooLarge", [](RunRow& r) { r.nKeySize = 40; },
                          "key size 40 is outside the allowed range 1..15"},
        RowParametersCase{"ErrorRateAboveOne", [](RunRow& r) { r.dErrorRate = 1.5; },
                          "error rate 1.5 is outside the allowed range 0..1"},
        RowParametersCase{"ReadSizeNotAboveTheKey", [](RunRow& r) { r.nReadSize = 10; },
                          "read size 10 is not above the key size 10; the allowed range is 11 up to the genome "
                          "length"}),
    [](const testing::TestParamInfo<RowParametersCase>& info) { return info.param.pName; });

// The runner's summary read as a row: the figures a row takes, and a summary
// without the table's own keys.
TEST(RunRowFromSummary, TakesTheSummarysFigures)
{
    // The text has keys that a row does not take, one of them nested, and lacks expected_gaps,
    // map_depths and finished_at. Reading must pass over the former and do without the latter.
    const std::string summary =
        R"({"seed":7,"error_rate":0.3,"key_size":10,"target_coverage":5,"read_size":500,"read_has_errors":false,)"
        R"("genome_length":48502,"reads_read":520,"reads_mapped":498,"cache_hits":1,"matches":2,"bases_placed":3,)"
        R"("coverage":5.0071,"completed":false,"accuracy":null,"stopped":"interrupted","histogram":[1,2],)"
        R"("seconds":0.5,"genome_file":"data/lambda_virus.fa","engine_version":"0.1","expected_depth0_share":0.1,)"
        R"("islands":12,"gaps":11,"expected_islands":31.5,"depth_sd":2,"predicted_accuracy":null,)"
        R"("mismatches_by_depth":null,"a_later_key":{"nested":[1,{"x":2}]}})";
    std::string error;
    const std::optional<RunRow> row = ReadRunRow(summary, error);
    ASSERT_TRUE(row) << error;
    EXPECT_EQ(row->nSeed, 7);
    EXPECT_EQ(row->nReadsMapped, 498);
    // A null in the summary becomes an empty optional and not 0, which would read as a measured
    // accuracy.
    EXPECT_FALSE(row->accuracy);
    EXPECT_EQ(row->stopped, "interrupted");
    // With no expected_gaps in the summary, the row takes the figure of expected_islands, 31.5.
    EXPECT_EQ(row->dExpectedGaps, 31.5);
    EXPECT_EQ(row->histogram, (std::vector<int>{1, 2}));
    EXPECT_TRUE(row->mapDepths.empty());
    EXPECT_TRUE(row->finishedAt.empty());
}

namespace {

// The runner's summary for \p args on the phage (its standard output).
std::string RunnerSummary(const std::string& args)
{
    // The command goes through a shell, which splits args at the spaces. Only standard output is
    // captured, and if the pipe cannot be opened the result is empty, which the caller checks for.
    const std::string command = std::string(SEQ_CLI_PATH) + " " + LambdaPath() + " --json --threads 1 " + args;
    std::string out;
    if (FILE* pPipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // The buffer is not null-terminated, so exactly the n bytes read are appended; a read of 0
        // ends the loop.
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pPipe)) > 0;)
            out.append(buffer, n);
        pclose(pPipe);
    }
    return out;
}

}  // namespace

// The window's row of a run (made from the sequencer) beside the runner's
// summary of the same parameters and seed: every TSV cell is the summary's
// text of that key, but the time taken and what only the table has.
TEST(RunsTsv, CellsAreTheRunnersSummaryFigures)
{
    // The same settings are given twice, as runner options and as sequencer parameters, and must
    // be kept in step. What a case leaves out relies on both sides having the same defaults.
    struct Case
    {
        std::string args;
        SequencerParams params;
    };
    std::vector<Case> cases(2);
    cases[0].args = "--seed 11 --coverage 3 --key-size 8";
    cases[0].params.seed = 11;
    cases[0].params.nTargetCoverage = 3;
    cases[0].params.nKeySize = 8;
    cases[1].args = "--seed 12 --error-rate 0.1 --errors yes --read-size 300";
    cases[1].params.seed = 12;
    cases[1].params.dErrorRate = 0.1;
    cases[1].params.bReadHasErrors = true;
    cases[1].params.nReadSize = 300;

    std::vector<RunRow> rows;
    std::vector<std::string> summaries;
    for (Case& c : cases) {
        summaries.push_back(RunnerSummary(c.args));
        ASSERT_FALSE(summaries.back().empty()) << c.args;
        c.params.path = LambdaPath();
        c.params.nThreads = 1;
        std::string error;
        const std::unique_ptr<CSequencer> pSequencer = CSequencer::Create(c.params, error);
        ASSERT_TRUE(pSequencer) << error;
        const std::atomic<bool> bRunning{true};
        const bool bCompleted = pSequencer->Run(bRunning) == RunResult::Completed;
        // The sequencer is destroyed at the end of each pass while the rows are used after the
        // loop, so a row has to carry its own figures. The 1.5 seconds are made up, which is why
        // that column is skipped in the comparison.
        rows.push_back(MakeRunRow(RunSummary{pSequencer.get(), bCompleted, 1.5, DescribeGenomeFile(c.params.path)},
                                  "2026-12-17T07:00:00Z"));
        EXPECT_EQ(rows.back().mapDepths.size(), static_cast<size_t>(kMapSamples));
        // Sample 1 lies one step into the genome, the length divided by the number of samples and
        // rounded down. Sample 0 would sit at position 0 whatever the step.
        EXPECT_EQ(rows.back().mapDepths[1], pSequencer->Depth(48502 / kMapSamples));
    }

    const std::string tsv = RunsTsv(rows);
    std::vector<std::vector<std::string>> cells;
    // Splits the text into lines and cells. Each line, the last included, has to end with a
    // newline, since the next one is taken to begin just after it.
    for (size_t nFrom = 0; nFrom < tsv.size();) {
        const size_t nEnd = tsv.find('\n', nFrom);
        std::vector<std::string> line;
        const std::string text = tsv.substr(nFrom, nEnd - nFrom);
        // A cell ends at the next tab or at the end of the line. Two tabs in a row give an empty
        // cell, so absent figures keep their column and later cells do not shift.
        for (size_t a = 0;;) {
            const size_t b = text.find('\t', a);
            line.push_back(text.substr(a, b == std::string::npos ? std::string::npos : b - a));
            if (b == std::string::npos)
                break;
            a = b + 1;
        }
        cells.push_back(line);
        nFrom = nEnd + 1;
    }
    // The header and one line for each of the two runs, hence the r + 1 below.
    ASSERT_EQ(cells.size(), 3u);
    for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(cells[r + 1].size(), cells[0].size());
        for (size_t c = 0; c < cells[0].size(); ++c) {
            const std::string& key = cells[0][c];
            if (key == "seconds" || key == "finished_at" || key == "expected_gaps")
                continue;
            // The figures are compared as text, so both sides must also format numbers alike. A
            // null stands for an empty cell.
            std::string expected = JsonField(summaries[r], key);
            if (expected == "null")
                expected.clear();
            // JsonField leaves the quotes on a string value, and they are cut off here. Escapes
            // are not undone, so this suits values that need none.
            if (!expected.empty() && expected.front() == '"')
                expected = expected.substr(1, expected.size() - 2);
            EXPECT_EQ(cells[r + 1][c], expected) << key << " of run " << r;
        }
        EXPECT_EQ(cells[r + 1][0], LambdaPath());
    }
    // The figures a lesson compares differ between the two runs.
    EXPECT_NE(cells[1][7], cells[2][7]);
}

// The cells the window's table (and the page's, RunCells.tsv is read by its
// test too) shows for a stored run: fractions rounded, the genome by name.
TEST(RunsTableCells, ShowTheRunAsTheWindowDoes)
{
    const std::vector<std::vector<std::string>> table = ReadTsvRows(SEQ_RUN_CELLS, 2);
    ASSERT_EQ(table.front()[0], "line");
    std::string error;
    const std::optional<RunRow> row = ReadRunRow(table.front()[1], error);
    ASSERT_TRUE(row) << error;
    const std::span<const RunColumn> columns = RunColumns();
    ASSERT_EQ(table.size(), columns.size() + 1);
    for (size_t c = 0; c < columns.size(); ++c) {
        EXPECT_EQ(table[c + 1][0], columns[c].pKey);
        EXPECT_EQ(ShownRunCell(*row, columns[c]), table[c + 1][1]) << columns[c].pKey;
    }
}
