#include "GenomeInput.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What each byte is to the filter: its base, 0 for a byte that is dropped,
// kNul for the byte no text holds.
constexpr char kNul = 1;
constexpr std::array<char, 256> MakeByteTable()
{
    std::array<char, 256> table{};
    for (char base : {'A', 'C', 'G', 'T'}) {
        table[static_cast<unsigned char>(base)] = base;
        table[static_cast<unsigned char>(base - 'A' + 'a')] = base;
    }
    table[0] = kNul;
    return table;
}
constexpr std::array<char, 256> kByteClass = MakeByteTable();

constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

// The path in quotes, control characters written as escapes, so that a
// message stays on one line whatever the file is called.
std::string Quoted(const std::string& path)
{
    std::string out = "'";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "'";
}

struct GzCloser
{
    void operator()(gzFile f) const { gzclose(f); }
};

std::string ReadFailure(const std::string& path, gzFile f)
{
    int nErr = Z_OK;
    const char* pMsg = gzerror(f, &nErr);
    if (nErr == Z_ERRNO)
        pMsg = std::strerror(errno);
    return "cannot read genome file " + Quoted(path) + ": " + pMsg;
}

// Opens a regular file for reading without ever blocking (a pipe with no
// writer would block a plain open); -1 with the message otherwise.
int OpenRegularFile(const std::string& path, std::string& error, off_t& nSize)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open genome file " + Quoted(path) + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st{};
    const char* pWhy = nullptr;
    if (fstat(fd, &st) != 0)
        pWhy = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        pWhy = "it is a directory";
    else if (!S_ISREG(st.st_mode))
        pWhy = "it is not a regular file (a device, a pipe or a socket)";
    if (pWhy) {
        close(fd);
        error = "cannot read genome file " + Quoted(path) + ": " + pWhy;
        return -1;
    }
    nSize = st.st_size;
    return fd;
}

// The size field at the end of a gzip file (0 for any other file).
int64_t GzipTextSize(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char magic[2] = {};
    if (!file.read(reinterpret_cast<char*>(magic), 2) || magic[0] != 0x1f || magic[1] != 0x8b)
        return 0;
    unsigned char size[4] = {};
    if (!file.seekg(-4, std::ios::end) || !file.read(reinterpret_cast<char*>(size), 4))
        return 0;
    return static_cast<int64_t>(size[0]) | static_cast<int64_t>(size[1]) << 8 | static_cast<int64_t>(size[2]) << 16 |
           static_cast<int64_t>(size[3]) << 24;
}

}  // namespace

std::string GenomeStem(std::string_view fileName)
{
    auto dropEnding = [&fileName](std::string_view ending) {
        if (fileName.size() > ending.size() && fileName.ends_with(ending)) {
            fileName.remove_suffix(ending.size());
            return true;
        }
        return false;
    };
    dropEnding(".gz");
    for (std::string_view ending : kFastaEndings)
        if (dropEnding(ending))
            break;
    return std::string(fileName);
}

namespace {

// One more letter dropped after \p nAt bases of \p record kept: it lengthens
// the last run when that run ends there.
void NoteDropped(GenomeRecord& record, int64_t nAt)
{
    const int64_t nBefore = record.droppedUpTo.empty() ? 0 : record.droppedUpTo.back();
    if (!record.dropped.empty() && record.dropped.back().nAt == nAt) {
        ++record.dropped.back().nLength;
        ++record.droppedUpTo.back();
    } else {
        record.dropped.push_back({nAt, 1});
        record.droppedUpTo.push_back(nBefore + 1);
    }
}

// True for a byte that ends a header's first word (or comes before it).
bool EndsName(unsigned char u)
{
    return u == ' ' || u == '\t' || u < 0x20 || u == 0x7F;
}

}  // namespace

int64_t GenomeRecord::InputLength() const
{
    return nLength + (droppedUpTo.empty() ? 0 : droppedUpTo.back());
}

int64_t GenomeRecord::InputOffset(int64_t nKept) const
{
    const auto it = std::upper_bound(dropped.begin(), dropped.end(), nKept,
                                     [](int64_t q, const DroppedRun& run) { return q < run.nAt; });
    return it == dropped.begin() ? nKept : nKept + droppedUpTo[static_cast<size_t>(it - dropped.begin() - 1)];
}

int64_t GenomeRecord::KeptBefore(int64_t nInput) const
{
    // The first kept base at or after nInput: InputOffset() rises with the base.
    int64_t nLow = 0, nHigh = nLength;
    while (nLow < nHigh) {
        const int64_t nMiddle = nLow + (nHigh - nLow) / 2;
        if (InputOffset(nMiddle) < nInput)
            nLow = nMiddle + 1;
        else
            nHigh = nMiddle;
    }
    return nLow;
}

bool CBaseFilter::Append(const char* pText, size_t nBytes, std::string& genome, std::vector<GenomeRecord>* pRecords)
{
    if (m_pRefusal)
        return false;
    // Bases kept before \p genome's first: positions count over every piece.
    const int64_t nBefore = m_nKept - static_cast<int64_t>(genome.size());
    auto kept = [&] { return nBefore + static_cast<int64_t>(genome.size()); };
    if (pRecords && pRecords->empty())
        pRecords->emplace_back();  // the bases before any header
    bool bAccepted = true;
    for (size_t i = 0; i < nBytes; ++i) {
        const char c = pText[i];
        const auto u = static_cast<unsigned char>(c);
        if (m_nMarkBytes < 3) {
            // A byte-order mark counts only at the very start of the file.
            if (u == kByteOrderMark[m_nMarkBytes]) {
                ++m_nMarkBytes;
                continue;
            }
            m_nMarkBytes = 3;
        }
        if (c == '\n' || c == '\r') {
            m_bInHeader = false;
            m_bNaming = false;
            m_bAtLineStart = true;
            continue;
        }
        const char cls = kByteClass[u];
        if (cls == kNul) {
            m_pRefusal = "is not a text file (it holds NUL bytes)";
            bAccepted = false;
            break;
        }
        if (m_bAtLineStart) {
            if (c == ' ' || c == '\t')
                continue;
            if (c == '@' && !m_bSeenText) {
                m_pRefusal = "looks like FASTQ reads, not a genome";
                bAccepted = false;
                break;
            }
            m_bInHeader = c == '>' || c == ';';
            m_bAtLineStart = false;
            m_bSeenText = true;
            if (c == '>' && pRecords) {
                GenomeRecord& last = pRecords->back();
                last.nLength = kept() - last.nStart;
                pRecords->emplace_back().nStart = kept();
                m_bNaming = true;
                continue;
            }
        }
        if (cls && !m_bInHeader) {
            genome.push_back(cls);
        } else if (!pRecords) {
            continue;
        } else if (m_bNaming) {
            std::string& name = pRecords->back().name;
            if (!EndsName(u))
                name.push_back(c);
            else if (!name.empty())
                m_bNaming = false;
        } else if (!m_bInHeader && u > 0x20 && u != 0x7F) {
            GenomeRecord& record = pRecords->back();
            NoteDropped(record, kept() - record.nStart);
        }
    }
    m_nKept = kept();
    if (pRecords)
        pRecords->back().nLength = m_nKept - pRecords->back().nStart;
    return bAccepted;
}

CGenomeReader::CGenomeReader(size_t nChunkBytes) : m_chunk(std::max<size_t>(nChunkBytes, 1)) {}

GenomeReadResult CGenomeReader::Read(const std::string& path, std::string& genome, std::string& error,
                                     const GenomeReadLimits& limits, std::vector<GenomeRecord>* pRecords)
{
    genome.clear();
    if (pRecords)
        pRecords->clear();
    const GenomeReadResult result = ReadAll(path, genome, error, limits, pRecords);
    if (result != GenomeReadResult::Read && pRecords)
        pRecords->clear();
    return result;
}

GenomeReadResult CGenomeReader::ReadAll(const std::string& path, std::string& genome, std::string& error,
                                        const GenomeReadLimits& limits, std::vector<GenomeRecord>* pRecords)
{
    off_t nFileSize = 0;
    const int fd = OpenRegularFile(path, error, nFileSize);
    if (fd < 0)
        return GenomeReadResult::Refused;
    std::unique_ptr<gzFile_s, GzCloser> pFile(gzdopen(fd, "rb"));
    if (!pFile) {
        close(fd);
        error = "cannot open genome file " + Quoted(path) + ": out of memory";
        return GenomeReadResult::Refused;
    }
    // zlib's own buffers scale with the chunk: a reader of small chunks
    // (many small files) keeps its allocations small too.
    gzbuffer(pFile.get(), static_cast<unsigned>(std::clamp<size_t>(m_chunk.size() / 4, 4096, 1 << 18)));

    int64_t nBound = limits.nMaxLength;
    if (limits.nMemoryMaxLength >= 0)
        nBound = std::min(nBound, limits.nMemoryMaxLength);
    // A plain file's size bounds its bases; a gzip file's last four bytes
    // give its (last member's) text size modulo 2^32. Room reserved up front
    // spares the copies of a growing string, each of which held the bases twice.
    // Those four bytes are only the file's word: deflate expands at most about
    // 1032 to 1, so a larger claim is not believed.
    int64_t nText = 0;
    if (nFileSize > 0) {
        constexpr int64_t kMaxDeflateRatio = 1032;
        const int64_t nClaimed = std::min<int64_t>(GzipTextSize(path), nFileSize * kMaxDeflateRatio);
        nText = std::max<int64_t>(nFileSize, nClaimed);
        genome.reserve(static_cast<size_t>(std::min<int64_t>(nText, nBound + 1)));
    }

    auto refuse = [&](std::string message) {
        error = std::move(message);
        genome.clear();
        genome.shrink_to_fit();
        return GenomeReadResult::Refused;
    };
    CBaseFilter filter;
    for (;;) {
        if (limits.pCancel && limits.pCancel->load(std::memory_order_relaxed)) {
            genome.clear();
            genome.shrink_to_fit();
            return GenomeReadResult::Stopped;
        }
        const int nRead = gzread(pFile.get(), m_chunk.data(), static_cast<unsigned>(m_chunk.size()));
        if (nRead < 0)
            return refuse(ReadFailure(path, pFile.get()));
        if (nRead == 0)
            break;
        if (!filter.Append(m_chunk.data(), static_cast<size_t>(nRead), genome, pRecords))
            return refuse("genome file " + Quoted(path) + " " + filter.Refusal());
        const auto nLength = static_cast<int64_t>(genome.size());
        if (nLength > limits.nMaxLength)
            return refuse("genome file " + Quoted(path) + " holds more than " + std::to_string(limits.nMaxLength) +
                          " bases, more than a 32-bit genome length allows");
        if (limits.nMemoryMaxLength >= 0 && nLength > limits.nMemoryMaxLength)
            return refuse("genome file " + Quoted(path) + " holds more than " +
                          std::to_string(limits.nMemoryMaxLength) + " bases, more than the memory holds" +
                          (limits.memoryNeed ? limits.memoryNeed(std::max(nLength, nText)) : limits.memoryReason));
    }
    // gzread reports a truncated compressed stream only through gzerror.
    int nErr = Z_OK;
    gzerror(pFile.get(), &nErr);
    if (nErr != Z_OK && nErr != Z_STREAM_END)
        return refuse(ReadFailure(path, pFile.get()));
    if (genome.empty())
        return refuse("genome file " + Quoted(path) + " holds no base (A, C, G or T)");
    return GenomeReadResult::Read;
}

bool ReadGenomeFile(const std::string& path, std::string& genome, std::string& error, int64_t nMaxLength)
{
    GenomeReadLimits limits;
    limits.nMaxLength = nMaxLength;
    return CGenomeReader().Read(path, genome, error, limits) == GenomeReadResult::Read;
}
