#include "ReadFiles.h"

#include <zlib.h>

#include <cerrno>
#include <new>

namespace {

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
