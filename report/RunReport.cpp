/*
 * Renders a run as its output files: a JSON summary, a consensus FASTA, a bedGraph of depths and a
 * histogram table. SaveResult() refuses a consensus that does not exist, then has WriteResult()
 * produce the text for the requested kind into the output it opened. Figures are read from the
 * run's sequencer when a file is written and nothing is kept between files, so the summary and the
 * consensus each pay for their own depth scan. The summary's accuracy depends on bCompleted, while
 * the consensus file depends on IsSolved().
 */
#include "RunReport.h"

#include "AssemblyFiles.h"
#include "RunModel.h"
#include "Version.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

const char* EngineVersion()
{
    return SequencerVersion();
}

void AppendRunKeys(CJsonObject& json, const RunSummary& run)
{
    // Each accessor is read on its own, so the figures agree with one another only if the
    // sequencer has stopped by now.
    const CSequencer& s = *run.pSequencer;
    json.AddInteger("seed", s.Seed());
    json.AddNumber("error_rate", s.ErrorRate());
    json.AddInteger("key_size", s.KeySize());
    json.AddNumber("target_coverage", s.TargetCoverage());
    json.AddInteger("read_size", s.ReadSize());
    json.AddBool("read_has_errors", s.ReadHasErrors());
    json.AddInteger("genome_length", s.GenomeLength());
    json.AddInteger("reads_read", s.ReadsRead());
    json.AddInteger("reads_mapped", s.ReadsMapped());
    json.AddInteger("cache_hits", s.CacheHits());
    json.AddInteger("matches", s.Matches());
    json.AddInteger("bases_placed", s.BasesPlaced());
    json.AddNumber("coverage", s.Coverage());
    json.AddBool("completed", run.bCompleted);
    // Added as raw text because the value is either a number or a bare null, which must not be
    // quoted.
    json.AddRaw("accuracy", run.bCompleted ? CJsonObject::Number(s.Accuracy()) : "null");
    if (run.pStopped)
        json.AddString("stopped", run.pStopped);
    else
        json.AddRaw("stopped", "null");
    json.AddIntegers("histogram", HistogramUpToMaxDepth(s));
    json.AddNumber("seconds", run.dSeconds);
    json.AddString("genome_file", run.genome.path);
    json.AddString("engine_version", EngineVersion());
}

void AppendRunModelKeys(CJsonObject& json, const RunSummary& run)
{
    // The same figures the Run Details window shows, from the same code.
    const RunModel model = ComputeRunModel(ObserveRun(*run.pSequencer));
    json.AddNumber("expected_depth0_share", model.dExpectedDepth0Share);
    // ObserveRun() always sets the runs, so the 0 only covers the optional type.
    json.AddInteger("islands", model.runs ? model.runs->nIslands : 0);
    json.AddInteger("gaps", model.runs ? model.runs->nGaps : 0);
    json.AddNumber("expected_islands", model.dExpectedIslands);
    json.AddNumber("depth_sd", model.dDepthSd);
    // Both must hold: the caller's word that the run completed, and an accuracy, which the model
    // sets only for a solved sequencer. Otherwise the three keys below are null.
    const bool bCompleted = run.bCompleted && model.accuracy;
    json.AddRaw("predicted_accuracy",
                bCompleted && model.predictedAccuracy ? CJsonObject::Number(*model.predictedAccuracy) : "null");
    json.AddRaw("majority_accuracy",
                bCompleted && model.majorityAccuracy ? CJsonObject::Number(*model.majorityAccuracy) : "null");
    std::string mismatches = "null";
    if (bCompleted && model.mismatches) {
        mismatches = "[";
        // Bins are joined in depth order with a comma before each but the first, so counts 3, 0,
        // 0, 0, 0, 1 become [3,0,0,0,0,1]; the last stands for depth 5 and more.
        for (size_t d = 0; d < model.mismatches->size(); ++d) {
            if (d)
                mismatches += ',';
            mismatches += std::to_string((*model.mismatches)[d]);
        }
        mismatches += "]";
    }
    json.AddRaw("mismatches_by_depth", mismatches);
}

std::string SummaryJson(const RunSummary& run)
{
    CJsonObject json;
    AppendRunKeys(json, run);
    AppendRunModelKeys(json, run);
    AppendAssemblyKeys(json, run);
    return json.Text();
}

namespace {

// Takes a percentage, not a share: 99.5 gives "99.5000%".
std::string Accuracy(double d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f%%", d);
    return text;
}

// The record's name, then what the consensus is: genome file, seed, the
// whole genome's accuracy, the rule that made each base (CountedBase()) and
// the accuracy a majority vote on the same counts gives (\p dMajority).
std::string ConsensusHeader(const RunSummary& run, const std::string& recordName, double dMajority)
{
    const CSequencer& s = *run.pSequencer;
    return recordName + " consensus of " + run.genome.fileName + ", seed " + std::to_string(s.Seed()) +
           ", accuracy " + Accuracy(s.Accuracy()) + "; " + kConsensusRule + " (a majority vote: " +
           Accuracy(dMajority) + ")";
}

// A genome browser's track line; a file of several records was read as one
// sequence, which the description says, and so are \p records without a
// base: one of letters the run dropped alone is a run of depth 0, an empty
// one has no line (a bedGraph line spans at least one position).
std::string DepthTrackLine(const RunSummary& run, const std::vector<GenomeRecord>& records)
{
    std::string fileName = run.genome.fileName;
    // The description is itself enclosed in double quotes, so one in the file name would end it
    // early; a"b.fa is shown as a'b.fa.
    for (char& c : fileName)
        if (c == '"')
            c = '\'';
    std::string description = "depth of coverage of " + fileName + ", seed " +
                              std::to_string(run.pSequencer->Seed()) + (run.bCompleted ? "" : ", run aborted");
    if (run.genome.nRecords > 1)
        description += ", its " + std::to_string(run.genome.nRecords) + " records read as one sequence";
    // The two counts never overlap: nEmpty takes records with no input letters, nDropped those
    // that had letters but kept none as bases.
    const auto nEmpty = std::count_if(records.begin(), records.end(),
                                      [](const GenomeRecord& r) { return r.InputLength() == 0; });
    const auto nDropped = std::count_if(records.begin(), records.end(), [](const GenomeRecord& r) {
        return r.nLength == 0 && r.InputLength() > 0;
    });
    // The plural branch carries its own space: 1 gives ", 1 record empty, without a line", 2 gives
    // ", 2 records empty, without a line".
    const auto count = [](std::ptrdiff_t n, const char* pWhat) {
        return ", " + std::to_string(n) + " record" + (n == 1 ? " " : "s ") + pWhat;
    };
    if (nDropped)
        description += count(nDropped, "without a base (N's alone) at depth 0");
    if (nEmpty)
        description += count(nEmpty, "empty, without a line");
    return "track type=bedGraph name=\"depth\" description=\"" + description + "\"";
}

}  // namespace

void WriteResult(CTextOut& out, ResultFile kind, const RunSummary& run)
{
    const CSequencer& s = *run.pSequencer;
    switch (kind) {
    case ResultFile::Summary:
        out.Write(SummaryJson(run));
        out.Put('\n');
        break;
    case ResultFile::Consensus:
        // An unsolved sequencer gets no text at all here; SaveResult() turns that case into an
        // error beforehand, and a direct caller has to check for itself.
        if (s.IsSolved()) {
            // Kept in a local for the whole loop, since the views cut from it below point into its
            // memory.
            const std::string consensus = s.ConsensusText();
            // Costs a pass over the whole genome, so it is done once, ahead of the records. For a
            // solved run the fallback of 0.0 is left to a genome of length zero.
            const double dMajority = ComputeRunModel(ObserveRun(s)).majorityAccuracy.value_or(0.0);
            // nStart and nLength index the joined consensus: records of 600 and 400 bases take
            // positions 0 to 599 and 600 to 999. Each slice is then laid out in the record's input
            // coordinates, with 'N' as the filler.
            for (const GenomeRecord& record : RecordsOfGenome(run.genome, s.GenomeLength()))
                WriteFastaRecord(out, ConsensusHeader(run, record.name, dMajority),
                                 InInputCoordinates(record,
                                                    std::string_view(consensus).substr(
                                                        static_cast<size_t>(record.nStart),
                                                        static_cast<size_t>(record.nLength)),
                                                    'N'));
        }
        break;
    case ResultFile::Depths: {
        // One record list serves both the track line and the data, so the records the description
        // counts are the ones written.
        const std::vector<GenomeRecord> records = RecordsOfGenome(run.genome, s.GenomeLength());
        WriteBedGraph(out, DepthTrackLine(run, records), records, [&s](int q) { return s.Depth(q); });
        break;
    }
    case ResultFile::Histogram:
        WriteHistogramTsv(out, HistogramUpToMaxDepth(s));
        break;
    }
}

bool SaveResult(ResultFile kind, const std::string& path, const RunSummary& run, std::string& error)
{
    // Tested before any output is opened, so the caller gets a message instead of an empty FASTA
    // file.
    if (kind == ResultFile::Consensus && !run.pSequencer->IsSolved()) {
        error = "no consensus to write to '" + path + "': the run did not complete";
        return false;
    }
    return WriteFileOrStdout(
        path,
        [&](CTextOut& out) {
            // The flag is looked at once, after the full text has been written, so a request made
            // midway takes effect only when WriteResult() returns.
            WriteResult(out, kind, run);
            // Given up while written: the file is not kept.
            if (run.GivenUp())
                out.Fail(EINTR);
        },
        error);
}
