#include "GenomeFileInfo.h"

#include "GenomeInput.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

// Counts header lines and keeps each one's first word, fed in pieces; the
// text between two headers goes through the genome reader's own filter, so
// each record's bases are counted exactly as the run keeps them, and the
// letters it drops are noted where they lie.
class CHeaderScan
{
public:
    CHeaderScan() { m_records.push_back({}); }

    void Append(const char* p, size_t n)
    {
        size_t nFrom = 0;
        for (size_t i = 0; i < n; ++i)
            if (Take(static_cast<unsigned char>(p[i]))) {
                CountBases(p + nFrom, i - nFrom);
                nFrom = i;
                m_records.push_back({});
            }
        CountBases(p + nFrom, n - nFrom);
    }
    int Records() const { return m_nRecords; }
    const std::string& FirstName() const { return m_nRecords ? m_records[1].name : m_records[0].name; }
    /// The stretches of bases (the one before the first header unnamed);
    /// empty for text the genome reader refuses.
    std::vector<GenomeRecord> TakeRecords()
    {
        if (m_filter.Refusal())
            return {};
        int64_t nStart = 0;
        for (GenomeRecord& record : m_records) {
            record.nStart = nStart;
            nStart += record.nLength;
            int64_t nDropped = 0;
            for (const DroppedRun& run : record.dropped)
                record.droppedUpTo.push_back(nDropped += run.nLength);
        }
        return std::move(m_records);
    }

private:
    void CountBases(const char* p, size_t n)
    {
        m_scratch.clear();
        m_dropped.clear();
        m_filter.Append(p, n, m_scratch, &m_dropped);
        GenomeRecord& record = m_records.back();
        for (DroppedRun run : m_dropped) {
            run.nAt += record.nLength;
            if (!record.dropped.empty() && record.dropped.back().nAt == run.nAt)
                record.dropped.back().nLength += run.nLength;
            else
                record.dropped.push_back(run);
        }
        record.nLength += static_cast<int64_t>(m_scratch.size());
    }

    // True when \p c opens a header.
    bool Take(unsigned char c)
    {
        if (c == '\n' || c == '\r') {
            m_state = kLineStart;
            return false;
        }
        switch (m_state) {
        case kLineStart:
            // Blanks (and a byte-order mark's bytes) before '>' still make a header.
            if (c == ' ' || c == '\t' || c == 0xEF || c == 0xBB || c == 0xBF)
                return false;
            if (c == '>') {
                ++m_nRecords;
                m_state = kName;
                return true;
            }
            m_state = kRest;
            return false;
        case kName:
            if (c == ' ' || c == '\t' || c < 0x20 || c == 0x7F) {
                if (!m_records.back().name.empty())
                    m_state = kRest;
            } else
                m_records.back().name.push_back(static_cast<char>(c));
            return false;
        case kRest:
            return false;
        }
        return false;
    }

    enum { kLineStart, kName, kRest } m_state = kLineStart;
    int m_nRecords = 0;
    std::vector<GenomeRecord> m_records;
    CBaseFilter m_filter;
    std::string m_scratch;
    std::vector<DroppedRun> m_dropped;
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

GenomeFileInfo FromScan(const std::string& path, CHeaderScan& scan)
{
    GenomeFileInfo info;
    info.path = path;
    info.fileName = PrintableFileName(path);
    info.nRecords = scan.Records();
    info.sequenceName = scan.FirstName().empty() ? NameFromFile(info.fileName) : scan.FirstName();
    info.records = scan.TakeRecords();
    // Bases before any header, or a header without a word: named as a file without headers is.
    for (GenomeRecord& record : info.records)
        if (record.name.empty())
            record.name = NameFromFile(info.fileName);
    return info;
}

}  // namespace

GenomeFileInfo DescribeGenomeText(const std::string& path, const std::string& text)
{
    CHeaderScan scan;
    scan.Append(text.data(), text.size());
    return FromScan(path, scan);
}

namespace {

// Feeds the whole file to \p scan; false when it could not be read to its end.
bool ScanFile(const std::string& path, CHeaderScan& scan)
{
    std::unique_ptr<gzFile_s, GzCloser> pFile(gzopen(path.c_str(), "rb"));
    if (!pFile)
        return false;
    std::vector<char> chunk(1 << 18);
    int nRead = 0;
    while ((nRead = gzread(pFile.get(), chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
        scan.Append(chunk.data(), static_cast<size_t>(nRead));
    return nRead == 0;
}

}  // namespace

GenomeFileInfo DescribeGenomeFile(const std::string& path)
{
    // The bases are counted even in a file of one record: the letters the
    // run drops must be known to write the file's own coordinates.
    CHeaderScan scan;
    const bool bWhole = ScanFile(path, scan);
    GenomeFileInfo info = FromScan(path, scan);
    if (!bWhole)
        info.records.clear();
    return info;
}

std::vector<GenomeRecord> RecordsOfGenome(const GenomeFileInfo& info, int nGenomeLength)
{
    std::vector<GenomeRecord> records;
    int64_t nTotal = 0;
    for (const GenomeRecord& record : info.records) {
        nTotal += record.nLength;
        if (record.nLength > 0)
            records.push_back(record);
    }
    if (records.empty() || nTotal != nGenomeLength)
        return {GenomeRecord{info.sequenceName, 0, nGenomeLength}};
    // Names must tell records apart (a BAM's references, a bedGraph's chroms).
    std::set<std::string> taken;
    for (GenomeRecord& record : records) {
        std::string name = record.name;
        for (int n = 2; taken.count(name); ++n)
            name = record.name + "_" + std::to_string(n);
        record.name = name;
        taken.insert(name);
    }
    return records;
}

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

size_t RecordAt(const std::vector<GenomeRecord>& records, int64_t q)
{
    const auto it = std::upper_bound(records.begin(), records.end(), q,
                                     [](int64_t p, const GenomeRecord& r) { return p < r.nStart; });
    return it == records.begin() ? 0 : static_cast<size_t>(it - records.begin() - 1);
}
