#include "Report.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

// Shortest text that reads back as the same double.
std::string JsonNumber(double d)
{
    char text[32];
    const auto [p, ec] = std::to_chars(text, text + sizeof text, d);
    return ec == std::errc() ? std::string(text, p) : "null";
}

std::string Fixed(double d, int nDecimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", nDecimals, d);
    return text;
}

// Bins 0 up to the greatest depth that any position has.
std::vector<int> HistogramUpToMaxDepth(const CSequencer& s)
{
    std::vector<int> bins(static_cast<size_t>(s.HistogramSize()));
    s.CopyHistogram(bins.data(), static_cast<int>(bins.size()));
    while (bins.size() > 1 && bins.back() == 0)
        bins.pop_back();
    return bins;
}

}  // namespace

void WriteJsonReport(std::ostream& out, const RunSummary& summary)
{
    const CSequencer& s = *summary.pSequencer;
    out << "{\"seed\":" << s.Seed() << ",\"error_rate\":" << JsonNumber(s.ErrorRate())
        << ",\"key_size\":" << s.KeySize() << ",\"target_coverage\":" << JsonNumber(s.TargetCoverage())
        << ",\"read_size\":" << s.ReadSize() << ",\"read_has_errors\":" << (s.ReadHasErrors() ? "true" : "false")
        << ",\"genome_length\":" << s.GenomeLength() << ",\"reads_read\":" << s.ReadsRead()
        << ",\"reads_mapped\":" << s.ReadsMapped() << ",\"cache_hits\":" << s.CacheHits()
        << ",\"matches\":" << s.Matches() << ",\"bases_placed\":" << s.BasesPlaced()
        << ",\"coverage\":" << JsonNumber(s.Coverage()) << ",\"completed\":" << (summary.bCompleted ? "true" : "false")
        << ",\"accuracy\":" << (summary.bCompleted ? JsonNumber(s.Accuracy()) : "null") << ",\"histogram\":[";
    const std::vector<int> bins = HistogramUpToMaxDepth(s);
    for (size_t d = 0; d < bins.size(); ++d)
        out << (d ? "," : "") << bins[d];
    out << "],\"seconds\":" << JsonNumber(summary.dSeconds) << "}\n";
}

void WriteTextReport(std::ostream& out, const RunSummary& summary, const std::string& genomeName)
{
    const CSequencer& s = *summary.pSequencer;
    const int64_t nRead = s.ReadsRead();
    const double dMappedShare = nRead ? 100.0 * static_cast<double>(s.ReadsMapped()) / nRead : 0.0;
    out << "Genome:        " << genomeName << " (" << s.GenomeLength() << " bases)\n"
        << "Seed:          " << s.Seed() << "\n"
        << "Parameters:    error rate " << s.ErrorRate() << ", key size " << s.KeySize() << ", coverage "
        << s.TargetCoverage() << ", read size " << s.ReadSize() << ", read has errors "
        << (s.ReadHasErrors() ? "yes" : "no") << "\n"
        << "Coverage:      " << Fixed(s.Coverage(), 2) << " X\n"
        << "Reads Read:    " << nRead << "\n"
        << "Reads Mapped:  " << s.ReadsMapped() << " (" << Fixed(dMappedShare, 1) << "%)\n"
        << "Cache Hits:    " << s.CacheHits() << "\n"
        << "Matches:       " << s.Matches() << "\n"
        << "Time:          " << Fixed(summary.dSeconds, 2) << " s\n";
    if (summary.bCompleted)
        out << "The Genome Was Solved: " << Fixed(s.Accuracy(), 2) << "% Accurate.\n";
    else
        out << "The Genome Was Not Solved. Sequencing Aborted.\n";
}

bool WriteConsensusFasta(const std::string& path, const CSequencer& sequencer, const std::string& title,
                         std::string& error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        constexpr int kLineWidth = 70;
        file << '>' << title << '\n';
        const char* pConsensus = sequencer.Consensus();
        for (int q = 0; q < sequencer.GenomeLength(); q += kLineWidth) {
            file.write(pConsensus + q, std::min(kLineWidth, sequencer.GenomeLength() - q));
            file.put('\n');
        }
        file.close();
    }
    if (!file) {
        error = "cannot write consensus file '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}
