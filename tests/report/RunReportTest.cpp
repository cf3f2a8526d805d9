#include "RunModel.h"
#include "RunReport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// SEQ_DATA_DIR must be defined by the build as a string literal. Wrapping it in std::string makes
// the + a concatenation, since two char pointers cannot be added.
std::string SamplePath()
{
    return std::string(SEQ_DATA_DIR) + "/lambda_virus.fa";
}

// The name expected in the bedGraph's first column and right after the '>' of the consensus. It
// holds no blank, so the >> in ReadBedGraph takes it as one field.
constexpr const char* kLambdaName = "gi|9626243|ref|NC_001416.1|";

// One line of a bedGraph as a genome browser reads it.
struct BedLine
{
    std::string chrom;
    // nEnd is exclusive, and positions count from 0: "0 48502 0" covers positions 0 to 48501 at
    // depth 0.
    long nStart = 0, nEnd = 0, nDepth = 0;
};

// Reads a bedGraph: the track line, then "chrom start end depth" lines; fails
// the test on anything else.
std::vector<BedLine> ReadBedGraph(const std::string& text, std::string& trackLine)
{
    std::istringstream in(text);
    std::getline(in, trackLine);
    std::vector<BedLine> lines;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        BedLine b;
        fields >> b.chrom >> b.nStart >> b.nEnd >> b.nDepth;
        // The stream is tested before peek because reading the last number already reaches the end
        // of the line, and a peek after that sets the fail bit. A fifth field or even a trailing
        // blank fails the check. The failure does not leave the function, so the line is still
        // added and the caller's checks go on.
        EXPECT_TRUE(fields && fields.peek() == EOF) << "not a bedGraph line: " << line;
        lines.push_back(b);
    }
    return lines;
}

// The sample genome, run once with a fixed seed to the end, or stopped before
// its first read.
class RunReport : public TempFolderTest
{
protected:
    // With bComplete false the running flag is down from the start, so the sequencer stops before
    // its first read. The sequencer goes out through the reference because the returned summary
    // points into it.
    static RunSummary Run(bool bComplete, std::unique_ptr<CSequencer>& pSequencer)
    {
        SequencerParams params;
        params.path = SamplePath();
        // The expected track lines, consensus header and JSON below spell this seed out, so they
        // change with it.
        params.seed = 7;
        params.nThreads = 1;
        std::string error;
        pSequencer = CSequencer::Create(params, error);
        // The failure is recorded without leaving the function. The null check below then makes
        // bCompleted false, and the summary carries a null sequencer.
        if (!pSequencer)
            ADD_FAILURE() << error;
        const std::atomic<bool> bRunning{bComplete};
        const bool bCompleted = pSequencer && pSequencer->Run(bRunning) == RunResult::Completed;
        // The 1.5 seconds are made up, not measured, so that the summary test can expect the exact
        // text "seconds":1.5.
        return RunSummary{pSequencer.get(), bCompleted, 1.5, DescribeGenomeFile(params.path)};
    }

    // A sequencer on the genome file \p path, reads of 50 bases, seed 1, not run.
    static std::unique_ptr<CSequencer> Load(const fs::path& path)
    {
        SequencerParams params;
        params.path = path.string();
        params.nReadSize = 50;
        params.seed = 1;
        std::string error;
        std::unique_ptr<CSequencer> pSequencer = CSequencer::Create(params, error);
        // This does not end the test, so callers assert the pointer again before they use it.
        EXPECT_TRUE(pSequencer) << error;
        return pSequencer;
    }
};

}  // namespace

// The depths read back from the bedGraph are the sequencer's, position by
// position, and add up to the bases placed; the histogram TSV and the JSON's
// histogram count the same positions per depth.
TEST_F(RunReport, DepthsRoundTripThroughTheBedGraph)
{
    std::unique_ptr<CSequencer> pSequencer;
    const RunSummary run = Run(true, pSequencer);
    ASSERT_TRUE(run.bCompleted);
    const CSequencer& s = *pSequencer;
    const std::string path = (m_dir / "depth.bedgraph").string();
    std::string error;
    ASSERT_TRUE(SaveResult(ResultFile::Depths, path, run, error)) << error;

    std::string trackLine;
    const std::vector<BedLine> lines = ReadBedGraph(Slurp(path), trackLine);
    EXPECT_EQ(trackLine, "track type=bedGraph name=\"depth\" description=\"depth of coverage of lambda_virus.fa, seed 7\"");
    ASSERT_FALSE(lines.empty());
    // Each line must start where the one before ended, beginning at 0. Together with the check
    // against GenomeLength after the loop, this proves that the lines cover the genome with no gap
    // and no overlap.
    long nExpectedStart = 0;
    int64_t nBases = 0;
    std::map<long, long> positionsAtDepth;
    for (size_t i = 0; i < lines.size(); ++i) {
        const BedLine& b = lines[i];
        EXPECT_EQ(b.chrom, kLambdaName);
        ASSERT_EQ(b.nStart, nExpectedStart);
        ASSERT_LT(b.nStart, b.nEnd);
        // The first line has no line before it to compare with.
        if (i > 0) {
            EXPECT_NE(b.nDepth, lines[i - 1].nDepth) << "runs of equal depth are merged, line " << i;
        }
        // The range is walked base by base, so a run merged over a position of another depth is
        // caught at that position.
        for (long q = b.nStart; q < b.nEnd; ++q)
            ASSERT_EQ(b.nDepth, s.Depth(static_cast<int>(q))) << "position " << q;
        // A run's bases are its depth times its length: depth 3 over 10 to 15 adds 3 * 5 = 15.
        nBases += b.nDepth * (b.nEnd - b.nStart);
        // Runs of one depth lie apart on the genome, so their lengths are summed: "0 10 2" and "15
        // 20 2" give 15 positions at depth 2.
        positionsAtDepth[b.nDepth] += b.nEnd - b.nStart;
        nExpectedStart = b.nEnd;
    }
    EXPECT_EQ(nExpectedStart, s.GenomeLength());
    EXPECT_EQ(nBases, s.BasesPlaced());

    const std::string tsvPath = (m_dir / "histogram.tsv").string();
    ASSERT_TRUE(SaveResult(ResultFile::Histogram, tsvPath, run, error)) << error;
    std::istringstream tsv(Slurp(tsvPath));
    std::string header;
    std::getline(tsv, header);
    EXPECT_EQ(header, "depth\tpositions");
    long nDepth = 0, nPositions = 0, nExpectedDepth = 0;
    // Rebuilds the JSON array from the TSV, a comma before each bin but the first: counts 5, 3 and
    // 2 give "[5,3,2". The bracket added in the search below closes it, so an extra bin in the
    // JSON would not match.
    std::string jsonBins = "[";
    while (tsv >> nDepth >> nPositions) {
        EXPECT_EQ(nDepth, nExpectedDepth++);
        // A depth that no position has is absent from the map, and [] gives 0 for it, which is the
        // count a bin between two others must then show.
        EXPECT_EQ(nPositions, positionsAtDepth[nDepth]) << "depth " << nDepth;
        if (nDepth)
            jsonBins += ',';
        jsonBins += std::to_string(nPositions);
    }
    EXPECT_EQ(nExpectedDepth, positionsAtDepth.rbegin()->first + 1) << "bins run 0 up to the greatest depth";
    EXPECT_NE(SummaryJson(run).find("\"histogram\":" + jsonBins + "]"), std::string::npos);
}

TEST_F(RunReport, ConsensusFastaNamesGenomeSeedAndAccuracy)
{
    std::unique_ptr<CSequencer> pSequencer;
    const RunSummary run = Run(true, pSequencer);
    ASSERT_TRUE(run.bCompleted);
    const std::string path = (m_dir / "consensus.fa").string();
    std::string error;
    ASSERT_TRUE(SaveResult(ResultFile::Consensus, path, run, error)) << error;
    std::istringstream in(Slurp(path));
    std::string header, line, bases;
    std::getline(in, header);
    char accuracy[32], majority[32];
    std::snprintf(accuracy, sizeof accuracy, "%.4f%%", pSequencer->Accuracy());
    std::snprintf(majority, sizeof majority, "%.4f%%", *ComputeRunModel(ObserveRun(*pSequencer)).majorityAccuracy);
    EXPECT_EQ(header, std::string(">") + kLambdaName + " consensus of lambda_virus.fa, seed 7, accuracy " + accuracy +
                          "; each base the first of C, G, T counted more often than A, else A (a majority vote: " +
                          majority + ")");
    while (std::getline(in, line)) {
        EXPECT_LE(line.size(), 60u);
        bases += line;
    }
    EXPECT_EQ(bases, pSequencer->ConsensusText());
}

TEST_F(RunReport, SummaryKeepsTheRunnersKeysAndAddsFileAndVersion)
{
    std::unique_ptr<CSequencer> pSequencer;
    const RunSummary run = Run(true, pSequencer);
    const std::string json = SummaryJson(run);
    // Each search starts where the previous key was found, so a key that stands too early counts
    // as missing. This is what checks the order as well as the presence.
    size_t nAt = 0;
    for (const char* pKey : {"seed", "error_rate", "key_size", "target_coverage", "read_size", "read_has_errors",
                             "genome_length", "reads_read", "reads_mapped", "cache_hits", "matches", "bases_placed",
                             "coverage", "completed", "accuracy", "stopped", "histogram", "seconds", "genome_file",
                             "engine_version"}) {
        // The quotes and the colon belong to the label, so "coverage" does not match inside
        // "target_coverage".
        std::string label = "\"";
        label.append(pKey).append("\":");
        const size_t nKey = json.find(label, nAt);
        ASSERT_NE(nKey, std::string::npos) << pKey << " missing or out of order in " << json;
        nAt = nKey;
    }
    // These 30 characters pin the seed as the first key and the error rate, which Run leaves at
    // its default, written as 0.3 and not as 0.30.
    EXPECT_EQ(json.substr(0, 30), "{\"seed\":7,\"error_rate\":0.3,\"ke");
    EXPECT_NE(json.find("\"seconds\":1.5,\"genome_file\":\"" + SamplePath() + "\",\"engine_version\":\"" +
                        EngineVersion() + "\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"completed\":true,\"accuracy\":"), std::string::npos);
}

// An aborted run leaves its depths, histogram and summary, and no consensus.
TEST_F(RunReport, AbortedRunWritesNoConsensus)
{
    std::unique_ptr<CSequencer> pSequencer;
    const RunSummary run = Run(false, pSequencer);
    ASSERT_FALSE(run.bCompleted);
    const std::string path = (m_dir / "consensus.fa").string();
    std::string error;
    EXPECT_FALSE(SaveResult(ResultFile::Consensus, path, run, error));
    EXPECT_EQ(error, "no consensus to write to '" + path + "': the run did not complete");
    // A refused save must not leave an empty file behind either.
    EXPECT_FALSE(fs::exists(path));

    // With no read placed, all 48502 positions of the sample have depth 0, which leaves a single
    // bin.
    EXPECT_NE(SummaryJson(run).find("\"completed\":false,\"accuracy\":null,\"stopped\":null,\"histogram\":[48502]"), std::string::npos)
        << SummaryJson(run);
    CTextOut depths;
    WriteResult(depths, ResultFile::Depths, run);
    // Equal depths merge into one run, so the whole genome is one line.
    EXPECT_EQ(depths.Text(), "track type=bedGraph name=\"depth\" description=\"depth of coverage of lambda_virus.fa, "
                             "seed 7, run aborted\"\n" +
                                 std::string(kLambdaName) + "\t0\t48502\t0\n");
}

// A table given up while it is written (a quit signal, a second close) is
// not kept, whatever its kind: no file, no temporary, and an existing file
// of that name stays as it was.
TEST_F(RunReport, GivenUpTablesLeaveNothing)
{
    std::unique_ptr<CSequencer> pSequencer;
    RunSummary run = Run(true, pSequencer);
    ASSERT_TRUE(run.bCompleted);
    const std::atomic<bool> bGiveUp{true};
    run.pGiveUp = &bGiveUp;
    for (const ResultFile kind : {ResultFile::Depths, ResultFile::Histogram, ResultFile::Summary, ResultFile::Consensus}) {
        const std::string path = (m_dir / "table").string();
        std::ofstream(path) << "old";
        std::string error;
        EXPECT_FALSE(SaveResult(kind, path, run, error));
        EXPECT_EQ(error, "cannot write '" + path + "': Interrupted system call");
        EXPECT_EQ(Slurp(path), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 1) << "a temporary left beside the table";
    }
}

// A file of several records is run as one sequence, which the track line
// says, and its depths are named per record; a file changed since the run
// read it no longer fits the run, whose depths then keep one name.
TEST_F(RunReport, SeveralRecordsAreNamedEachInItsOwnCoordinates)
{
    const fs::path genome = m_dir / "two.fa";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Load opens it.
    std::ofstream(genome) << ">first\n" << std::string(300, 'A') << "\n>second\n" << std::string(300, 'C') << "\n";
    const std::unique_ptr<CSequencer> pSequencer = Load(genome);
    ASSERT_TRUE(pSequencer);
    const std::string path = genome.string();
    const RunSummary run{pSequencer.get(), false, 0.0, DescribeGenomeFile(path)};
    CTextOut out;
    WriteResult(out, ResultFile::Depths, run);
    // Depth is 0 throughout, yet the run is split at 300: a record's edge ends a line, and the
    // second record counts from 0 again.
    EXPECT_EQ(out.Text(), "track type=bedGraph name=\"depth\" description=\"depth of coverage of two.fa, seed 1, "
                          "run aborted, its 2 records read as one sequence\"\nfirst\t0\t300\t0\nsecond\t0\t300\t0\n");

    // One base fewer: the file now holds 599 bases while the sequencer still has 600, so the
    // record borders cannot be laid over the run.
    std::ofstream(genome) << ">first\n" << std::string(300, 'A') << "\n>second\n" << std::string(299, 'C') << "\n";
    const RunSummary changed{pSequencer.get(), false, 0.0, DescribeGenomeFile(path)};
    CTextOut one;
    WriteResult(one, ResultFile::Depths, changed);
    // Skips the track line and compares only the depths.
    EXPECT_EQ(one.Text().substr(one.Text().find('\n') + 1), "first\t0\t600\t0\n");
}

// Records without a base are named in the bedGraph as the header names
// them: one of Ns alone as a run of depth 0 over its letters, an empty one
// without a line (a line spans a position at least); the track line says so.
TEST_F(RunReport, RecordsWithoutBasesAreSaidInTheTrackLine)
{
    const fs::path genome = m_dir / "gaps.fa";
    std::ofstream(genome) << ">first\n" << std::string(300, 'A') << "\n>ns\nNNNNNNN\n>empty\n>second\n"
                          << std::string(300, 'C') << "\n>last\n";
    const std::unique_ptr<CSequencer> pSequencer = Load(genome);
    ASSERT_TRUE(pSequencer);
    const RunSummary run{pSequencer.get(), false, 0.0, DescribeGenomeFile(genome.string())};
    CTextOut out;
    WriteResult(out, ResultFile::Depths, run);
    EXPECT_EQ(out.Text(), "track type=bedGraph name=\"depth\" description=\"depth of coverage of gaps.fa, seed 1, "
                          "run aborted, its 5 records read as one sequence, 1 record without a base (N's alone) at "
                          "depth 0, 2 records empty, without a line\"\n"
                          "first\t0\t300\t0\nns\t0\t7\t0\nsecond\t0\t300\t0\n");
}

// The records the load noted describe the file as a second reading of it
// does, and still name the run's records once the file has changed.
TEST_F(RunReport, RecordsFromTheLoadAreTheFilesAfterItChanged)
{
    const fs::path genome = m_dir / "three.fa";
    // Four stretches: 4 bases before any header, "first one" with 200 + 4 letters, "second" with
    // 150, and a header without a name with 1 + 99, its ";note" line not counted.
    std::ofstream(genome) << "ACGT\n>first one\n" << std::string(200, 'A') << "NNRA\n>second\n"
                          << std::string(150, 'C') << "\n>\n;note\nG" << std::string(99, 'T') << "\n";
    const std::unique_ptr<CSequencer> pSequencer = Load(genome);
    ASSERT_TRUE(pSequencer);
    const std::string path = genome.string();
    // Both descriptions must be made before the file is rewritten below, as DescribeGenomeFile
    // reads it anew.
    const GenomeFileInfo loaded = DescribeLoadedGenome(path, pSequencer->GenomeRecords());
    const GenomeFileInfo read = DescribeGenomeFile(path);
    EXPECT_EQ(loaded.path, read.path);
    EXPECT_EQ(loaded.fileName, read.fileName);
    EXPECT_EQ(loaded.sequenceName, "first");
    EXPECT_EQ(loaded.sequenceName, read.sequenceName);
    // The headers are counted, so the bases ahead of the first one do not make a fourth record
    // here.
    EXPECT_EQ(loaded.nRecords, 3);
    EXPECT_EQ(loaded.nRecords, read.nRecords);
    // Ends the test on a mismatch, because the loop indexes both lists by the length of one.
    ASSERT_EQ(loaded.records.size(), read.records.size());
    for (size_t i = 0; i < loaded.records.size(); ++i) {
        const GenomeRecord &a = loaded.records[i], &b = read.records[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.nStart, b.nStart);
        EXPECT_EQ(a.nLength, b.nLength);
        EXPECT_EQ(a.InputLength(), b.InputLength());
        EXPECT_EQ(a.droppedUpTo, b.droppedUpTo);
    }

    // Another name, another length and one record in place of several: nothing in the file can now
    // supply the names expected below.
    std::ofstream(genome) << ">other\n" << std::string(554, 'G') << "\n";
    const RunSummary run{pSequencer.get(), false, 0.0, DescribeLoadedGenome(path, pSequencer->GenomeRecords())};
    CTextOut out;
    WriteResult(out, ResultFile::Depths, run);
    // Stretches without a header name take the file's stem, the second one numbered to stay
    // distinct. The name "first one" is cut at its blank, and the 204 includes the letters NNRA.
    EXPECT_EQ(out.Text().substr(out.Text().find('\n') + 1),
              "three\t0\t4\t0\nfirst\t0\t204\t0\nsecond\t0\t150\t0\nthree_2\t0\t100\t0\n");
}
