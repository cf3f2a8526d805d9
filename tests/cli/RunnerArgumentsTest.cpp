// The command a saved file quotes to repeat a run: the runner's own parser
// reads it back to the run's parameters, and a shell splits it into the
// same arguments.
#include "Options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// One run to be written out as arguments and read back. Each param gets its own comparison in the
// test, so a new field in SequencerParams stays unchecked until a line is added there.
struct ArgumentsCase
{
    const char* pName;
    SequencerParams params;
    // Goes into RunnerArguments beside the params and must come back as nMaxReads, as 12345 does
    // in the "Aborted" case.
    int64_t nReadsRead;

    friend void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.pName; }
};

SequencerParams Params(const char* pPath, double dErrorRate, int nKeySize, int nCoverage, int nReadSize,
                       bool bErrors, uint32_t nSeed)
{
    SequencerParams p;
    p.path = pPath;
    p.dErrorRate = dErrorRate;
    p.nKeySize = nKeySize;
    p.nTargetCoverage = nCoverage;
    p.nReadSize = nReadSize;
    p.bReadHasErrors = bErrors;
    p.seed = nSeed;
    return p;
}

class RunnerArgumentsRoundTrip : public testing::TestWithParam<ArgumentsCase>
{
};

// What /bin/sh makes of a command line's words after the program name, one a line.
std::string ShellWords(const std::string& command)
{
    // The substring starts at the first space, which drops the program name; a command without any
    // space would make substr throw. "set --" turns the words into "$@", and printf repeats its
    // format for each of them.
    const std::string script = "set -- " + command.substr(command.find(' ')) + "; printf '%s\\n' \"$@\"";
    // popen already runs its string through a shell, so the script is single-quoted to reach the
    // inner sh untouched.
    const std::string shell = "sh -c '" + [&] {
        std::string quoted;
        // A quote cannot stand inside single quotes: it's becomes it'\''s, which closes, adds an
        // escaped quote and reopens.
        for (const char c : script)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted;
    }() + "'";
    // A failed popen leaves a null pointer, for which pclose is not called, and the result stays
    // empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(shell.c_str(), "r"), pclose);
    std::string words;
    char buffer[256];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        words += buffer;
    return words;
}

}  // namespace

TEST_P(RunnerArgumentsRoundTrip, ParsesBackToTheRun)
{
    const ArgumentsCase& c = GetParam();
    const std::vector<std::string> args = RunnerArguments(c.params, c.nReadsRead);
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(ParseRunnerOptions(args, options, error)) << error;
    EXPECT_EQ(options.params.path, c.params.path);
    // Compared exactly, so the written text must carry enough digits to give back the same double.
    EXPECT_EQ(options.params.dErrorRate, c.params.dErrorRate);
    EXPECT_EQ(options.params.nKeySize, c.params.nKeySize);
    EXPECT_EQ(options.params.nTargetCoverage, c.params.nTargetCoverage);
    EXPECT_EQ(options.params.nReadSize, c.params.nReadSize);
    EXPECT_EQ(options.params.bReadHasErrors, c.params.bReadHasErrors);
    EXPECT_EQ(options.params.seed, c.params.seed);
    EXPECT_EQ(options.nMaxReads, c.nReadsRead);

    std::string want;
    for (const std::string& arg : args)
        want += arg + "\n";
    EXPECT_EQ(ShellWords(RunnerCommandText(args)), want);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunnerArgumentsRoundTrip,
    testing::Values(ArgumentsCase{"Defaults", Params("data/lambda_virus.fa", 0.3, 10, 5, 500, false, 7), 0},
                    ArgumentsCase{"LargeCoverage", Params("g.fa", 0.3, 10, 10000000, 500, false, 1), 0},
                    ArgumentsCase{"LongRate", Params("g.fa", 0.123456789012345, 12, 5, 150, true, 4294967295u), 0},
                    ArgumentsCase{"Aborted", Params("g.fa.gz", 0.1, 10, 50, 500, true, 9), 12345},
                    ArgumentsCase{"PathNeedsQuoting", Params("/tmp/my genome's 'copy' $HOME.fa", 0.0, 1, 0, 2, false, 0),
                                  1},
                    ArgumentsCase{"NoPath", Params("", 1.0, 15, 1, 16, true, 3), 0}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return info.param.pName; });
