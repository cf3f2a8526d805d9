// sequencer-cli: one sequencing run of the engine without a window.
#include "Options.h"
#include "Outputs.h"
#include "Report.h"
#include "Sequencer.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>
#include <tuple>

namespace {

enum ExitStatus
{
    kExitCompleted = 0,
    kExitBadInput = 1,
    kExitUsage = 2,
    kExitInterrupted = 3,
};

constexpr const char* kSampleGenome = "lambda_virus.fa";

// Cleared by Ctrl-C: the run stops before its next read, as ABORT does.
std::atomic<bool> g_bRunning{true};

extern "C" void OnInterrupt(int)
{
    g_bRunning.store(false);
}

// The bundled sample genome: in the source tree's data/ folder, or in a data/
// folder beside or above the executable when the tree has moved.
std::string FindSampleGenome(const char* pArgv0)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> candidates{fs::path(SEQ_DATA_DIR) / kSampleGenome};
    fs::path exeDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec)
        exeDir = fs::absolute(pArgv0, ec).parent_path();
    for (fs::path dir = exeDir; !dir.empty(); dir = dir.parent_path()) {
        candidates.push_back(dir / "data" / kSampleGenome);
        if (dir == dir.root_path() || candidates.size() > 6)
            break;
    }
    for (const fs::path& p : candidates)
        if (fs::is_regular_file(p, ec))
            return p.string();
    return {};
}

// Rewrites one line on the terminal about four times a second until stopped.
class CProgressLine
{
public:
    CProgressLine(const CSequencer& sequencer, std::chrono::steady_clock::time_point start)
        : m_sequencer(sequencer), m_start(start), m_thread([this] { Loop(); })
    {
    }
    ~CProgressLine() { Stop(); }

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
        std::unique_lock lock(m_mutex);
        do
            Print(false);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(250), [this] { return m_bStop; }));
        Print(true);
    }

    void Print(bool bLast)
    {
        const double dElapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        std::fprintf(stderr, "\rcoverage %.2f X  reads %lld  mapped %lld  elapsed %.1f s\033[K%s",
                     m_sequencer.Coverage(), static_cast<long long>(m_sequencer.ReadsRead()),
                     static_cast<long long>(m_sequencer.ReadsMapped()), dElapsed, bLast ? "\n" : "");
        std::fflush(stderr);
    }

    const CSequencer& m_sequencer;
    std::chrono::steady_clock::time_point m_start;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    std::thread m_thread;
};

}  // namespace

int main(int argc, char** argv)
{
    // Ctrl-C from the start: one during loading stops the run before its first read.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    RunnerOptions options;
    std::string error;
    if (!ParseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "sequencer-cli: " << error << "\n" << RunnerUsage();
        return kExitUsage;
    }
    if (options.bHelp) {
        std::cout << RunnerUsage();
        return kExitCompleted;
    }
    if (options.params.path.empty()) {
        options.params.path = FindSampleGenome(argv[0]);
        if (options.params.path.empty()) {
            std::cerr << "sequencer-cli: the bundled sample genome data/" << kSampleGenome
                      << " was not found; give a genome file\n";
            return kExitBadInput;
        }
    }

    // A bad output path is found now, not after a long run.
    std::vector<RunnerOutput> outputs;
    for (const auto& [kind, pOption, path] :
         {std::tuple{ResultFile::Depths, "--depth", &options.depthPath},
          std::tuple{ResultFile::Histogram, "--histogram", &options.histogramPath},
          std::tuple{ResultFile::Summary, "--summary", &options.summaryPath},
          std::tuple{ResultFile::Consensus, "--consensus", &options.consensusPath}})
        if (!path->empty())
            outputs.push_back({kind, pOption, *path});
    if (!CheckRunnerOutputs(outputs, options.params.path, error)) {
        std::cerr << "sequencer-cli: " << error << "\n";
        return kExitBadInput;
    }

    std::unique_ptr<CSequencer> pSequencer = CSequencer::Create(options.params, error);
    if (!pSequencer) {
        std::cerr << "sequencer-cli: " << error << "\n";
        return kExitBadInput;
    }

    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<CProgressLine> pProgress;
    if (isatty(STDERR_FILENO))
        pProgress = std::make_unique<CProgressLine>(*pSequencer, start);
    const RunResult result = pSequencer->Run(g_bRunning, [&] {
        if (pProgress)
            pProgress->Stop();
    });
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const RunSummary summary{pSequencer.get(), result == RunResult::Completed, dSeconds,
                             DescribeGenomeFile(options.params.path)};
    const bool bWritten = WriteRunnerOutputs(outputs, summary, error);
    if (!bWritten)
        std::cerr << "sequencer-cli: " << error << "\n";
    // With an output on standard output ('-') the report goes to stderr.
    const bool bStdoutTaken = std::any_of(outputs.begin(), outputs.end(), [](const RunnerOutput& o) { return o.path == "-"; });
    std::ostream& report = bStdoutTaken ? std::cerr : std::cout;
    if (options.bJson)
        report << SummaryJson(summary) << "\n";
    else
        WriteTextReport(report, summary, summary.genome.fileName);
    report.flush();

    if (!bWritten)
        return kExitBadInput;
    if (!summary.bCompleted)
        return kExitInterrupted;
    return kExitCompleted;
}
