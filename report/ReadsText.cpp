// The reads' text: their names and qualities and the FASTQ records, apart
// from the files' compression so that the browser's module, which has no
// deflate, writes the same bytes.
#include "ReadFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Text is handed on in pieces of about this many bytes.
constexpr size_t kPieceBytes = size_t{1} << 18;

}  // namespace

std::string ReadName(int64_t nNumber)
{
    // Room for "r", a sign, 19 digits and the terminator, so nothing is cut and n is the true
    // length.
    char name[24];
    const int n = std::snprintf(name, sizeof name, "r%lld", static_cast<long long>(nNumber) + 1);
    return std::string(name, static_cast<size_t>(n));
}

int ReadQuality(const CSequencer& sequencer)
{
    const double e = sequencer.ErrorRate();
    // A rate of 0 must leave here: log10(0) is minus infinity, which lround() can't turn into an
    // integer.
    if (!sequencer.ReadHasErrors() || e <= 0.0)
        return kTopReadQuality;
    // A rate of 0.01 gives 20, 0.05 gives 13 (from 13.01) and 1 gives 0.
    return std::clamp(static_cast<int>(std::lround(-10.0 * std::log10(e))), 0, kTopReadQuality);
}

bool PathEndsWith(std::string_view path, std::string_view ending)
{
    // The size is compared first: for a shorter path the subtraction would wrap around and
    // substr() would throw.
    return path.size() >= ending.size() && path.substr(path.size() - ending.size()) == ending;
}

void WriteReadsFastq(const RunSummary& run, const std::function<void(std::string_view)>& sink)
{
    const CSequencer& s = *run.pSequencer;
    const std::vector<GenomeRecord> records = RecordsOfGenome(run.genome, s.GenomeLength());
    const auto nReadSize = static_cast<size_t>(s.ReadSize());
    // One string serves the whole run, since reads share one length and one quality; quality 40 is
    // '!' + 40 = 'I'.
    const std::string qualities(nReadSize, static_cast<char>('!' + ReadQuality(s)));
    std::string text;
    // The size is checked only after a whole read, so a piece can pass kPieceBytes by one read:
    // its bases, its qualities and a header line.
    text.reserve(kPieceBytes + 2 * nReadSize + 256);
    char line[64];
    s.ReplayReads(ReplaySearch::None, [&](const ReplayedRead& read) {
        const GenomeRecord& record = records[RecordAt(records, read.origin.nStart)];
        text += '@';
        text += ReadName(read.nNumber);
        text += " record=";
        text += record.name;
        const int n = std::snprintf(line, sizeof line, " start=%lld strand=%c substitutions=%d\n",
                                    static_cast<long long>(record.InputOffset(read.origin.nStart - record.nStart)),
                                    read.origin.bReverse ? '-' : '+', read.origin.nSubstitutions);
        text.append(line, static_cast<size_t>(n));
        text.append(read.pBases, nReadSize);
        text += "\n+\n";
        text += qualities;
        text += '\n';
        if (text.size() >= kPieceBytes) {
            // The sink gets a view of a buffer that is cleared next, so it must use or copy the
            // text before it returns.
            sink(text);
            text.clear();
        }
        return !run.GivenUp();
    });
    // Hands on the last, shorter piece; a run without reads never calls the sink.
    if (!text.empty())
        sink(text);
}
