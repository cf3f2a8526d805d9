#include "GenomeInput.h"

#include "GenomeFiles.h"
#include "JsonField.h"
#include "NumberTexts.h"
#include "Sequencer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <ostream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>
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

// Where the runner's standard output goes.
enum class Output
{
    File,        // a file the result reads back
    Full,        // /dev/full: every write fails
    Closed,      // no descriptor 1 at all
    BrokenPipe,  // a pipe whose reading end is already closed
};

struct CliRun
{
    std::vector<std::string> args;
    std::function<void(pid_t)> duringRun;  // may act on the running process before it is waited for
    Output output = Output::File;
    long nAddressCapKb = 0;  // set: the runner starts under `ulimit -v`
    std::string workDir = {};  // set: the runner starts in this folder
    std::string memoryAvailable = {};  // set: SEQ_MEMORY_AVAILABLE, the memory a load may take
};

// Starts the runner with its messages (and, by default, its output) in files.
CliResult RunCli(const CliRun& run)
{
    const fs::path dir = fs::temp_directory_path() / ("cli-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string outPath = (dir / "out").string(), errPath = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int pipeEnds[2] = {-1, -1};
    switch (run.output) {
    case Output::File:
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        break;
    case Output::Full:
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        break;
    case Output::Closed:
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
    case Output::BrokenPipe:
        if (pipe(pipeEnds) != 0)
            return {};
        close(pipeEnds[0]);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        break;
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!run.workDir.empty())
        posix_spawn_file_actions_addchdir_np(&actions, run.workDir.c_str());
    std::vector<std::string> argv{SEQ_CLI_PATH};
    if (run.nAddressCapKb)
        argv = {"/bin/sh", "-c", "ulimit -v " + std::to_string(run.nAddressCapKb) + " && exec \"$0\" \"$@\"",
                SEQ_CLI_PATH};
    if (!run.memoryAvailable.empty())
        argv.insert(argv.begin(), {"/usr/bin/env", "SEQ_MEMORY_AVAILABLE=" + run.memoryAvailable});
    argv.insert(argv.end(), run.args.begin(), run.args.end());
    std::vector<char*> pArgv;
    for (std::string& a : argv)
        pArgv.push_back(a.data());
    pArgv.push_back(nullptr);
    pid_t pid = 0;
    CliResult result;
    if (posix_spawn(&pid, pArgv[0], &actions, nullptr, pArgv.data(), environ) == 0) {
        if (pipeEnds[1] >= 0)
            close(pipeEnds[1]);
        if (run.duringRun)
            run.duringRun(pid);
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

CliResult RunCli(const std::vector<std::string>& args, const std::function<void(pid_t)>& duringRun = {})
{
    return RunCli(CliRun{args, duringRun});
}

// One "Key:\tvalue" line of /proc/PID/status, or "" once the process is gone.
std::string ProcStatus(pid_t pid, const std::string& key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0)
            return line.substr(key.size() + 1);
    return "";
}

// How long a poll below waits for the runner: a runner that never gets there
// fails the test instead of hanging it (the callers then interrupt it).
// Generous, for sanitizer builds on a loaded machine.
constexpr std::chrono::seconds kPollDeadline{120};

// Asks \p probe every 2 ms until it answers: true once the runner got there,
// false once the runner has ended first. False, and a failure, at the deadline.
bool PollRunner(const char* pWhat, const std::function<std::optional<bool>()>& probe)
{
    const auto deadline = std::chrono::steady_clock::now() + kPollDeadline;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const std::optional<bool> answer = probe())
            return *answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ADD_FAILURE() << "the runner did not get to " << pWhat << " within " << kPollDeadline.count() << " s";
    return false;
}

// True once the runner catches SIGINT; false when it ends first.
bool WaitForInterruptHandler(pid_t pid)
{
    return PollRunner("its interrupt handler", [pid]() -> std::optional<bool> {
        const std::string caught = ProcStatus(pid, "SigCgt");
        if (caught.empty())
            return false;
        if (std::stoull(caught, nullptr, 16) & (1ull << (SIGINT - 1)))
            return true;
        return std::nullopt;
    });
}

// True once the runner has \p nThreads threads or more; false when it ends first.
bool WaitForThreads(pid_t pid, int nThreads)
{
    return PollRunner("its threads", [pid, nThreads]() -> std::optional<bool> {
        const std::string count = ProcStatus(pid, "Threads");
        if (count.empty())
            return false;
        if (std::stoi(count) >= nThreads)
            return true;
        return std::nullopt;
    });
}

// True once the runner has read past the start of the file at \p path;
// false when it ends first.
bool WaitForReading(pid_t pid, const fs::path& path)
{
    const fs::path fdDir = "/proc/" + std::to_string(pid) + "/fd";
    return PollRunner("reading the genome", [&]() -> std::optional<bool> {
        std::error_code ec;
        if (!fs::exists(fdDir, ec))
            return false;
        for (const auto& entry : fs::directory_iterator(fdDir, ec)) {
            if (fs::read_symlink(entry.path(), ec) != path)
                continue;
            std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string());
            std::string key;
            long long nPos = 0;
            if (info >> key >> nPos && nPos > 0)
                return true;
        }
        return std::nullopt;
    });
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
        ExitCase{"NotAWholeNumber", {"--key-size", "ten"}, 2, "option --key-size: key size 'ten' is not a whole number"},
        ExitCase{"NotANumber", {"--error-rate", "0,3"}, 2, "error rate '0,3' is not a number: write 0.3"},
        ExitCase{"ErrorsNeitherYesNorNo", {"--errors", "maybe"}, 2, "takes yes or no"},
        ExitCase{"NegativeSeed", {"--seed", "-1"}, 2, "from 0 to 4294967295"},
        ExitCase{"SeedBeyond32Bits", {"--seed", "4294967296"}, 2, "from 0 to 4294967295"},
        ExitCase{"ThreadsNotAWholeNumber", {"--threads", "two"}, 2, "takes a whole number from 0 to 256, not 'two'"},
        ExitCase{"NegativeThreads", {"--threads", "-1"}, 2, "takes a whole number from 0 to 256, not '-1'"},
        ExitCase{"TwoGenomes", {"a.fa", "b.fa"}, 2, "only one genome file"},
        ExitCase{"KeySizeOutOfRange", {"--key-size", "16"}, 1, "key size 16 is outside the allowed range 1..15"},
        ExitCase{"ReadSizeNotAboveKey", {"--read-size", "10"}, 1, "read size 10 is not above the key size 10"},
        ExitCase{"ErrorRateOutOfRange", {"--error-rate=1.5"}, 1, "error rate 1.5 is outside the allowed range 0..1"},
        ExitCase{"NegativeCoverage", {"--coverage", "-2"}, 1, "target coverage -2 is negative"},
        ExitCase{"MissingGenome", {"/nonexistent/x.fa"}, 1, "cannot open genome file '/nonexistent/x.fa'"},
        ExitCase{"EmptyGenomePath", {""}, 2, "the genome file name is empty"},
        ExitCase{"SwitchWithAValue", {"--json=no"}, 2, "option --json takes no value, not 'no'"},
        ExitCase{"HelpWithAValue", {"--help=x"}, 2, "option --help takes no value"},
        ExitCase{"HexadecimalErrorRate", {"--error-rate", "0x1p-2"}, 2, "error rate '0x1p-2' is not a number"},
        ExitCase{"InfiniteErrorRate", {"--error-rate", "inf"}, 2, "error rate 'inf' is not a number"},
        ExitCase{"ThreadsAboveTheLimit", {"--threads", "257"}, 2, "from 0 to 256, not '257'"},
        ExitCase{"ThreadsOverflowing", {"--threads", "134217728"}, 2, "from 0 to 256"},
        ExitCase{"ZeroReadLimit", {"--max-reads", "0"}, 2, "option --max-reads takes a whole number above 0"},
        ExitCase{"NegativeExplainedRead", {"--explain", "-1"}, 2, "option --explain takes a read number, 0 or more"},
        ExitCase{"ExplainedReadPastTheReadLimit", {"--explain", "10", "--max-reads", "10"}, 2,
                 "--explain 10 needs more reads than --max-reads 10 allows"},
        ExitCase{"ExplainedReadPastTheRun", {"--seed", "7", "--coverage", "1", "--explain", "100000"}, 1,
                 "before read 100000 was drawn"},
        ExitCase{"RegionWithoutPositions", {"--region", "lambda:"}, 2, "a region is FROM-TO, positions from 1"},
        ExitCase{"RegionOfNoRecord", {"--seed", "7", "--coverage", "0", "--region", "chrQ:1-5"}, 1,
                 "the genome has no record 'chrQ': its records are gi|9626243|ref|NC_001416.1|"},
        ExitCase{"RegionPastTheGenome", {"--seed", "7", "--coverage", "0", "--region", "1-48503"}, 1,
                 "the region 1-48503 is not within the genome's positions 1-48502"},
        ExitCase{"EndlessDevice", {"/dev/zero"}, 1, "cannot read genome file '/dev/zero': it is not a regular file"},
        ExitCase{"Directory", {"/"}, 1, "it is a directory"}),
    [](const testing::TestParamInfo<ExitCase>& info) { return info.param.pName; });

TEST(Runner, HelpGoesToStandardOutput)
{
    const CliResult r = RunCli({"--help"});
    EXPECT_EQ(r.nStatus, 0);
    EXPECT_NE(r.out.find("usage: sequencer-cli"), std::string::npos);
    EXPECT_TRUE(r.err.empty());
}

// The defaults and ranges the runner states are the engine's own: a run's
// parameters without options, and what --help and --limits print.
TEST(Runner, StatesTheEnginesDefaultsAndRanges)
{
    const SequencerParams defaults;
    const CliResult run = RunCli({"--json", "--seed", "7", "--coverage", "0"});
    ASSERT_EQ(run.nStatus, 0) << run.err;
    EXPECT_EQ(std::stod(Field(run.out, "error_rate")), defaults.dErrorRate);
    EXPECT_EQ(Field(run.out, "key_size"), std::to_string(defaults.nKeySize));
    EXPECT_EQ(Field(run.out, "read_size"), std::to_string(defaults.nReadSize));
    EXPECT_EQ(Field(run.out, "read_has_errors"), defaults.bReadHasErrors ? "true" : "false");

    const CliResult help = RunCli({"--help"});
    for (const std::string& line :
         {"1.." + std::to_string(kMaxKeySize) + " (default " + std::to_string(defaults.nKeySize) + ")",
          "0 or more (default " + std::to_string(defaults.nTargetCoverage) + ")",
          "(default " + std::to_string(defaults.nReadSize) + ")", std::string("(default 0.30)")})
        EXPECT_NE(help.out.find(line), std::string::npos) << line << " in\n" << help.out;

    const CliResult limits = RunCli({"--limits"});
    ASSERT_EQ(limits.nStatus, 0) << limits.err;
    std::string endings;
    for (std::string_view ending : kFastaEndings)
        endings += (endings.empty() ? "[\"" : ",\"") + std::string(ending) + "\"";
    EXPECT_EQ(Field(limits.out, "genome_endings"), endings + "]");
    for (const std::string& member :
         {"\"key_size\":{\"min\":" + std::to_string(kMinKeySize) + ",\"max\":" + std::to_string(kMaxKeySize) +
              ",\"default\":" + std::to_string(defaults.nKeySize) + "}",
          std::string("\"error_rate\":{\"min\":0,\"max\":1,\"default\":0.3}"),
          "\"coverage\":{\"min\":0,\"default\":" + std::to_string(defaults.nTargetCoverage) + "}",
          std::string("\"seed\":{\"min\":0,\"max\":4294967295}")})
        EXPECT_NE(limits.out.find(member), std::string::npos) << member << " in " << limits.out;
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
    EXPECT_EQ(fasta.rfind(">gi|9626243|ref|NC_001416.1| consensus of lambda_virus.fa, seed 3, accuracy 100.0000%; ", 0),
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
    // With one search thread the runner has a second thread only once the
    // genome is loaded and the run's watch has started.
    bool bRunBegan = false;
    const CliResult r = RunCli({"--json", "--seed", "5", "--coverage", "1000000", "--threads", "1"}, [&](pid_t pid) {
        bRunBegan = WaitForInterruptHandler(pid) && WaitForThreads(pid, 2);
        kill(pid, SIGINT);
    });
    ASSERT_TRUE(bRunBegan) << r.err;
    EXPECT_EQ(r.nStatus, 3) << r.err;
    EXPECT_EQ(Field(r.out, "completed"), "false");
    EXPECT_EQ(Field(r.out, "stopped"), "\"interrupted\"");
    EXPECT_EQ(Field(r.out, "accuracy"), "null");
}

// A long load stops between two chunks of the file: 8 GB of text without a
// base (512 gzip members of 16 MB each) would otherwise be read to the end.
TEST(Runner, InterruptStopsALongLoad)
{
    const fs::path path = fs::temp_directory_path() / ("long-" + std::to_string(getpid()) + ".fa.gz");
    {
        const std::string text(16 << 20, 'N');
        std::vector<Bytef> member(compressBound(static_cast<uLong>(text.size())) + 64);
        z_stream z{};
        ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        z.avail_in = static_cast<uInt>(text.size());
        z.next_out = member.data();
        z.avail_out = static_cast<uInt>(member.size());
        ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
        deflateEnd(&z);
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 512; ++i)
            out.write(reinterpret_cast<const char*>(member.data()), static_cast<std::streamsize>(z.total_out));
    }
    bool bReading = false;
    const CliResult r = RunCli({path.string()}, [&](pid_t pid) {
        bReading = WaitForInterruptHandler(pid) && WaitForReading(pid, path);
        kill(pid, SIGINT);
    });
    fs::remove(path);
    ASSERT_TRUE(bReading) << r.err;
    EXPECT_EQ(r.nStatus, 3) << r.err;
    EXPECT_NE(r.err.find("interrupted while loading"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
}

// The memory a genome needs at the key size is weighed against the memory
// there is (here a small figure set for the test) before the file is read
// whole: a genome that does not fit is refused with both figures.
TEST(Runner, GenomeBeyondTheMemoryIsRefusedWithBothFigures)
{
    const fs::path path = fs::temp_directory_path() / ("memory-" + std::to_string(getpid()) + ".fa");
    ASSERT_TRUE(WriteRandomGenome(path.string(), 2000000));
    CliRun refused{{path.string(), "--seed", "1"}, {}};
    refused.memoryAvailable = "10000000";
    const CliResult r = RunCli(refused);
    EXPECT_EQ(r.nStatus, 1) << r.err;
    EXPECT_EQ(r.err, "sequencer-cli: genome file '" + path.string() + "' holds more than 645130 bases, more than the "
                     "memory holds (key size 10: up to 2033339 bases by the file's size, needing about 24 MiB for the "
                     "genome, index and counts; 10 MiB available)\n");
    // With room for it, the same genome loads and runs.
    CliRun taken{{path.string(), "--seed", "1", "--max-reads", "10"}, {}};
    taken.memoryAvailable = "100000000";
    EXPECT_EQ(RunCli(taken).nStatus, 4);
    fs::remove(path);
}

TEST(Runner, PipeWithoutAWriterIsRefusedNotWaitedFor)
{
    const fs::path path = fs::temp_directory_path() / ("fifo-" + std::to_string(getpid()) + ".fa");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const CliResult r = RunCli({path.string()});
    fs::remove(path);
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
}

TEST(Runner, ReadLimitStopsTheRunWithItsOwnStatus)
{
    // Exactly the reads asked for, on one thread or several.
    for (const char* pThreads : {"1", "2"}) {
        SCOPED_TRACE(std::string("threads ") + pThreads);
        const CliResult r =
            RunCli({"--json", "--seed", "5", "--coverage", "1000", "--max-reads", "300", "--threads", pThreads});
        EXPECT_EQ(r.nStatus, 4) << r.err;
        EXPECT_EQ(Field(r.out, "completed"), "false");
        EXPECT_EQ(Field(r.out, "stopped"), "\"read limit\"");
        EXPECT_EQ(Field(r.out, "accuracy"), "null");
        EXPECT_EQ(Field(r.out, "reads_read"), "300");
    }
    const CliResult help = RunCli({"--help"});
    EXPECT_NE(help.out.find("4 stopped at the read limit"), std::string::npos) << help.out;
}

// The read --explain tells of is the one the reads file holds in its place,
// truth and all; the story ends the run there, and no thread count changes it.
TEST(Runner, ExplainTellsOfTheReadTheReadsFileHolds)
{
    const fs::path path = fs::temp_directory_path() / ("explain-" + std::to_string(getpid()) + ".fq");
    const CliResult r = RunCli({"--seed", "5", "--errors", "yes", "--explain", "40", "--threads", "1", "--reads",
                                path.string()});
    const std::string fastq = Slurp(path);
    fs::remove(path);
    ASSERT_EQ(r.nStatus, 4) << r.err;
    // Read 40 is the 41st record; the file ends with it.
    std::istringstream records(fastq);
    std::string name, bases, plus, quality;
    int nRecords = 0;
    std::string lastName, lastBases;
    while (std::getline(records, name) && std::getline(records, bases) && std::getline(records, plus) &&
           std::getline(records, quality)) {
        ++nRecords;
        lastName = name;
        lastBases = bases;
    }
    EXPECT_EQ(nRecords, 41);
    EXPECT_EQ(Field(r.out, "read"), "40");
    EXPECT_EQ(Field(r.out, "bases"), "\"" + lastBases + "\"");
    EXPECT_NE(lastName.find(" start=" + Field(r.out, "start") + " "), std::string::npos) << lastName;
    const std::string strand = Field(r.out, "strand");
    EXPECT_NE(lastName.find(" strand=" + strand.substr(1, 1) + " "), std::string::npos) << lastName;
    EXPECT_NE(r.out.find("\"lookups\":[{\"offset\":0,"), std::string::npos) << r.out.substr(0, 200);
    EXPECT_EQ(r.out.back(), '\n');

    const CliResult threads = RunCli({"--seed", "5", "--errors", "yes", "--explain", "40", "--threads", "3"});
    EXPECT_EQ(threads.nStatus, 4) << threads.err;
    EXPECT_EQ(threads.out, r.out);
}

// The reads --region prints are the records the run's placements file holds
// over that stretch, read for read, start for start and strand for strand.
TEST(Runner, RegionHoldsThePlacementsFilesRecordsThere)
{
    const fs::path path = fs::temp_directory_path() / ("region-" + std::to_string(getpid()) + ".sam");
    const CliResult r = RunCli({"--seed", "8", "--coverage", "4", "--errors", "yes", "--error-rate", "0.1",
                                "--read-size", "300", "--region", "30,001-31,500", "--placements", path.string()});
    std::ifstream sam(path);
    std::multiset<std::tuple<std::string, long long, bool>> records;
    std::string line;
    while (std::getline(sam, line)) {
        if (line.empty() || line[0] == '@')
            continue;
        std::istringstream fields(line);
        std::string name, reference;
        int nFlag = 0;
        long long nPos = 0;
        fields >> name >> nFlag >> reference >> nPos;
        if (!(nFlag & 4) && nPos - 1 < 31500 && nPos - 1 + 300 > 30000)
            records.emplace(name, nPos - 1, (nFlag & 16) != 0);
    }
    fs::remove(path);
    ASSERT_EQ(r.nStatus, 0) << r.err;
    EXPECT_EQ(Field(r.out, "from"), "30000");
    EXPECT_EQ(Field(r.out, "to"), "31500");
    std::multiset<std::tuple<std::string, long long, bool>> shown;
    // Each read the region lists opens {"read":N,"start":S,"strand":"f|r"
    const std::string kOpening = "{\"read\":";
    for (size_t at = r.out.find(kOpening); at != std::string::npos; at = r.out.find(kOpening, at + 1)) {
        long long nRead = -1, nStart = -1;
        char strand = 0;
        if (std::sscanf(r.out.c_str() + at, "{\"read\":%lld,\"start\":%lld,\"strand\":\"%c\"", &nRead, &nStart,
                        &strand) != 3)
            continue;
        shown.emplace("r" + std::to_string(nRead + 1), nStart, strand == 'r');
    }
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(shown, records);
}

TEST(Runner, CompletedRunNamesNoStop)
{
    const CliResult r = RunCli({"--json", "--seed", "5", "--coverage", "1"});
    ASSERT_EQ(r.nStatus, 0) << r.err;
    EXPECT_EQ(Field(r.out, "stopped"), "null");
}

// Reads with errors at 0.45 are hardly ever placed: the run says so early.
TEST(Runner, WarnsWhenTheFirstReadsAreHardlyEverPlaced)
{
    const CliResult r =
        RunCli({"--json", "--seed", "5", "--errors", "yes", "--error-rate", "0.45", "--max-reads", "12000"});
    EXPECT_EQ(r.nStatus, 4) << r.err;
    EXPECT_NE(r.err.find("warning: only 0.00% of the first"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    const CliResult normal = RunCli({"--json", "--seed", "5", "--coverage", "30", "--read-size", "100"});
    EXPECT_EQ(normal.nStatus, 0) << normal.err;
    EXPECT_GT(std::stol(Field(normal.out, "reads_read")), 10000);
    EXPECT_TRUE(normal.err.empty()) << normal.err;
}

TEST(Runner, RunsWithoutASeedDifferAndThePrintedSeedRepeatsOne)
{
    const std::vector<std::string> args{"--json", "--errors", "yes", "--coverage", "2"};
    const CliResult first = RunCli(args), second = RunCli(args);
    ASSERT_EQ(first.nStatus, 0) << first.err;
    ASSERT_EQ(second.nStatus, 0) << second.err;
    EXPECT_NE(Field(first.out, "seed"), Field(second.out, "seed"));
    std::vector<std::string> again = args;
    again.insert(again.end(), {"--seed", Field(first.out, "seed")});
    EXPECT_EQ(WithoutSeconds(RunCli(again).out), WithoutSeconds(first.out));
}

struct OutputFailureCase
{
    const char* pName;
    Output output;
    const char* pMessagePart;

    friend void PrintTo(const OutputFailureCase& c, std::ostream* os) { *os << c.pName; }
};

class FailedOutput : public testing::TestWithParam<OutputFailureCase>
{
};

// A report that cannot be written is a failure, and the consensus file is
// written before it, so that a reader that went away costs nothing else; that
// reader's going away ends the runner quietly.
TEST_P(FailedOutput, IsReportedAfterTheConsensusIsWritten)
{
    const fs::path path = fs::temp_directory_path() / ("out-consensus-" + std::to_string(getpid()) + ".fa");
    const CliResult r = RunCli(CliRun{{"--seed", "3", "--coverage", "1", "--consensus", path.string()}, {},
                                      GetParam().output});
    const std::string fasta = Slurp(path);
    fs::remove(path);
    if (GetParam().output == Output::BrokenPipe) {
        // A reader that went away ends the runner quietly, as it ends cat.
        EXPECT_EQ(r.nStatus, 128 + SIGPIPE) << r.err;
        EXPECT_EQ(r.err, "");
    } else {
        EXPECT_EQ(r.nStatus, 1) << r.err;
        EXPECT_NE(r.err.find(GetParam().pMessagePart), std::string::npos) << r.err;
    }
    std::string bases;
    CBaseFilter().Append(fasta.data(), fasta.size(), bases);
    EXPECT_EQ(bases.size(), 48502u);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, FailedOutput,
    testing::Values(OutputFailureCase{"FullDisk", Output::Full, "cannot write to standard output: No space left"},
                    OutputFailureCase{"ClosedDescriptor", Output::Closed, "cannot write to standard output"},
                    OutputFailureCase{"ReaderGone", Output::BrokenPipe, ""}),
    [](const testing::TestParamInfo<OutputFailureCase>& info) { return info.param.pName; });

// Placements piped to a reader that went away (`| head -1`): quiet, as cat.
TEST(Runner, PlacementsToAClosedPipeEndQuietly)
{
    const CliResult r =
        RunCli(CliRun{{"--seed", "3", "--coverage", "1", "--json", "--placements", "-"}, {}, Output::BrokenPipe});
    EXPECT_EQ(r.nStatus, 128 + SIGPIPE);
    EXPECT_EQ(r.err.find("sequencer-cli:"), std::string::npos) << r.err;
}

TEST(Runner, HelpToAFullDiskFails)
{
    const CliResult r = RunCli(CliRun{{"--help"}, {}, Output::Full});
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.err.find("cannot write to standard output"), std::string::npos) << r.err;
}

TEST(Runner, NumbersMayHaveBlanksOnEitherSide)
{
    const CliResult r = RunCli({"--json", "--seed", " 4 ", "--error-rate", "0.3 ", "--coverage", "\t1000", "--key-size",
                                "10 ", "--max-reads", "50 ", "--read-size", "499 "});
    EXPECT_EQ(r.nStatus, 4) << r.err;
    EXPECT_EQ(Field(r.out, "seed"), "4");
    EXPECT_EQ(Field(r.out, "error_rate"), "0.3");
    EXPECT_EQ(Field(r.out, "target_coverage"), "1000");
    EXPECT_EQ(Field(r.out, "read_size"), "499");
}

// The window's table of box texts, given as the options' values: the runner
// takes the same texts and refuses the others in the window's words.
TEST(Runner, TakesAndRefusesParameterTextsAsTheWindowDoes)
{
    const std::pair<const char*, const char*> kOptionOf[] = {{"IDC_ERROR_RATE", "--error-rate"},
                                                             {"IDC_KEY_SIZE", "--key-size"},
                                                             {"IDC_TARGET_COVERAGE", "--coverage"},
                                                             {"IDC_READ_SIZE", "--read-size"}};
    for (const NumberTextCase& c : LoadNumberTexts()) {
        SCOPED_TRACE(c.control + " '" + c.text + "'");
        const auto* pOption = std::find_if(std::begin(kOptionOf), std::end(kOptionOf),
                                           [&](const auto& row) { return c.control == row.first; });
        ASSERT_NE(pOption, std::end(kOptionOf));
        const CliResult r = RunCli({std::string(pOption->second) + "=" + c.text, "--seed", "1", "--max-reads", "1"});
        if (c.refusal.empty()) {
            EXPECT_EQ(r.nStatus, 4) << r.err;
            continue;
        }
        EXPECT_TRUE(r.nStatus == 1 || r.nStatus == 2) << r.nStatus;
        EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
    }
}

TEST(Runner, GenomeShorterThanAReadIsSaidSo)
{
    const fs::path path = fs::temp_directory_path() / ("short-" + std::to_string(getpid()) + ".fa");
    std::ofstream(path) << ">tiny\nACGTACGTA\n";
    const CliResult r = RunCli({path.string()});
    fs::remove(path);
    EXPECT_EQ(r.nStatus, 1);
    EXPECT_NE(r.err.find("the genome (9 bases) is shorter than one read (500)"), std::string::npos) << r.err;
}

// A file name with a line end or an escape in it leaves the report and the
// consensus header one line each.
TEST(Runner, ControlCharactersInTheFileNameStayOutOfTheOutput)
{
    const fs::path dir = fs::temp_directory_path() / ("odd-name-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path genome = dir / "two\nlines\x1b.fa";
    fs::copy_file(SamplePath(), genome);
    const fs::path consensus = dir / "c.fa";
    const CliResult r = RunCli({genome.string(), "--seed", "3", "--coverage", "1", "--consensus", consensus.string()});
    const std::string fasta = Slurp(consensus);
    fs::remove_all(dir);
    ASSERT_EQ(r.nStatus, 0) << r.err;
    const std::string header = fasta.substr(0, fasta.find('\n'));
    EXPECT_NE(header.find(" consensus of two_lines_.fa, seed 3,"), std::string::npos) << header;
    EXPECT_EQ(fasta.find_first_not_of("ACGT\n", header.size()), std::string::npos)
        << "only bases follow the one header line";
    EXPECT_NE(r.out.find("Genome:        two_lines_.fa (48502 bases)\n"), std::string::npos) << r.out;
}

// An allocation that fails during a run is a one-line refusal, never an
// abort: 64 search threads with key size 1 on the 4.9 Mb genome would need
// gigabytes of per-read buffers under a 600 MB address-space cap.
TEST(Runner, AllocationFailureDuringTheRunIsReportedNotAnAbort)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve more address space than the cap allows";
#else
    const CliResult r = RunCli(CliRun{{std::string(SEQ_DATA_DIR) + "/ecoli_NC_008253.fa.gz", "--key-size", "1",
                                       "--threads", "64", "--max-reads", "5", "--seed", "1"},
                                      {},
                                      Output::File,
                                      600000});
    if (r.nStatus == 4)
        GTEST_SKIP() << "the run fitted under the cap";
    EXPECT_EQ(r.nStatus, 1) << r.err;
    EXPECT_NE(r.err.find("sequencer-cli: not enough memory"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
#endif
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
        fs::create_directories(m_dir / "folder.bam.bai");
        fs::create_directories(m_dir / "folder" / "long.bam.csi");
        fs::copy_file(SamplePath(), Genome());
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Genome() const { return (m_dir / "genome.fa").string(); }
    std::string In(const char* pName) const { return (m_dir / pName).string(); }

    fs::path m_dir;
};

const std::string kLongestBamNameText = std::string(251, 'x') + ".bam";
const char* const kLongestBamName = kLongestBamNameText.c_str();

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
    if (const size_t nGenome = message.find("GENOME"); nGenome != std::string::npos)
        message.replace(nGenome, 6, Genome());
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
                       "cannot write 'PATH': Permission denied"},
        OutputPathCase{"ReadsOverGenomeByAnotherName", "--reads", "./folder/../genome.fa",
                       "option --reads names the genome file 'PATH'; it would be overwritten"},
        OutputPathCase{"PlacementsInAMissingFolder", "--placements", "none/p.bam",
                       "cannot write 'PATH': No such file or directory"},
        OutputPathCase{"PlacementsIndexInTheWay", "--placements", "folder.bam",
                       "cannot write 'PATH.bai': Is a directory"},
        // The index of a genome with a record past a BAI's reach: not known
        // before the genome is read, so its place is checked too.
        OutputPathCase{"PlacementsCsiIndexInTheWay", "--placements", "folder/long.bam",
                       "cannot write 'PATH.csi': Is a directory"},
        // The indexes samtools and htslib keep beside the genome.
        OutputPathCase{"PlacementsOverTheGenomesFastaIndex", "--placements", "genome.fa.fai",
                       "option --placements names 'PATH', the index tools keep beside 'GENOME'; it would be "
                       "overwritten"},
        OutputPathCase{"DepthOverTheGenomesBlockIndex", "--depth", "genome.fa.gzi",
                       "option --depth names 'PATH', the index tools keep beside 'GENOME'; it would be overwritten"},
        // 251 + 4 bytes: the longest name a file may have, so its index's is too long.
        OutputPathCase{"PlacementsIndexNameTooLong", "--placements", kLongestBamName,
                       "cannot write 'PATH.bai': File name too long"}),
    [](const testing::TestParamInfo<OutputPathCase>& info) { return info.param.pName; });

TEST(Runner, StandardOutputTakesOneOutput)
{
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--depth", "-", "--histogram", "-"}, {"--reads", "-", "--placements", "-"}}) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.nStatus, 2);
        EXPECT_NE(r.err.find("standard output takes one output at most"), std::string::npos) << r.err;
    }
}

// An output named as the index of another output or of a file that is
// there would leave a tool reading it as that file's index; one named as the
// index of no file is a file like any other.
TEST_F(RunnerOutputs, AnIndexOfAnotherFileIsRefused)
{
    std::ofstream(In("old.bam")) << "not really a BAM";
    const std::vector<std::vector<std::string>> cases{
        {"--summary", "old.bam.bai"},
        {"--histogram", "old.bai"},
        {"--depth", "old.bam.csi"},
        {"--placements", "p.sam", "--depth", "p.sam.csi"},
        {"--reads", "r.fq.gz", "--summary", "r.fq.gz.gzi"},
    };
    for (const std::vector<std::string>& options : cases) {
        SCOPED_TRACE(options.back());
        CliRun run;
        run.args = {Genome(), "--seed", "3"};
        run.args.insert(run.args.end(), options.begin(), options.end());
        run.workDir = m_dir.string();
        const CliResult r = RunCli(run);
        EXPECT_EQ(r.nStatus, 1);
        EXPECT_NE(r.err.find("names '" + options.back() + "', the index tools keep beside"), std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(In(options.back().c_str())));
    }
    CliRun alone;
    alone.args = {Genome(), "--seed", "3", "--coverage", "1", "--summary", "nothing.bam.bai"};
    alone.workDir = m_dir.string();
    EXPECT_EQ(RunCli(alone).nStatus, 0);
    EXPECT_TRUE(fs::exists(In("nothing.bam.bai")));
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
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 7) << "no temporary file left";
}

// The reads assembled: the contigs and the graph name the same contigs, and
// the summary gains the assembly's figures only when it was asked for.
TEST_F(RunnerOutputs, WritesTheAssemblyOfTheReads)
{
    const CliResult r = RunCli({Genome(), "--seed", "3", "--coverage", "20", "--json", "--contigs", In("c.fa"),
                                "--assembly-graph", In("g.gfa"), "--summary", In("s.json")});
    ASSERT_EQ(r.nStatus, 0) << r.err;
    EXPECT_EQ(Slurp(In("s.json")), r.out);
    const std::string contigs = Slurp(In("c.fa"));
    const std::string graph = Slurp(In("g.gfa"));
    EXPECT_EQ(contigs.rfind(">contig1 length=", 0), 0u) << contigs.substr(0, 80);
    EXPECT_EQ(graph.rfind("H\tVN:Z:1.0\nS\tcontig1\t", 0), 0u) << graph.substr(0, 80);
    const auto count = [](const std::string& text, const std::string& opening) {
        long n = 0;
        for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1))
            n += at == 0 || text[at - 1] == '\n';
        return n;
    };
    EXPECT_EQ(count(contigs, ">contig"), count(graph, "S\tcontig"));
    EXPECT_EQ(JsonField(r.out, "misassemblies"), "0");
    EXPECT_GE(std::stoi(JsonField(r.out, "contigs")), 1);
    EXPECT_GT(std::stod(JsonField(r.out, "genome_fraction")), 95.0);
    const CliResult plain = RunCli({Genome(), "--seed", "3", "--coverage", "20", "--json"});
    EXPECT_EQ(plain.out.find("\"assembly\""), std::string::npos);
    const CliResult text = RunCli({Genome(), "--seed", "3", "--coverage", "20", "--contigs", In("t.fa")});
    EXPECT_NE(text.out.find("\nAssembly:      " + JsonField(r.out, "contigs") + " contigs of 500 bases or more ("),
              std::string::npos)
        << text.out;
}

TEST_F(RunnerOutputs, DashSendsOneFileToStandardOutputAndTheReportToStderr)
{
    const CliResult r = RunCli({Genome(), "--seed", "3", "--depth", "-"});
    ASSERT_EQ(r.nStatus, 0) << r.err;
    EXPECT_EQ(r.out.rfind("track type=bedGraph name=\"depth\"", 0), 0u) << r.out.substr(0, 80);
    EXPECT_NE(r.err.find("The Genome Was Solved"), std::string::npos) << r.err;
}

// --json with an output on standard output: the object goes to stderr.
TEST_F(RunnerOutputs, JsonReportGoesToStderrBesideAnOutputOnStandardOutput)
{
    const CliResult r = RunCli({Genome(), "--seed", "3", "--coverage", "1", "--json", "--placements", "-"});
    ASSERT_EQ(r.nStatus, 0) << r.err;
    EXPECT_EQ(r.out.rfind("@HD\t", 0), 0u) << r.out.substr(0, 80);
    EXPECT_EQ(Field(r.err, "completed"), "true") << r.err;
}

// An interrupt while the files are written after the run gives up the file
// being written: no file, no temporary, status 3 and a line saying so.
TEST_F(RunnerOutputs, InterruptWhileWritingLeavesNoFile)
{
    const CliResult r =
        RunCli({Genome(), "--seed", "3", "--coverage", "1000", "--reads", In("r.fq")},
               [this](pid_t pid) {
                   // The reads' temporary file appears once the run has ended.
                   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                   for (;;) {
                       for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
                           if (entry.path().filename().string().rfind(".r.fq.", 0) == 0) {
                               kill(pid, SIGINT);
                               return;
                           }
                       if (std::chrono::steady_clock::now() > deadline)
                           return;
                       std::this_thread::sleep_for(std::chrono::milliseconds(5));
                   }
               });
    EXPECT_EQ(r.nStatus, 3) << r.err;
    EXPECT_EQ(r.err, "sequencer-cli: interrupted while writing the files: cannot write '" + In("r.fq") +
                         "': Interrupted system call; it and the files after it were not written\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 3) << "the genome and the test's two folders only";
}

// Ctrl-C: the depths, histogram and summary of what was counted are written,
// the consensus is not (an existing one stays), and stderr says so.
TEST_F(RunnerOutputs, InterruptedRunWritesNoConsensus)
{
    std::ofstream(In("c.fa")) << ">old\nACGT\n";
    // Once the handler is in place and the run has begun (its watch thread
    // beside the one search thread), interrupt.
    const CliResult r = RunCli({Genome(), "--seed", "5", "--coverage", "1000000", "--threads", "1", "--depth",
                                In("d.bedgraph"), "--histogram", In("h.tsv"), "--summary", In("s.json"),
                                "--consensus", In("c.fa")},
                               [](pid_t pid) {
                                   WaitForInterruptHandler(pid) && WaitForThreads(pid, 2);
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

// Two outputs naming one file by different names are refused before the
// run, a BAM's index counted as an output of its own, whether the file exists
// or not. The runner starts in the test's folder, so names may be relative.
TEST_F(RunnerOutputs, TwoNamesOfOneFileAreRefused)
{
    struct Case
    {
        const char* pFirst;
        std::string first;
        const char* pSecond;
        std::string second;
    };
    std::ofstream(In("old.fq")) << "@r1\nA\n+\nI\n";
    const std::vector<Case> cases{
        {"--depth", "x.json", "--summary", "x.json"},
        {"--depth", "./x.json", "--summary", "x.json"},
        {"--reads", "x.fq", "--depth", "folder/../x.fq"},
        {"--reads", "same.bam", "--placements", "./same.bam"},
        {"--reads", "./e.bam.bai", "--placements", "e.bam"},
        {"--reads", "./e.bam.csi", "--placements", "e.bam"},
        {"--reads", "a.fq", "--depth", "./a.fq"},
        {"--reads", "a.fq", "--depth", In("a.fq")},
        {"--placements", In("p.bam"), "--summary", "p.bam.bai"},
        {"--placements", "p.bam", "--summary", "folder/../p.bam.bai"},
        {"--placements", "p.bam", "--summary", "p.bam.csi"},
        {"--reads", "old.fq", "--depth", "./folder/../old.fq"},
        {"--reads", "old.fq", "--depth", In("old.fq")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + " " + c.second);
        CliRun run;
        run.args = {Genome(), "--seed", "3", c.pFirst, c.first, c.pSecond, c.second};
        run.workDir = m_dir.string();
        const CliResult r = RunCli(run);
        EXPECT_EQ(r.nStatus, 1);
        EXPECT_NE(r.err.find("two outputs name the same file"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 4) << "nothing written";
    }
}

// The reads as gzip FASTQ and the placements as BAM with its index: one
// read a name, as many as the report's reads_read, in a run stopped at the
// read limit too.
TEST_F(RunnerOutputs, WritesReadsAndPlacements)
{
    for (const bool bLimited : {false, true}) {
        SCOPED_TRACE(bLimited ? "read limit" : "completed");
        const CliResult r = RunCli({Genome(), "--seed", "3", "--json", "--coverage", bLimited ? "1000000" : "5",
                                    "--max-reads", bLimited ? "300" : "100000", "--reads", In("r.fq.gz"),
                                    "--placements", In("p.bam")});
        EXPECT_EQ(r.nStatus, bLimited ? 4 : 0) << r.err;
        if (bLimited) {
            EXPECT_EQ(Field(r.out, "reads_read"), "300");
        }
        gzFile f = gzopen(In("r.fq.gz").c_str(), "rb");
        ASSERT_TRUE(f);
        std::string text;
        char buffer[1 << 16];
        for (int n; (n = gzread(f, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<size_t>(n));
        gzclose(f);
        EXPECT_EQ(std::to_string(std::count(text.begin(), text.end(), '\n') / 4), Field(r.out, "reads_read"));
        EXPECT_EQ(text.rfind("@r1 record=gi|9626243|ref|NC_001416.1| start=", 0), 0u) << text.substr(0, 80);
        // A BAM is BGZF: gzip blocks whose text opens with "BAM\1".
        gzFile bam = gzopen(In("p.bam").c_str(), "rb");
        ASSERT_TRUE(bam);
        char magic[4] = {};
        EXPECT_EQ(gzread(bam, magic, 4), 4);
        gzclose(bam);
        EXPECT_EQ(std::string(magic, 4), std::string("BAM\1", 4));
        EXPECT_GT(fs::file_size(In("p.bam.bai")), 0u);
    }
}
