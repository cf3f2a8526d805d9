#include "GenomeFileInfo.h"

#include "GenomeInput.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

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

}  // namespace

GenomeFileInfo DescribeLoadedGenome(const std::string& path, const std::vector<GenomeRecord>& records)
{
    GenomeFileInfo info;
    info.path = path;
    info.fileName = PrintableFileName(path);
    // The first record holds the bases before any header; one more per header.
    info.nRecords = records.empty() ? 0 : static_cast<int>(records.size() - 1);
    const std::string& firstName = info.nRecords ? records[1].name : std::string();
    info.sequenceName = firstName.empty() ? NameFromFile(info.fileName) : firstName;
    info.records = records;
    // Bases before any header, or a header without a word: named as a file without headers is.
    for (GenomeRecord& record : info.records)
        if (record.name.empty())
            record.name = NameFromFile(info.fileName);
    return info;
}

namespace {

// The records of the text fed to a filter in pieces; names and count kept
// even when the text turns out to be no genome, the records then dropped.
class CRecordScan
{
public:
    void Append(const char* p, size_t n)
    {
        m_bases.clear();
        m_filter.Append(p, n, m_bases, &m_records);
    }
    GenomeFileInfo Describe(const std::string& path, bool bWhole) const
    {
        GenomeFileInfo info = DescribeLoadedGenome(path, m_records);
        if (!bWhole || m_filter.Refusal())
            info.records.clear();
        return info;
    }

private:
    CBaseFilter m_filter;
    std::string m_bases;
    std::vector<GenomeRecord> m_records;
};

// Feeds the whole file to \p scan; false when it could not be read to its end.
bool ScanFile(const std::string& path, CRecordScan& scan)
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

GenomeFileInfo DescribeGenomeText(const std::string& path, const std::string& text)
{
    CRecordScan scan;
    scan.Append(text.data(), text.size());
    return scan.Describe(path, true);
}

GenomeFileInfo DescribeGenomeFile(const std::string& path)
{
    // The bases are counted even in a file of one record: the letters the
    // run drops must be known to write the file's own coordinates.
    CRecordScan scan;
    const bool bWhole = ScanFile(path, scan);
    return scan.Describe(path, bWhole);
}

std::vector<GenomeRecord> RecordsOfGenome(const GenomeFileInfo& info, int nGenomeLength)
{
    std::vector<GenomeRecord> records;
    int64_t nTotal = 0;
    for (size_t r = 0; r < info.records.size(); ++r) {
        const GenomeRecord& record = info.records[r];
        nTotal += record.nLength;
        // Every header is a record, empty or N's alone; the first stretch
        // (before any header) is one only when the file has letters there.
        if (r > 0 || record.InputLength() > 0)
            records.push_back(record);
    }
    if (nTotal == 0 || nTotal != nGenomeLength)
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

size_t RecordAt(const std::vector<GenomeRecord>& records, int64_t q)
{
    const auto it = std::upper_bound(records.begin(), records.end(), q,
                                     [](int64_t p, const GenomeRecord& r) { return p < r.nStart; });
    return it == records.begin() ? 0 : static_cast<size_t>(it - records.begin() - 1);
}
