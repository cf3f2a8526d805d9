#include "GenomeInput.h"

#include "JsonField.h"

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
#include <functional>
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
    return JsonField(json, key);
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
    EXPECT_EQ(fasta.rfind(">gi|9626243|ref|NC_001416.1| consensus of lambda_virus.fa, seed 3, accuracy 100.0000%\n", 0),
              0u)
        << fasta.substr(0, 80);
    EXPECT_EQ(fasta.find('\n', fasta.find('\n') + 1) - fasta.find('\n') - 1, 60u) << "60 bases a line";
    std::string consensus, sample, error;
    ASSERT_TRUE(ReadGenomeFile(SamplePath(), sample, error)) << error;
    CBaseFilter().Append(fasta.data(), fasta.size(), consensus);
    EXPECT_EQ(consensus, sample);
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

namespace {

// A folder of the test's own, with a copy of the sample genome in it.
class RunnerOutputs : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("cli-outputs-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "folder");
        fs::copy_file(SamplePath(), Genome());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Genome() const { return (m_dir / "genome.fa").string(); }
    std::string In(const char* pName) const { return (m_dir / pName).string(); }

    fs::path m_dir;
};

struct OutputPathCase
{
    const char* pName;
    const char* pOption;
    const char* pPath;  // in the test's folder unless it starts with '/'

    const char* pMessage;  // after "sequencer-cli: "

    friend void PrintTo(const OutputPathCase& c, std::ostream* os) { *os << c.pName; }
};

class BadOutputPath : public RunnerOutputs, public testing::WithParamInterface<OutputPathCase>
{
};

}  // namespace

// Every output path is checked before the genome is read: nothing is printed,
// no run is made, and the genome file is never overwritten.
TEST_P(BadOutputPath, IsRefusedBeforeTheRun)
{
    const OutputPathCase& c = GetParam();
    const std::string path = c.pPath[0] == '/' ? c.pPath : In(c.pPath);
    const CliResult r = RunCli({Genome(), "--seed", "3", c.pOption, path});
    EXPECT_EQ(r.nStatus, 1);
    std::string message = c.pMessage;
    message.replace(message.find("PATH"), 4, path);
    EXPECT_EQ(r.err, "sequencer-cli: " + message + "\n");
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(Slurp(Genome()), Slurp(SamplePath()));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BadOutputPath,
    testing::Values(
        OutputPathCase{"ConsensusOverGenome", "--consensus", "genome.fa",
                       "option --consensus names the genome file 'PATH'; it would be overwritten"},
        OutputPathCase{"DepthOverGenomeByAnotherName", "--depth",
                       "folder/../genome.fa",
                       "option --depth names the genome file 'PATH'; it would be overwritten"},
        OutputPathCase{"MissingFolder", "--consensus", "none/c.fa",
                       "cannot write 'PATH': No such file or directory"},
        OutputPathCase{"FolderInTheWay", "--histogram", "folder",
                       "cannot write 'PATH': Is a directory"},
        OutputPathCase{"ReadOnlyPlace", "--summary", "/sys/s.json",
                       "cannot write 'PATH': Permission denied"}),
    [](const testing::TestParamInfo<OutputPathCase>& info) { return info.param.pName; });

TEST(Runner, StandardOutputTakesOneOutput)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--depth", "-", "--histogram", "-"}, {"--json", "--summary", "-"}}) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.nStatus, 2);
        EXPECT_NE(r.err.find("standard output takes one output at most"), std::string::npos) << r.err;
    }
    const CliResult same = RunCli({"--depth", "x.bed", "--histogram", "x.bed"});
    EXPECT_EQ(same.nStatus, 2);
    EXPECT_NE(same.err.find("two outputs name the same file 'x.bed'"), std::string::npos) << same.err;
}

// One run's files: the summary file is the --json object, the histogram TSV
// holds its histogram, the bedGraph names the genome's sequence.
TEST_F(RunnerOutputs, WritesEveryFileOfTheRun)
{
    const CliResult r = RunCli({Genome(), "--seed", "3", "--json", "--depth", In("d.bedgraph"), "--histogram",
                                In("h.tsv"), "--summary", In("s.json"), "--consensus", In("c.fa")});
    ASSERT_EQ(r.nStatus, 0) << r.err;
    EXPECT_EQ(Slurp(In("s.json")), r.out);
    EXPECT_EQ(Field(r.out, "genome_file"), '"' + Genome() + '"');
    std::istringstream tsv(Slurp(In("h.tsv")));
    std::string line, bins;
    std::getline(tsv, line);
    EXPECT_EQ(line, "depth\tpositions");
    for (long nDepth = 0; std::getline(tsv, line); ++nDepth) {
        EXPECT_EQ(line.substr(0, line.find('\t')), std::to_string(nDepth));
        if (nDepth)
            bins += ',';
        bins += line.substr(line.find('\t') + 1);
    }
    EXPECT_EQ("[" + bins + "]", Field(r.out, "histogram"));
    EXPECT_EQ(Slurp(In("d.bedgraph")).find("\ngi|9626243|ref|NC_001416.1|\t0\t"), Slurp(In("d.bedgraph")).find('\n'));
    EXPECT_EQ(Slurp(In("c.fa")).rfind(">gi|9626243|ref|NC_001416.1| consensus of genome.fa, seed 3, accuracy ", 0), 0u);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 6) << "no temporary file left";
}

TEST_F(RunnerOutputs, DashSendsOneFileToStandardOutputAndTheReportToStderr)
{
    const CliResult r = RunCli({Genome(), "--seed", "3", "--depth", "-"});
    ASSERT_EQ(r.nStatus, 0) << r.err;
    EXPECT_EQ(r.out.rfind("track type=bedGraph name=\"depth\"", 0), 0u) << r.out.substr(0, 80);
    EXPECT_NE(r.err.find("The Genome Was Solved"), std::string::npos) << r.err;
}

// Ctrl-C: the depths, histogram and summary of what was counted are written,
// the consensus is not (an existing one stays), and stderr says so.
TEST_F(RunnerOutputs, InterruptedRunWritesNoConsensus)
{
    std::ofstream(In("c.fa")) << ">old\nACGT\n";
    const CliResult r = RunCli({Genome(), "--seed", "5", "--coverage", "1000000", "--depth", In("d.bedgraph"),
                                "--histogram", In("h.tsv"), "--summary", In("s.json"), "--consensus", In("c.fa")},
                               [](pid_t pid) {
                                   // Once the handler is in place (SIGINT caught), interrupt.
                                   for (int i = 0; i < 500; ++i) {
                                       std::ifstream status("/proc/" + std::to_string(pid) + "/status");
                                       std::string line;
                                       while (std::getline(status, line))
                                           if (line.rfind("SigCgt:", 0) == 0 &&
                                               (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGINT - 1))))
                                               i = 1000;
                                       if (i < 1000)
                                           std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                   }
                                   kill(pid, SIGINT);
                               });
    EXPECT_EQ(r.nStatus, 3) << r.err;
    EXPECT_EQ(r.err, "sequencer-cli: run interrupted: no consensus written to '" + In("c.fa") +
                         "'; the other files hold what was counted\n");
    EXPECT_EQ(Slurp(In("c.fa")), ">old\nACGT\n");
    EXPECT_EQ(Field(Slurp(In("s.json")), "completed"), "false");
    EXPECT_EQ(Slurp(In("h.tsv")).rfind("depth\tpositions\n0\t", 0), 0u);
    EXPECT_NE(Slurp(In("d.bedgraph")).find("run aborted"), std::string::npos);
}
