#include "ReadFiles.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

// Text is handed on in pieces of about this many bytes.
constexpr size_t kPieceBytes = size_t{1} << 18;
// gzip's fastest level: the default level makes E. coli's reads 14 % smaller
// (8.7 against 10.1 MB) but takes nine times as long (5.7 against 0.6 s),
// far longer than the run itself.
constexpr int kGzipLevel = 1;

// Compresses the text it is given into a gzip stream written to \p out.
class CGzipWriter
{
public:
    explicit CGzipWriter(CTextOut& out) : m_out(out)
    {
        // 15 + 16: a gzip header and trailer around the deflate stream.
        if (deflateInit2(&m_stream, kGzipLevel, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
    }
    ~CGzipWriter() { deflateEnd(&m_stream); }
    CGzipWriter(const CGzipWriter&) = delete;
    CGzipWriter& operator=(const CGzipWriter&) = delete;

    void Write(std::string_view text) { Deflate(text, Z_NO_FLUSH); }
    void Finish() { Deflate({}, Z_FINISH); }

private:
    void Deflate(std::string_view text, int nFlush)
    {
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
        m_stream.avail_in = static_cast<uInt>(text.size());
        int nResult = Z_OK;
        do {
            m_stream.next_out = m_buffer;
            m_stream.avail_out = sizeof m_buffer;
            nResult = deflate(&m_stream, nFlush);
            if (nResult == Z_STREAM_ERROR) {
                m_out.Fail(EIO);
                return;
            }
            m_out.Write(std::string_view(reinterpret_cast<const char*>(m_buffer), sizeof m_buffer - m_stream.avail_out));
        } while (m_stream.avail_out == 0 || (nFlush == Z_FINISH && nResult != Z_STREAM_END));
    }

    CTextOut& m_out;
    z_stream m_stream{};
    Bytef m_buffer[1 << 16];
};

}  // namespace

std::string ReadName(int64_t nNumber)
{
    char name[24];
    const int n = std::snprintf(name, sizeof name, "r%lld", static_cast<long long>(nNumber) + 1);
    return std::string(name, static_cast<size_t>(n));
}

int ReadQuality(const CSequencer& sequencer)
{
    const double e = sequencer.ErrorRate();
    if (!sequencer.ReadHasErrors() || e <= 0.0)
        return kTopReadQuality;
    return std::clamp(static_cast<int>(std::lround(-10.0 * std::log10(e))), 0, kTopReadQuality);
}

bool PathEndsWith(std::string_view path, std::string_view ending)
{
    return path.size() >= ending.size() && path.substr(path.size() - ending.size()) == ending;
}

void WriteReadsFastq(const RunSummary& run, const std::function<void(std::string_view)>& sink)
{
    const CSequencer& s = *run.pSequencer;
    const std::vector<GenomeRecord> records = RecordsOfGenome(run.genome, s.GenomeLength());
    const auto nReadSize = static_cast<size_t>(s.ReadSize());
    const std::string qualities(nReadSize, static_cast<char>('!' + ReadQuality(s)));
    std::string text;
    text.reserve(kPieceBytes + 2 * nReadSize + 256);
    char line[64];
    s.ReplayReads(false, [&](const ReplayedRead& read) {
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
            sink(text);
            text.clear();
        }
        return !run.GivenUp();
    });
    if (!text.empty())
        sink(text);
}

bool SaveReadsFastq(const std::string& path, const RunSummary& run, std::string& error)
{
    const bool bGzip = PathEndsWith(path, ".gz");
    return WriteFileOrStdout(
        path,
        [&](CTextOut& out) {
            if (!bGzip)
                WriteReadsFastq(run, [&out](std::string_view text) { out.Write(text); });
            else {
                CGzipWriter gzip(out);
                WriteReadsFastq(run, [&gzip](std::string_view text) { gzip.Write(text); });
                gzip.Finish();
            }
            if (run.GivenUp())
                out.Fail(EINTR);
        },
        error);
}
