#include "PlacementFile.h"

#include "ReadFiles.h"
#include "Version.h"

#include <htslib/hts.h>
#include <htslib/sam.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <strings.h>
#include <vector>

namespace {

// The reason given when the run's files are given up.
constexpr char kGivenUp[] = "Interrupted system call";

// A BAI indexes positions below 2^29; a longer record needs a CSI index,
// whose bins start at 2^14 bases.
constexpr int64_t kBaiMaxLength = int64_t{1} << 29;
constexpr int kCsiMinShift = 14;

struct SamCloser
{
    void operator()(samFile* p) const { sam_close(p); }
};
struct HeaderFreer
{
    void operator()(sam_hdr_t* p) const { sam_hdr_destroy(p); }
};
struct RecordFreer
{
    void operator()(bam1_t* p) const { bam_destroy1(p); }
};
using HeaderPtr = std::unique_ptr<sam_hdr_t, HeaderFreer>;

// Runs one htslib step with errno cleared before it; when it fails, \p reason
// says what failed with the system's reason, errno read at once, before
// anything else (a destructor's close, a message's allocation) may change it.
template <class Step>
bool HtsStep(const char* pWhat, std::string& reason, Step step)
{
    errno = 0;
    if (step())
        return true;
    const int nErrno = errno;
    reason = std::string(pWhat) + (nErrno ? std::string(": ") + std::strerror(nErrno) : std::string());
    return false;
}

class CPlacementWriter
{
public:
    CPlacementWriter(const RunSummary& run, const std::string& commandLine)
        : m_run(run), m_placements(run), m_s(m_placements.Sequencer()), m_records(m_placements.Records()),
          m_commandLine(HeaderCommandLine(commandLine))
    {
    }

    /// Writes to \p path, with \p pIndex (null: none) written beside it.
    bool Write(const std::string& path, const PlacementIndex* pIndex, bool bBam, std::string& reason)
    {
        std::unique_ptr<samFile, SamCloser> pFile;
        if (!HtsStep("htslib cannot open it", reason, [&] {
                pFile.reset(sam_open(path.c_str(), bBam ? "wb" : "w"));
                return pFile != nullptr;
            }))
            return false;
        // The blocks compressed on the run's threads too: the same bytes.
        if (bBam && m_s.Threads() > 1 &&
            !HtsStep("htslib cannot start its threads", reason,
                     [&] { return hts_set_threads(pFile.get(), m_s.Threads()) == 0; }))
            return false;
        HeaderPtr pHeader;
        if (!HtsStep("htslib cannot make its header", reason, [&] { return (pHeader = MakeHeader()) != nullptr; }) ||
            !HtsStep("htslib cannot write its header", reason,
                     [&] { return sam_hdr_write(pFile.get(), pHeader.get()) >= 0; }))
            return false;
        if (pIndex && !HtsStep("htslib cannot start its index", reason, [&] {
                return sam_idx_init(pFile.get(), pHeader.get(), pIndex->nMinShift, pIndex->path.c_str()) >= 0;
            }))
            return false;
        std::unique_ptr<bam1_t, RecordFreer> pRecord;
        if (!HtsStep("htslib cannot make a record", reason, [&] {
                pRecord.reset(bam_init1());
                return pRecord != nullptr;
            }))
            return false;
        const std::string qualities(static_cast<size_t>(m_s.ReadSize()), static_cast<char>(ReadQuality(m_s)));
        std::string bases;
        for (const PlacementRecord& p : m_placements.Placements()) {
            if (m_run.GivenUp()) {
                reason = kGivenUp;
                return false;
            }
            m_placements.PlacedBases(p, bases);
            if (!HtsStep("htslib cannot make a record", reason, [&] { return Fill(*pRecord, p, bases, qualities); }) ||
                !HtsStep("htslib cannot write a record", reason,
                         [&] { return sam_write1(pFile.get(), pHeader.get(), pRecord.get()) >= 0; }))
                return false;
        }
        if (pIndex && !HtsStep("htslib cannot write its index", reason, [&] { return sam_idx_save(pFile.get()) >= 0; }))
            return false;
        // Closing flushes the last block: its failure is the file's.
        return HtsStep("htslib cannot finish it", reason, [&] { return sam_close(pFile.release()) >= 0; });
    }

    const std::vector<GenomeRecord>& Records() const { return m_records; }

private:
    // The header, or null when htslib could not make it.
    HeaderPtr MakeHeader() const
    {
        HeaderPtr pHeader(sam_hdr_init());
        if (!pHeader)
            return nullptr;
        sam_hdr_t* h = pHeader.get();
        bool bMade = sam_hdr_add_line(h, "HD", "VN", "1.6", "SO", "coordinate", nullptr) == 0;
        for (const GenomeRecord& record : m_records) {
            const std::string length = std::to_string(record.InputLength());
            bMade = bMade && sam_hdr_add_line(h, "SQ", "SN", record.name.c_str(), "LN", length.c_str(), nullptr) == 0;
        }
        const std::string& group = m_placements.ReadGroup();
        bMade = bMade && sam_hdr_add_line(h, "RG", "ID", group.c_str(), "SM", group.c_str(), "PL", kReadGroupPlatform,
                                          "DS", m_placements.ReadGroupDescription().c_str(), nullptr) == 0;
        bMade = bMade && sam_hdr_add_line(h, "PG", "ID", "sequencer", "PN", "sequencer", "VN", SequencerVersion(),
                                          "CL", m_commandLine.c_str(), nullptr) == 0;
        return bMade ? std::move(pHeader) : nullptr;
    }

    bool Fill(bam1_t& record, const PlacementRecord& p, const std::string& bases, const std::string& qualities) const
    {
        const std::string name = ReadName(p.nRead);
        const PlacementFields f = m_placements.Fields(p, bases);
        const std::string& group = m_placements.ReadGroup();
        // Room for the tags: NM, the scaffold's mismatches, the candidates,
        // the other starts' count (up to 4 + 8 bytes each), the read group
        // and the other pieces.
        const size_t nAuxBytes = 60 + group.size() + f.sa.size() + f.xa.size();
        if (bam_set1(&record, name.size(), name.c_str(), f.nFlag, f.nRecord, f.nPos,
                     static_cast<uint8_t>(f.nMapq), f.cigar.size(), f.cigar.data(), -1, -1, 0, bases.size(),
                     bases.data(), qualities.data(), nAuxBytes) < 0)
            return false;
        if (f.nRecord >= 0 && (bam_aux_update_int(&record, "NM", f.nEdits) < 0 ||
                               bam_aux_update_int(&record, kScaffoldMismatchesTag, f.nScaffold) < 0))
            return false;
        if (!f.sa.empty() && bam_aux_update_str(&record, "SA", static_cast<int>(f.sa.size() + 1), f.sa.c_str()) < 0)
            return false;
        if (!f.xa.empty() && bam_aux_update_str(&record, "XA", static_cast<int>(f.xa.size() + 1), f.xa.c_str()) < 0)
            return false;
        if (f.nAlternatives > 0 && bam_aux_update_int(&record, kAlternativesTag, f.nAlternatives) < 0)
            return false;
        return bam_aux_update_int(&record, kCandidatesTag, p.nCandidates) == 0 &&
               bam_aux_update_str(&record, "RG", static_cast<int>(group.size() + 1), group.c_str()) == 0;
    }

    const RunSummary& m_run;
    const CPlacementRecords m_placements;
    const CSequencer& m_s;
    const std::vector<GenomeRecord>& m_records;
    std::string m_commandLine;
};

}  // namespace

bool IsBamPath(const std::string& path)
{
    return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".bam") == 0;
}

std::vector<PlacementIndex> PlacementIndexFiles(const std::string& bamPath, const std::vector<GenomeRecord>* pRecords)
{
    const PlacementIndex bai{bamPath + ".bai", PlacementIndexKind::Bai, 0};
    const PlacementIndex csi{bamPath + ".csi", PlacementIndexKind::Csi, kCsiMinShift};
    if (!pRecords)
        return {bai, csi};
    // The positions written are the file's, letters the run dropped included.
    const bool bLong = std::any_of(pRecords->begin(), pRecords->end(),
                                   [](const GenomeRecord& r) { return r.InputLength() >= kBaiMaxLength; });
    return {bLong ? csi : bai};
}

bool SavePlacements(const std::string& path, const RunSummary& run, const std::string& commandLine,
                    std::string& error)
{
    // Failures are reported once, by the caller, not by htslib's own lines too.
    hts_set_log_level(HTS_LOG_OFF);
    CPlacementWriter writer(run, commandLine);
    if (run.GivenUp()) {
        error = "cannot write '" + path + "': " + kGivenUp;
        return false;
    }
    if (path == "-") {
        std::string reason;
        if (!writer.Write("-", nullptr, false, reason)) {
            error = "cannot write to standard output: " + reason;
            return false;
        }
        return true;
    }
    const bool bBam = IsBamPath(path);
    std::vector<std::string> paths{path};
    std::optional<PlacementIndex> index;
    if (bBam) {
        index = PlacementIndexFiles(path, &writer.Records()).front();
        paths.push_back(index->path);
    }
    return WriteFilesAtomically(
        paths,
        [&](const std::vector<std::string>& temps, std::string& reason) {
            // The index is written under its temporary name; a stream as the
            // file (a device, a pipe) gets none.
            std::optional<PlacementIndex> temporary = index;
            if (temporary && !temps[1].empty())
                temporary->path = temps[1];
            else
                temporary.reset();
            return writer.Write(temps[0], temporary ? &*temporary : nullptr, bBam, reason);
        },
        error);
}
