// sequencer-cli: one sequencing run of the engine without a window.
#include "AssemblyFiles.h"
#include "DataDir.h"
#include "MemoryRules.h"
#include "Options.h"
#include "Outputs.h"
#include "ReadStory.h"
#include "Region.h"
#include "Report.h"
#include "RunProgress.h"
#include "Sequencer.h"
#include "Version.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <new>
#include <optional>
#include <random>
#include <thread>
#include <tuple>
#include <variant>

namespace {

enum ExitStatus
{
    kExitCompleted = 0,
    kExitBadInput = 1,  // also a failed write of the report or a file
    kExitUsage = 2,
    kExitInterrupted = 3,
    kExitReadLimit = 4,
};

constexpr const char* kSampleGenome = "lambda_virus.fa";

// Cleared by Ctrl-C, SIGTERM or SIGHUP: the run stops before its next read, as
// ABORT does. Also cleared at the read limit.
std::atomic<bool> g_bRunning{true};
// Set by Ctrl-C, SIGTERM or SIGHUP: a load stops before its next chunk of the file.
std::atomic<bool> g_bInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flags are set from a signal handler");

extern "C" void OnInterrupt(int)
{
    g_bInterrupted.store(true);
    g_bRunning.store(false);
}

void InstallSignalHandlers()
{
    struct sigaction action{};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A closed terminal (its hang-up) ends the run as Ctrl-C does.
    sigaction(SIGHUP, &action, nullptr);
    // A closed pipe makes a write fail with EPIPE, which is reported, instead
    // of ending the process before its files are written.
    std::signal(SIGPIPE, SIG_IGN);
}

// A seed that differs from run to run: the system's random device, mixed
// with the wall clock in case the device is deterministic or missing.
uint32_t FreshSeed()
{
    uint32_t nSeed = 0;
    try {
        nSeed = std::random_device()();
    } catch (const std::exception&) {
    }
    const auto nNanos = std::chrono::system_clock::now().time_since_epoch().count();
    return nSeed ^ static_cast<uint32_t>(nNanos) ^ static_cast<uint32_t>(static_cast<uint64_t>(nNanos) >> 32);
}

// Watches a run from its own thread: rewrites the progress line on a
// terminal about four times a second, and warns once when the first reads
// are hardly ever placed.
class CRunWatch
{
public:
    CRunWatch(const CSequencer& sequencer, bool bProgress)
        : m_sequencer(sequencer), m_bProgress(bProgress), m_thread([this] { Loop(); })
    {
    }
    ~CRunWatch() { Stop(); }

    // Ends the watch; the progress line gets its last figures and a line end.
    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_bStop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void Loop()
    {
        using namespace std::chrono;
        const auto tick = milliseconds(50);
        std::unique_lock lock(m_mutex);
        auto nextPrint = steady_clock::now();
        do {
            Check();
            if (m_bProgress && steady_clock::now() >= nextPrint) {
                Print(false);
                nextPrint += milliseconds(250);
            }
        } while (!m_wake.wait_for(lock, tick, [this] { return m_bStop; }));
        // A short run may end between two looks: one more for the warning,
        // unless the target was reached after all.
        if (m_sequencer.Coverage() < m_sequencer.TargetCoverage())
            Check();
        if (m_bProgress)
            Print(true);
    }

    void Check()
    {
        const int64_t nRead = m_sequencer.ReadsRead();
        if (!m_bWarned && nRead >= kEarlyReads) {
            // Judged once, on the first look past the early reads.
            m_bWarned = true;
            const int64_t nMapped = m_sequencer.ReadsMapped();
            const double dShare = static_cast<double>(nMapped) / static_cast<double>(nRead);
            if (MayNeverFinish(nRead, nMapped))
                std::fprintf(stderr,
                             "%ssequencer-cli: warning: only %.2f%% of the first %lld reads were placed; the run may "
                             "never reach its target (a lower error rate, or --max-reads, ends it)\n",
                             m_bProgress ? "\r\033[K" : "", 100.0 * dShare, static_cast<long long>(nRead));
        }
    }

    void Print(bool bLast)
    {
        const double dElapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        const int64_t nRead = m_sequencer.ReadsRead();
        const int64_t nMapped = m_sequencer.ReadsMapped();
        const double dShare = nRead ? 100.0 * static_cast<double>(nMapped) / static_cast<double>(nRead) : 0.0;
        std::fprintf(stderr, "\rcoverage %.2f X  reads %lld  mapped %lld (%.1f%%)  elapsed %.1f s\033[K%s",
                     m_sequencer.Coverage(), static_cast<long long>(nRead), static_cast<long long>(nMapped), dShare,
                     dElapsed, bLast ? "\n" : "");
        std::fflush(stderr);
    }

    const CSequencer& m_sequencer;
    const bool m_bProgress;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    bool m_bWarned = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    std::thread m_thread;
};

// The command line as a shell would take it back: each word that needs it
// in single quotes.
std::string CommandLine(int argc, char** argv)
{
    return ShellWords(std::vector<std::string>(argv, argv + argc));
}

// A reader of standard output that went away (`| head -1`) ends the runner
// quietly, as it ends cat: by the signal a closed pipe sends, held off until
// now so that the files were written first.
// A copy of standard output's descriptor from the start: a writer of '-'
// (htslib) closes descriptor 1 when it ends.
int g_nStdoutCopy = -1;

void EndQuietlyIfReaderGone()
{
    if (g_nStdoutCopy < 0)
        return;
    pollfd out{g_nStdoutCopy, 0, 0};
    if (poll(&out, 1, 0) == 1 && (out.revents & POLLERR)) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
}

int Fail(const std::string& message, int nStatus)
{
    EndQuietlyIfReaderGone();
    std::cerr << "sequencer-cli: " << message << "\n";
    return nStatus;
}

// Flushes \p out (standard output or error); false when anything written to
// it was lost (a full disk, a closed pipe or descriptor).
bool Flushed(std::ostream& out, std::string& error)
{
    errno = 0;
    out.flush();
    if (out)
        return true;
    error = std::string("cannot write to standard output: ") + (errno ? std::strerror(errno) : "write failed");
    return false;
}

// Prints the story of read nRead of the ended run; the exit status is the
// read limit's, since the run was stopped there.
int PrintReadStory(const CSequencer& sequencer, int64_t nRead, bool bWritten)
{
    ReadStory story;
    std::string error;
    if (!TellReadStory(sequencer, nRead, story, error))
        return Fail("the run completed after " + std::to_string(sequencer.ReadsRead()) + " reads, before read " +
                        std::to_string(nRead) + " was drawn",
                    kExitBadInput);
    std::cout << ReadStoryJson(story) << "\n";
    if (!Flushed(std::cout, error))
        return Fail(error, kExitBadInput);
    return bWritten ? kExitReadLimit : kExitBadInput;
}

int RunMain(int argc, char** argv)
{
    RunnerOptions options;
    std::string error;
    if (!ParseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "sequencer-cli: " << error << "\n" << RunnerUsage();
        return kExitUsage;
    }
    if (options.bHelp) {
        std::cout << RunnerUsage();
        return Flushed(std::cout, error) ? kExitCompleted : Fail(error, kExitBadInput);
    }
    if (options.bLimits) {
        std::cout << RunnerLimitsJson() << "\n";
        return Flushed(std::cout, error) ? kExitCompleted : Fail(error, kExitBadInput);
    }
    if (options.bVersion) {
        std::cout << VersionText("sequencer-cli");
        return Flushed(std::cout, error) ? kExitCompleted : Fail(error, kExitBadInput);
    }
    // What can be told without the genome, as the window tells it before its
    // file dialog.
    if (!CSequencer::CheckParameters(options.params, error))
        return Fail(error, kExitBadInput);
    if (options.params.path.empty()) {
        // The bundled sample, found relative to this executable.
        const std::filesystem::path dataDir = FindDataDir();
        std::error_code ec;
        if (!dataDir.empty() && std::filesystem::is_regular_file(dataDir / kSampleGenome, ec))
            options.params.path = (dataDir / kSampleGenome).string();
        if (options.params.path.empty())
            return Fail(std::string("the bundled sample genome data/") + kSampleGenome +
                            " was not found; give a genome file",
                        kExitBadInput);
    }
    if (!options.params.seed)
        options.params.seed = FreshSeed();
    if (!options.region.empty()) {
        // The range's form is checked now; whether it fits the genome, once it is read.
        if (!CheckRegionForm(options.region, error))
            return Fail(error, kExitUsage);
    }
    if (options.nExplainRead >= 0) {
        // The run ends with the read to be told.
        if (options.nMaxReads && options.nMaxReads <= options.nExplainRead)
            return Fail("--explain " + std::to_string(options.nExplainRead) + " needs more reads than --max-reads " +
                            std::to_string(options.nMaxReads) + " allows",
                        kExitUsage);
        options.nMaxReads = options.nExplainRead + 1;
    }

    // A bad output path is found now, not after a long run.
    using Kind = std::variant<ResultFile, ReadsFile>;
    std::vector<RunnerOutput> outputs;
    for (const auto& [kind, pOption, path] :
         {std::tuple{Kind(ResultFile::Depths), "--depth", &options.depthPath},
          std::tuple{Kind(ResultFile::Histogram), "--histogram", &options.histogramPath},
          std::tuple{Kind(ResultFile::Summary), "--summary", &options.summaryPath},
          std::tuple{Kind(ResultFile::Consensus), "--consensus", &options.consensusPath},
          std::tuple{Kind(ReadsFile::Fastq), "--reads", &options.readsPath},
          std::tuple{Kind(ReadsFile::Placements), "--placements", &options.placementsPath},
          std::tuple{Kind(ReadsFile::Contigs), "--contigs", &options.contigsPath},
          std::tuple{Kind(ReadsFile::AssemblyGraph), "--assembly-graph", &options.assemblyGraphPath}})
        if (!path->empty())
            outputs.push_back({kind, pOption, *path});
    if (!CheckRunnerOutputs(outputs, options.params.path, error))
        return Fail(error, kExitBadInput);

    options.params.pCancel = &g_bInterrupted;
    // A genome too large for the memory there is is refused at its load.
    options.params.dMemoryBytes = LoadMemoryBytes();
    std::unique_ptr<CSequencer> pSequencer = CSequencer::Create(options.params, error);
    if (!pSequencer)
        return g_bInterrupted ? Fail("interrupted while loading the genome", kExitInterrupted)
                              : Fail(error, kExitBadInput);

    // The region is read against the genome's records before the run, which
    // is not made for a region it cannot show.
    std::optional<CGenomePlaces> places;
    RegionPlace place;
    if (!options.region.empty()) {
        places.emplace(*pSequencer);
        if (!ParseRegionText(options.region, *places, place, error))
            return Fail(error, kExitBadInput);
    }

    const auto start = std::chrono::steady_clock::now();
    CRunWatch watch(*pSequencer, isatty(STDERR_FILENO) != 0);
    const RunResult result = pSequencer->Run(g_bRunning, [&] { watch.Stop(); }, options.nMaxReads);
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    RunSummary summary{pSequencer.get(), result == RunResult::Completed, dSeconds,
                       DescribeLoadedGenome(options.params.path, pSequencer->GenomeRecords())};
    if (!summary.bCompleted)
        summary.pStopped = result == RunResult::ReadLimit ? "read limit" : "interrupted";

    // Files first (standard output last among them): a report read through a
    // pipe that closes early must not cost a file. An interrupt from here on
    // gives up the file being written and the ones after it.
    g_bInterrupted.store(false);
    summary.pGiveUp = &g_bInterrupted;
    // The assembly's figures go into the summary, so it comes before every file.
    RunAssembly assembly;
    if (!options.contigsPath.empty() || !options.assemblyGraphPath.empty()) {
        if (!AssembleRunAndJudge(*pSequencer, pSequencer->Threads(), &g_bInterrupted, assembly))
            return Fail("interrupted while assembling the reads; no file was written", kExitInterrupted);
        summary.pAssembly = &assembly;
    }
    const bool bWritten = WriteRunnerOutputs(outputs, summary, CommandLine(argc, argv), error);
    if (!bWritten && g_bInterrupted)
        return Fail("interrupted while writing the files: " + error + "; it and the files after it were not written",
                    kExitInterrupted);
    if (!bWritten) {
        EndQuietlyIfReaderGone();
        std::cerr << "sequencer-cli: " << error << "\n";
    }
    const int nRunStatus = summary.bCompleted                ? kExitCompleted
                           : result == RunResult::ReadLimit ? kExitReadLimit
                                                            : kExitInterrupted;
    if (options.nExplainRead >= 0)
        return PrintReadStory(*pSequencer, options.nExplainRead, bWritten);
    if (!options.region.empty()) {
        std::cout << RegionJson(ViewRegion(*pSequencer, CRunPlacements(*pSequencer), *places, place), *places)
                  << "\n";
        if (!Flushed(std::cout, error))
            return Fail(error, kExitBadInput);
        return bWritten ? nRunStatus : kExitBadInput;
    }

    // With an output on standard output ('-') the report goes to stderr.
    const bool bStdoutTaken =
        std::any_of(outputs.begin(), outputs.end(), [](const RunnerOutput& o) { return o.path == "-"; });
    std::ostream& report = bStdoutTaken ? std::cerr : std::cout;
    if (options.bJson)
        report << SummaryJson(summary) << "\n";
    else
        WriteTextReport(report, summary, summary.genome.fileName);
    if (!Flushed(report, error))
        return Fail(error, kExitBadInput);
    if (!bWritten)
        return kExitBadInput;

    return nRunStatus;
}

}  // namespace

int main(int argc, char** argv)
{
    // Ctrl-C from the start: one during loading stops the load.
    InstallSignalHandlers();
    g_nStdoutCopy = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    try {
        return RunMain(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail("not enough memory for the run (fewer --threads or a larger --key-size need less)", kExitBadInput);
    } catch (const std::exception& e) {
        return Fail(std::string("the run failed: ") + e.what(), kExitBadInput);
    }
}
