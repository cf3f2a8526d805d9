// Every writer of a run's files in one table, each made to fail in every way
// that fails for root too (the tests run as root in CI, where a folder
// without write permission is no obstacle): the write says which file and
// why, and leaves no file, no index and no temporary file behind. This
// executable links both the report's writers and the runs table's.
#include "AssemblyFiles.h"
#include "PlacementFile.h"
#include "ReadFileTestSupport.h"
#include "ReadFiles.h"
#include "RunReport.h"
#include "RunsTable.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The phage run once to the end, shared by every case.
struct SampleRun
{
    std::unique_ptr<CSequencer> pSequencer;
    RunSummary run;
    std::vector<RunRow> rows;
    std::unique_ptr<RunAssembly> pAssembly;  // where run.pAssembly points
};

const SampleRun& Sample()
{
    static const SampleRun sample = [] {
        SampleRun s;
        SequencerParams params;
        params.path = std::string(SEQ_DATA_DIR) + "/lambda_virus.fa";
        params.seed = 4;
        params.nThreads = 1;
        std::string error;
        s.pSequencer = CSequencer::Create(params, error);
        if (!s.pSequencer) {
            ADD_FAILURE() << error;
            return s;
        }
        const std::atomic<bool> bRunning{true};
        const bool bCompleted = s.pSequencer->Run(bRunning) == RunResult::Completed;
        s.run = RunSummary{s.pSequencer.get(), bCompleted, 0.5,
                           DescribeLoadedGenome(params.path, s.pSequencer->GenomeRecords())};
        s.rows = {MakeRunRow(s.run, "2026-12-17T07:03:41Z")};
        s.pAssembly = std::make_unique<RunAssembly>();
        if (!AssembleRunAndJudge(*s.pSequencer, 1, nullptr, *s.pAssembly))
            ADD_FAILURE() << "the sample run's reads were not assembled";
        s.run.pAssembly = s.pAssembly.get();
        return s;
    }();
    return sample;
}

using Writer = bool (*)(const std::string& path, std::string& error);

struct WriterCase
{
    const char* pName;
    const char* pFileName;
    Writer write;
    bool bIndexed = false;  // a BAM: its index beside it
    bool bHtslib = false;   // htslib writes it: its step named before the system's reason
};

const WriterCase kWriters[] = {
    {"Consensus", "c.fa",
     [](const std::string& p, std::string& e) { return SaveResult(ResultFile::Consensus, p, Sample().run, e); }},
    {"DepthsBedGraph", "d.bedgraph",
     [](const std::string& p, std::string& e) { return SaveResult(ResultFile::Depths, p, Sample().run, e); }},
    {"HistogramTsv", "h.tsv",
     [](const std::string& p, std::string& e) { return SaveResult(ResultFile::Histogram, p, Sample().run, e); }},
    {"SummaryJson", "s.json",
     [](const std::string& p, std::string& e) { return SaveResult(ResultFile::Summary, p, Sample().run, e); }},
    {"ReadsFastq", "r.fq", [](const std::string& p, std::string& e) { return SaveReadsFastq(p, Sample().run, e); }},
    {"ReadsFastqGzip", "r.fq.gz",
     [](const std::string& p, std::string& e) { return SaveReadsFastq(p, Sample().run, e); }},
    {"PlacementsSam", "p.sam",
     [](const std::string& p, std::string& e) { return SavePlacements(p, Sample().run, "cl", e); }, false, true},
    {"PlacementsBam", "p.bam",
     [](const std::string& p, std::string& e) { return SavePlacements(p, Sample().run, "cl", e); }, true, true},
    {"Contigs", "contigs.fa", [](const std::string& p, std::string& e) { return SaveContigs(p, Sample().run, e); }},
    {"AssemblyGraph", "graph.gfa",
     [](const std::string& p, std::string& e) { return SaveAssemblyGraph(p, Sample().run, e); }},
    {"RunsFile", "runs.jsonl", [](const std::string& p, std::string& e) { return WriteRunsFile(p, Sample().rows, e); }},
    {"RunsTsv", "runs.tsv", [](const std::string& p, std::string& e) { return SaveRunsTsv(p, Sample().rows, e); }},
};

// Where a write goes, and what the folder held before it.
struct Place
{
    std::string path;
    std::string target;  // the file the message names
    std::set<std::string> before = {};
};

struct FailureCase
{
    const char* pName;
    // Readies the test's folder and says where \p fileName is written.
    Place (*ready)(const fs::path& dir, const std::string& fileName);
    const char* pReason;
    bool bMidWrite = false;     // fails part way, under a file size limit
    bool bIndexOnly = false;    // only a writer with an index fails
};

// The longest name a file may have here, ending as \p fileName does.
std::string LongestName(const std::string& fileName)
{
    return std::string(255 - fileName.size(), 'n') + fileName;
}

const FailureCase kFailures[] = {
    // The file size limit stands in for a full disk: the temporary files
    // are made and partly written before the write fails.
    {"FileSizeLimit", [](const fs::path& d, const std::string& f) { return Place{(d / f).string(), (d / f).string()}; },
     "File too large", true},
    {"ParentIsAFile",
     [](const fs::path& d, const std::string& f) {
         std::ofstream(d / "plain") << "text\n";
         return Place{(d / "plain" / f).string(), (d / "plain" / f).string(), {"plain"}};
     },
     "Not a directory"},
    {"MissingFolder",
     [](const fs::path& d, const std::string& f) { return Place{(d / "none" / f).string(), (d / "none" / f).string()}; },
     "No such file or directory"},
    {"FolderInItsPlace",
     [](const fs::path& d, const std::string& f) {
         fs::create_directories(d / f / "inside");
         return Place{(d / f).string(), (d / f).string(), {f, f + "/inside"}};
     },
     "Is a directory"},
    {"NameTooLong",
     [](const fs::path& d, const std::string& f) {
         const std::string path = (d / (std::string(256, 'n') + f)).string();
         return Place{path, path};
     },
     "File name too long"},
    // The BAM's name fits, its index's does not: the BAM is not left alone.
    {"IndexNameTooLong",
     [](const fs::path& d, const std::string& f) {
         const std::string path = (d / LongestName(f)).string();
         return Place{path, path + ".bai"};
     },
     "File name too long", false, true},
    {"FolderInTheIndexsPlace",
     [](const fs::path& d, const std::string& f) {
         fs::create_directories(d / (f + ".bai"));
         return Place{(d / f).string(), (d / (f + ".bai")).string(), {f + ".bai"}};
     },
     "Is a directory", false, true},
};

struct FailedWriteCase
{
    const WriterCase* pWriter;
    const FailureCase* pFailure;

    friend void PrintTo(const FailedWriteCase& c, std::ostream* os)
    {
        *os << c.pWriter->pName << "_" << c.pFailure->pName;
    }
};

std::vector<FailedWriteCase> EveryWriterEveryFailure()
{
    std::vector<FailedWriteCase> cases;
    for (const WriterCase& writer : kWriters)
        for (const FailureCase& failure : kFailures)
            if (writer.bIndexed || !failure.bIndexOnly)
                cases.push_back({&writer, &failure});
    return cases;
}

class FailedWrite : public TempFolderTest, public testing::WithParamInterface<FailedWriteCase>
{
protected:
    // Everything in the test's folder, folders' contents included.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_dir))
            names.insert(entry.path().lexically_relative(m_dir).generic_string());
        return names;
    }
};

// The message for \p target: "cannot write 'TARGET': REASON", htslib's step
// named before the system's reason when htslib found it.
bool SaysWhy(const std::string& error, const std::string& target, const FailureCase& failure, bool bHtslib)
{
    const std::string opening = "cannot write '" + target + "': ";
    if (!bHtslib || !failure.bMidWrite)
        return error == opening + failure.pReason;
    const std::string ending = std::string(": ") + failure.pReason;
    return error.rfind(opening + "htslib cannot ", 0) == 0 && error.size() > ending.size() &&
           error.compare(error.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

TEST_P(FailedWrite, SaysWhyAndLeavesNothing)
{
    const WriterCase& writer = *GetParam().pWriter;
    const FailureCase& failure = *GetParam().pFailure;
    ASSERT_TRUE(Sample().run.pSequencer);
    const Place place = failure.ready(m_dir, writer.pFileName);
    ASSERT_EQ(Entries(), place.before);
    const auto failsSayingWhy = [&] {
        std::string error;
        const bool bWritten = writer.write(place.path, error);
        const bool bSaid = SaysWhy(error, place.target, failure, writer.bHtslib);
        if (!bSaid)
            std::fprintf(stderr, "message: %s\n", error.c_str());
        return !bWritten && bSaid;
    };
    if (failure.bMidWrite)
        EXPECT_TRUE(PassesUnderFileSizeLimit(16, failsSayingWhy));
    else
        EXPECT_TRUE(failsSayingWhy());
    EXPECT_EQ(Entries(), place.before) << "no file, no index, no temporary file; what was there is kept";
}

INSTANTIATE_TEST_SUITE_P(Writers, FailedWrite, testing::ValuesIn(EveryWriterEveryFailure()),
                         [](const testing::TestParamInfo<FailedWriteCase>& info) {
                             return std::string(info.param.pWriter->pName) + "_" + info.param.pFailure->pName;
                         });
