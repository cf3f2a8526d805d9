#include "GenomeInput.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

// Base of each byte, or 0 for a byte that is dropped.
constexpr std::array<char, 256> MakeBaseTable()
{
    std::array<char, 256> table{};
    for (char base : {'A', 'C', 'G', 'T'}) {
        table[static_cast<unsigned char>(base)] = base;
        table[static_cast<unsigned char>(base - 'A' + 'a')] = base;
    }
    return table;
}
constexpr std::array<char, 256> kBaseOf = MakeBaseTable();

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
    return "cannot read genome file '" + path + "': " + pMsg;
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

void CBaseFilter::Append(const char* pText, size_t nBytes, std::string& genome)
{
    for (size_t i = 0; i < nBytes; ++i) {
        const char c = pText[i];
        if (c == '\n' || c == '\r') {
            m_bInHeader = false;
            m_bAtLineStart = true;
            continue;
        }
        if (m_bAtLineStart && c == '>')
            m_bInHeader = true;
        m_bAtLineStart = false;
        if (m_bInHeader)
            continue;
        if (const char base = kBaseOf[static_cast<unsigned char>(c)])
            genome.push_back(base);
    }
}

bool ReadGenomeFile(const std::string& path, std::string& genome, std::string& error, int64_t nMaxLength)
{
    genome.clear();
    struct stat st{};
    if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        error = "cannot read genome file '" + path + "': it is a directory";
        return false;
    }
    errno = 0;
    std::unique_ptr<gzFile_s, GzCloser> pFile(gzopen(path.c_str(), "rb"));
    if (!pFile) {
        error = "cannot open genome file '" + path + "': " + (errno ? std::strerror(errno) : "out of memory");
        return false;
    }
    gzbuffer(pFile.get(), 1 << 18);
    // A plain file's size bounds its bases; a gzip file's last four bytes
    // give its (last member's) text size modulo 2^32. Room reserved up front
    // spares the copies of a growing string, each of which held the bases twice.
    if (st.st_size > 0) {
        const int64_t nBound = std::max<int64_t>(st.st_size, GzipTextSize(path));
        genome.reserve(static_cast<size_t>(std::min<int64_t>(nBound, nMaxLength + 1)));
    }

    CBaseFilter filter;
    std::vector<char> chunk(1 << 20);
    for (;;) {
        const int nRead = gzread(pFile.get(), chunk.data(), static_cast<unsigned>(chunk.size()));
        if (nRead < 0) {
            error = ReadFailure(path, pFile.get());
            return false;
        }
        if (nRead == 0)
            break;
        filter.Append(chunk.data(), static_cast<size_t>(nRead), genome);
        if (static_cast<int64_t>(genome.size()) > nMaxLength) {
            error = "genome file '" + path + "' holds more than " + std::to_string(nMaxLength) +
                    " bases, more than a 32-bit genome length allows";
            genome.clear();
            return false;
        }
    }
    // gzread reports a truncated compressed stream only through gzerror.
    int nErr = Z_OK;
    gzerror(pFile.get(), &nErr);
    if (nErr != Z_OK && nErr != Z_STREAM_END) {
        error = ReadFailure(path, pFile.get());
        return false;
    }
    if (genome.empty()) {
        error = "genome file '" + path + "' holds no base (A, C, G or T)";
        return false;
    }
    return true;
}
