#include "GenomeInput.h"

#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct CliResult
{
    int nStatus = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// Starts the runner with its output in two files; \p duringRun may act on the
// running process before it is waited for.
CliResult RunCli(const std::vector<std::string>& args, const std::function<void(pid_t)>& duringRun = {})
{
    const fs::path dir = fs::temp_directory_path() / ("cli-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string outPath = (dir / "out").string(), errPath = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> argv{SEQ_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pArgv;
    for (std::string& a : argv)
        pArgv.push_back(a.data());
    pArgv.push_back(nullptr);
    pid_t pid = 0;
    CliResult result;
    if (posix_spawn(&pid, SEQ_CLI_PATH, &actions, nullptr, pArgv.data(), environ) == 0) {
        if (duringRun)
            duringRun(pid);
        int nWait = 0;
        waitpid(pid, &nWait, 0);
        result.nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : 128 + WTERMSIG(nWait);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = Slurp(outPath);
    result.err = Slurp(errPath);
    fs::remove_all(dir);
    return result;
}

// The text of one top-level field of the runner's one-line JSON object: a
// bracketed array, or everything up to the next comma or closing brace.
std::string Field(const std::string& json, const std::string& key)
{
    const std::string label = "\"" + key + "\":";
    const size_t nAt = json.find(label);
    if (nAt == std::string::npos)
        return "<missing " + key + ">";
    const size_t nFrom = nAt + label.size();
    const size_t nTo = json[nFrom] == '[' ? json.find(']', nFrom) + 1 : json.find_first_of(",}", nFrom);
    return json.substr(nFrom, nTo - nFrom);
}

std::vector<long> Numbers(const std::string& array)
{
    std::vector<long> out;
    std::stringstream ss(array.substr(1, array.size() - 2));
    for (std::string item; std::getline(ss, item, ',');)
        out.push_back(std::stol(item));
    return out;
}

std::string WithoutSeconds(const std::string& json)
{
    const std::string seconds = "\"seconds\":" + Field(json, "seconds");
    std::string out = json;
    if (const size_t nAt = out.find(seconds); nAt != std::string::npos)
        out.erase(nAt, seconds.size());
    return out;
}

std::string SamplePath()
{
    return std::string(SEQ_DATA_DIR) + "/lambda_virus.fa";
}

struct ExitCase
{
    const char* pName;
    std::vector<std::string> args;
    int nStatus;
    const char* pMessagePart;  // in stderr

    friend void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.pName; }
};

class ExitStatus : public testing::TestWithParam<ExitCase>
{
};

}  // namespace

TEST_P(ExitStatus, TellsUsageErrorsFromBadInput)
{
    const ExitCase& c = GetParam();
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.nStatus, c.nStatus) << r.err;
    EXPECT_NE(r.err.find(c.pMessagePart), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ExitStatus,
    testing::Values(
        ExitCase{"UnknownOption", {"--colour"}, 2, "unknown option --colour"},
        ExitCase{"MissingValue", {"--key-size"}, 2, "option --key-size needs a value"},
        ExitCase{"NotAWholeNumber", {"--key-size", "ten"}, 2, "takes a whole number, not 'ten'"},
        ExitCase{"NotANumber", {"--error-rate", "0,3"}, 2, "takes a number, not '0,3'"},
        ExitCase{"ErrorsNeitherYesNorNo", {"--errors", "maybe"}, 2, "takes yes or no"},
        ExitCase{"NegativeSeed", {"--seed", "-1"}, 2, "from 0 to 4294967295"},
        ExitCase{"SeedBeyond32Bits", {"--seed", "4294967296"}, 2, "from 0 to 4294967295"},
        ExitCase{"ThreadsNotAWholeNumber", {"--threads", "two"}, 2, "takes a whole number, not 'two'"},
        ExitCase{"NegativeThreads", {"--threads", "-1"}, 1, "thread count -1 is negative"},
        ExitCase{"TwoGenomes", {"a.fa", "b.fa"}, 2, "only one genome file"},
        ExitCase{"KeySizeOutOfRange", {"--key-size", "16"}, 1, "key size 16 is outside the allowed range 1..15"},
        ExitCase{"ReadSizeNotAboveKey", {"--read-size", "10"}, 1, "read size 10 is outside the allowed range 11..48502"},
        ExitCase{"ErrorRateOutOfRange", {"--error-rate=1.5"}, 1, "error rate 1.5 is outside the allowed range 0..1"},
        ExitCase{"NegativeCoverage", {"--coverage", "-2"}, 1, "target coverage -2 is negative"},
        ExitCase{"MissingGenome", {"/nonexistent/x.fa"}, 1, "cannot open genome file '/nonexistent/x.fa'"}),
    [](const testing::TestParamInfo<ExitCase>& info) { return info.param.pName; });

TEST(Runner, HelpGoesToStandardOutput)
{
    const CliResult r = RunCli({"--help"});
    EXPECT_EQ(r.nStatus, 0);
    EXPECT_NE(r.out.find("usage: sequencer-cli"), std::string::npos);
    EXPECT_TRUE(r.err.empty());
}

TEST(Runner, WithoutAGenomeRunsTheBundledSampleToCompletion)
{
    const CliResult r = RunCli({"--json", "--seed", "7", "--threads", "1"});
    ASSERT_EQ(r.nStatus, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << "no progress line when stderr is not a terminal: " << r.err;
    EXPECT_EQ(Field(r.out, "seed"), "7");
    EXPECT_EQ(Field(r.out, "genome_length"), "48502");
    EXPECT_EQ(Field(r.out, "error_rate"), "0.3");
    EXPECT_EQ(Field(r.out, "key_size"), "10");
    EXPECT_EQ(Field(r.out, "target_coverage"), "5");
    EXPECT_EQ(Field(r.out, "read_size"), "500");
    EXPECT_EQ(Field(r.out, "read_has_errors"), "false");
    EXPECT_EQ(Field(r.out, "completed"), "true");
    EXPECT_GE(std::stod(Field(r.out, "coverage")), 5.0);
    const double dAccuracy = std::stod(Field(r.out, "accuracy"));
    EXPECT_GT(dAccuracy, 50.0);
    EXPECT_LE(dAccuracy, 100.0);
    EXPECT_GE(std::stod(Field(r.out, "seconds")), 0.0);
    // The histogram runs to the greatest depth: its bins sum to the genome
    // length and their weighted sum to the bases placed.
    const std::vector<long> bins = Numbers(Field(r.out, "histogram"));
    ASSERT_FALSE(bins.empty());
    EXPECT_NE(bins.back(), 0);
    long nPositions = 0, nWeighted = 0;
    for (size_t d = 0; d < bins.size(); ++d) {
        nPositions += bins[d];
        nWeighted += static_cast<long>(d) * bins[d];
    }
    EXPECT_EQ(nPositions, 48502);
    EXPECT_EQ(std::to_string(nWeighted), Field(r.out, "bases_placed"));
    EXPECT_EQ(std::stol(Field(r.out, "bases_placed")), 500 * std::stol(Field(r.out, "matches")));
    for (const char* pKey : {"reads_read", "reads_mapped", "cache_hits"})
        EXPECT_GT(std::stol(Field(r.out, pKey)), 0) << pKey;
}

TEST(Runner, SameSeedSameReportOtherSeedOtherReport)
{
    const std::vector<std::string> args{SamplePath(), "--json", "--errors", "yes", "--coverage", "3"};
    auto withSeed = [&](const char* pSeed) {
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--seed", pSeed});
        const CliResult r = RunCli(a);
        EXPECT_EQ(r.nStatus, 0) << r.err;
        return WithoutSeconds(r.out);
    };
    const std::string first = withSeed("11");
    EXPECT_EQ(first, withSeed("11"));
    EXPECT_NE(Field(first, "reads_read"), Field(withSeed("12"), "reads_read"));
}

TEST(Runner, ThreadCountNeverChangesTheReport)
{
    auto withThreads = [](const char* pThreads) {
        const CliResult r = RunCli({SamplePath(), "--json", "--errors", "yes", "--coverage", "3", "--seed", "21",
                                    "--threads", pThreads});
        EXPECT_EQ(r.nStatus, 0) << r.err;
        return WithoutSeconds(r.out);
    };
    const std::string single = withThreads("1");
    for (const char* pThreads : {"2", "3", "0"})
        EXPECT_EQ(withThreads(pThreads), single) << pThreads << " threads";
}

TEST(Runner, ErrorFreeConsensusFileIsTheGenome)
{
    const fs::path path = fs::temp_directory_path() / ("consensus-" + std::to_string(getpid()) + ".fa");
    const CliResult r = RunCli({"--error-rate", "0", "--seed", "3", "--consensus", path.string()});
    ASSERT_EQ(r.nStatus, 0) << r.err;
    EXPECT_NE(r.out.find("The Genome Was Solved: 100.00% Accurate."), std::string::npos) << r.out;
    const std::string fasta = Slurp(path);
    fs::remove(path);
    ASSERT_FALSE(fasta.empty());
    EXPECT_EQ(fasta.rfind(">consensus of lambda_virus.fa seed 3\n", 0), 0u) << fasta.substr(0, 80);
    EXPECT_EQ(fasta.find('\n', fasta.find('\n') + 1) - fasta.find('\n') - 1, 70u) << "70 bases a line";
    std::string consensus, sample, error;
    ASSERT_TRUE(ReadGenomeFile(SamplePath(), sample, error)) << error;
    CBaseFilter().Append(fasta.data(), fasta.size(), consensus);
    EXPECT_EQ(consensus, sample);
}

TEST(Runner, UnwritableConsensusFileIsBadInput)
{
    const CliResult r = RunCli({"--seed", "3", "--consensus", "/nonexistent/dir/c.fa"});
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.err.find("cannot write consensus file '/nonexistent/dir/c.fa'"), std::string::npos) << r.err;
}

TEST(Runner, InterruptStopsTheRunAndReportsItAborted)
{
    const CliResult r = RunCli({"--json", "--seed", "5", "--coverage", "1000000"}, [](pid_t pid) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, SIGINT);
    });
    EXPECT_EQ(r.nStatus, 3) << r.err;
    EXPECT_EQ(Field(r.out, "completed"), "false");
    EXPECT_EQ(Field(r.out, "accuracy"), "null");
}
