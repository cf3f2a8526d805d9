#include "PlacementRecords.h"

#include "PlacementFile.h"
#include "ReadFiles.h"
#include "Version.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Text is handed on in pieces of about this many bytes.
constexpr size_t kPieceBytes = size_t{1} << 18;

void ReverseComplement(std::string& bases)
{
    std::reverse(bases.begin(), bases.end());
    for (char& c : bases)
        c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'A';
}

}  // namespace

CPlacementRecords::CPlacementRecords(const RunSummary& run)
    : m_s(*run.pSequencer), m_records(RecordsOfGenome(run.genome, m_s.GenomeLength()))
{
    const int R = m_s.ReadSize();
    m_s.ReplayReads(true, [&](const ReplayedRead& read) {
        PlacementRecord p;
        p.nRead = read.nNumber;
        p.nCandidates = read.nCandidates;
        p.nStateBefore = read.nStateBefore;
        p.nStarts = static_cast<int>(read.starts.size());
        p.bReverse = read.nStrand == 1;
        if (read.starts.empty())
            m_placements.push_back(p);
        for (size_t i = 0; i < read.starts.size(); ++i) {
            p.nStart = read.starts[i];
            p.bSecondary = i > 0;
            const int nAligned = std::min(R, Aligned(p.nStart));
            p.nMismatches = 0;
            for (int j = 0; j < nAligned; ++j)
                p.nMismatches += read.pPlaced[j] != m_s.ScaffoldBase(p.nStart + j);
            m_placements.push_back(p);
        }
        return true;
    });
    // Read order (and a read's starts in the order counted) within a position.
    std::stable_sort(m_placements.begin(), m_placements.end(),
                     [](const PlacementRecord& a, const PlacementRecord& b) { return a.nStart < b.nStart; });
}

int CPlacementRecords::Aligned(int nStart) const
{
    const GenomeRecord& record = m_records[RecordAt(m_records, nStart)];
    return static_cast<int>(std::min<int64_t>(m_s.ReadSize(), record.nStart + record.nLength - nStart));
}

void CPlacementRecords::PlacedBases(const PlacementRecord& p, std::string& bases) const
{
    bases.resize(static_cast<size_t>(m_s.ReadSize()));
    ReadOrigin origin;
    m_s.RedrawRead(p.nStateBefore, bases.data(), origin);
    if (p.bReverse && p.nStart != INT_MAX)
        ReverseComplement(bases);
}

std::string HeaderCommandLine(std::string commandLine)
{
    // A header field holds no tab or line end.
    for (char& c : commandLine)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return commandLine;
}

int PlacementMapq(int nStarts)
{
    if (nStarts <= 1)
        return 60;
    const double dWrong = 1.0 - 1.0 / nStarts;
    return std::clamp(static_cast<int>(std::lround(-10.0 * std::log10(dWrong))), 0, 60);
}

std::string RunnerCommandLine(const CSequencer& s)
{
    std::string command = "sequencer-cli";
    if (!s.Params().path.empty())
        command += " '" + s.Params().path + "'";
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, " --error-rate %g --key-size %d --coverage %g --read-size %d",
                  s.ErrorRate(), s.KeySize(), s.TargetCoverage(), s.ReadSize());
    return command + numbers + " --errors " + (s.ReadHasErrors() ? "yes" : "no") + " --seed " +
           std::to_string(s.Seed());
}

void WritePlacementsSam(const RunSummary& run, const std::string& commandLine,
                        const std::function<void(std::string_view)>& sink)
{
    const CPlacementRecords placements(run);
    const CSequencer& s = placements.Sequencer();
    const int R = s.ReadSize();
    // Appended field by field: the fields joined by tabs, as htslib writes them.
    std::string text = "@HD\tVN:1.6\tSO:coordinate\n";
    const auto field = [&text](std::string_view value) {
        text += '\t';
        text += value;
    };
    for (const GenomeRecord& record : placements.Records()) {
        text += "@SQ\tSN:";
        text += record.name;
        field("LN:" + std::to_string(record.nLength));
        text += '\n';
    }
    text += "@PG\tID:sequencer\tPN:sequencer\tVN:";
    text += SequencerVersion();
    field("CL:" + HeaderCommandLine(commandLine));
    text += '\n';
    const std::string qualities(static_cast<size_t>(R), static_cast<char>('!' + ReadQuality(s)));
    std::string bases;
    for (const PlacementRecord& p : placements.Placements()) {
        placements.PlacedBases(p, bases);
        text += ReadName(p.nRead);
        if (p.nStart == INT_MAX) {
            text += "\t4\t*\t0\t0\t*";
        } else {
            const std::vector<GenomeRecord>& records = placements.Records();
            const GenomeRecord& record = records[RecordAt(records, p.nStart)];
            const int nAligned = placements.Aligned(p.nStart);
            field(std::to_string((p.bReverse ? 0x10 : 0) | (p.bSecondary ? 0x100 : 0)));
            field(record.name);
            field(std::to_string(p.nStart - record.nStart + 1));
            field(std::to_string(PlacementMapq(p.nStarts)));
            field(std::to_string(nAligned));
            text += 'M';
            if (nAligned < R) {
                text += std::to_string(R - nAligned);
                text += 'S';
            }
        }
        text += "\t*\t0\t0";
        field(bases);
        field(qualities);
        if (p.nStart != INT_MAX)
            field("NM:i:" + std::to_string(p.nMismatches));
        field(kCandidatesTag);
        text += ":i:";
        text += std::to_string(p.nCandidates);
        text += '\n';
        if (text.size() >= kPieceBytes) {
            sink(text);
            text.clear();
        }
    }
    if (!text.empty())
        sink(text);
}
