// The genome reader against the filter over the whole text at once: the
// chunk size, the gzip path and the length bound never change what is read,
// nor the records the read notes, which tile the genome.
//
// Input: byte 0 picks the chunk size, byte 1 the length bound, byte 2 whether
// the text is also compressed and read back; the rest is the file. A file
// starting with the gzip magic is read as the damaged or whole stream it is.
#include "GenomeInput.h"

#include <zlib.h>

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::array<size_t, 6> kChunkSizes{1, 2, 3, 7, 64, 4096};

// One reader per chunk size for the whole session: no buffer per input.
CGenomeReader& Reader(size_t nChoice)
{
    static std::array<std::unique_ptr<CGenomeReader>, kChunkSizes.size()> readers;
    auto& p = readers[nChoice % readers.size()];
    if (!p)
        p = std::make_unique<CGenomeReader>(kChunkSizes[nChoice % kChunkSizes.size()]);
    return *p;
}

// An in-memory regular file, rewritten for each input.
class CMemoryFile
{
public:
    CMemoryFile() : m_fd(memfd_create("genome", 0)), m_path("/proc/self/fd/" + std::to_string(m_fd)) {}
    const std::string& Write(const std::string& bytes)
    {
        if (ftruncate(m_fd, 0) != 0 || pwrite(m_fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        return m_path;
    }

private:
    int m_fd;
    std::string m_path;
};

std::string Gzip(const std::string& text)
{
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    std::string out(deflateBound(&z, text.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        std::abort();
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void Check(bool bHolds, const char* pWhat)
{
    if (!bHolds) {
        std::fprintf(stderr, "genome reader: %s\n", pWhat);
        std::abort();
    }
}

bool SameRecords(const std::vector<GenomeRecord>& a, const std::vector<GenomeRecord>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].nStart != b[i].nStart || a[i].nLength != b[i].nLength ||
            a[i].droppedUpTo != b[i].droppedUpTo || a[i].dropped.size() != b[i].dropped.size())
            return false;
        for (size_t j = 0; j < a[i].dropped.size(); ++j)
            if (a[i].dropped[j].nAt != b[i].dropped[j].nAt || a[i].dropped[j].nLength != b[i].dropped[j].nLength)
                return false;
    }
    return true;
}

// The records follow one another over the whole genome, each one's dropped
// letters in order within it and counted up correctly.
bool TileTheGenome(const std::vector<GenomeRecord>& records, size_t nGenomeLength)
{
    int64_t nEnd = 0;
    for (const GenomeRecord& r : records) {
        if (r.nStart != nEnd || r.nLength < 0 || r.dropped.size() != r.droppedUpTo.size())
            return false;
        int64_t nAt = -1, nUpTo = 0;
        for (size_t j = 0; j < r.dropped.size(); ++j) {
            if (r.dropped[j].nAt <= nAt || r.dropped[j].nAt > r.nLength || r.dropped[j].nLength <= 0)
                return false;
            nAt = r.dropped[j].nAt;
            if (r.droppedUpTo[j] != (nUpTo += r.dropped[j].nLength))
                return false;
        }
        nEnd += r.nLength;
    }
    return nEnd == static_cast<int64_t>(nGenomeLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 3)
        return 0;
    static CMemoryFile file;
    CGenomeReader& reader = Reader(pData[0]);
    GenomeReadLimits limits;
    limits.nMaxLength = pData[1] == 255 ? kMaxGenomeLength : pData[1];
    const bool bAlsoGzip = pData[2] & 1;
    const std::string text(reinterpret_cast<const char*>(pData) + 3, nSize - 3);

    std::string genome, error;
    std::vector<GenomeRecord> records;
    const GenomeReadResult result = reader.Read(file.Write(text), genome, error, limits, &records);
    Check(result != GenomeReadResult::Stopped, "stopped without a stop flag");
    Check(error.find('\n') == std::string::npos, "a message of more than one line");
    Check(result == GenomeReadResult::Read || genome.empty(), "a refused file left bases behind");
    Check(result != GenomeReadResult::Read ||
              (!genome.empty() && static_cast<int64_t>(genome.size()) <= limits.nMaxLength),
          "a genome outside its bounds");
    for (char c : genome)
        Check(c == 'A' || c == 'C' || c == 'G' || c == 'T', "a byte that is not a base");
    Check(result == GenomeReadResult::Read ? TileTheGenome(records, genome.size()) : records.empty(),
          "records that do not tile the genome, or are left by a refused file");

    const bool bCompressed = text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x1F &&
                             static_cast<unsigned char>(text[1]) == 0x8B;
    if (bCompressed)
        return 0;
    // Plain text: exactly what the filter keeps of the whole text in one piece.
    std::string whole;
    std::vector<GenomeRecord> wholeRecords;
    CBaseFilter filter;
    const bool bText = filter.Append(text.data(), text.size(), whole, &wholeRecords);
    const bool bExpectRead = bText && !whole.empty() && static_cast<int64_t>(whole.size()) <= limits.nMaxLength;
    Check((result == GenomeReadResult::Read) == bExpectRead, "plain file: read or refused unlike the filter");
    if (bExpectRead) {
        Check(genome == whole, "plain file: other bases than the filter's");
        Check(SameRecords(records, wholeRecords), "plain file: other records than the filter's");
    }

    if (bAlsoGzip) {
        std::string packed;
        std::vector<GenomeRecord> packedRecords;
        const GenomeReadResult packedResult =
            reader.Read(file.Write(Gzip(text)), packed, error, limits, &packedRecords);
        Check(packedResult == result, "gzip file: read or refused unlike the plain file");
        Check(packed == genome, "gzip file: other bases than the plain file's");
        Check(SameRecords(packedRecords, records), "gzip file: other records than the plain file's");
    }
    return 0;
}
