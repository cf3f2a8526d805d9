#include "GenomeFileInfo.h"

#include "GenomeInput.h"

#include <zlib.h>

#include <memory>
#include <vector>

namespace {

// Counts header lines and keeps the first one's first word, fed in pieces.
class CHeaderScan
{
public:
    void Append(const char* p, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            Take(static_cast<unsigned char>(p[i]));
    }
    int Records() const { return m_nRecords; }
    const std::string& FirstName() const { return m_firstName; }

private:
    void Take(unsigned char c)
    {
        if (c == '\n' || c == '\r') {
            m_state = kLineStart;
            return;
        }
        switch (m_state) {
        case kLineStart:
            // Blanks (and a byte-order mark's bytes) before '>' still make a header.
            if (c == ' ' || c == '\t' || c == 0xEF || c == 0xBB || c == 0xBF)
                return;
            if (c == '>') {
                ++m_nRecords;
                m_state = m_nRecords == 1 ? kFirstName : kRest;
            } else
                m_state = kRest;
            return;
        case kFirstName:
            if (c == ' ' || c == '\t' || c < 0x20 || c == 0x7F) {
                if (!m_firstName.empty())
                    m_state = kRest;
            } else
                m_firstName.push_back(static_cast<char>(c));
            return;
        case kRest:
            return;
        }
    }

    enum { kLineStart, kFirstName, kRest } m_state = kLineStart;
    int m_nRecords = 0;
    std::string m_firstName;
};

struct GzCloser
{
    void operator()(gzFile f) const { gzclose(f); }
};

std::string PrintableFileName(const std::string& path)
{
    const size_t nSlash = path.find_last_of('/');
    std::string name = nSlash == std::string::npos ? path : path.substr(nSlash + 1);
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    return name;
}

// The genome's stem with blanks made '_'.
std::string NameFromFile(const std::string& fileName)
{
    std::string name = GenomeStem(fileName);
    for (char& c : name)
        if (c == ' ' || c == '\t')
            c = '_';
    return name.empty() ? "genome" : name;
}

GenomeFileInfo FromScan(const std::string& path, const CHeaderScan& scan)
{
    GenomeFileInfo info;
    info.path = path;
    info.fileName = PrintableFileName(path);
    info.nRecords = scan.Records();
    info.sequenceName = scan.FirstName().empty() ? NameFromFile(info.fileName) : scan.FirstName();
    return info;
}

}  // namespace

GenomeFileInfo DescribeGenomeText(const std::string& path, const std::string& text)
{
    CHeaderScan scan;
    scan.Append(text.data(), text.size());
    return FromScan(path, scan);
}

GenomeFileInfo DescribeGenomeFile(const std::string& path)
{
    CHeaderScan scan;
    std::unique_ptr<gzFile_s, GzCloser> pFile(gzopen(path.c_str(), "rb"));
    if (pFile) {
        std::vector<char> chunk(1 << 18);
        int nRead = 0;
        while ((nRead = gzread(pFile.get(), chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
            scan.Append(chunk.data(), static_cast<size_t>(nRead));
    }
    return FromScan(path, scan);
}
