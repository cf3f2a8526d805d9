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

// What failed, with the system's reason when htslib left one in errno.
std::string HtsFailure(const char* pWhat)
{
    return std::string(pWhat) + (errno ? std::string(": ") + std::strerror(errno) : std::string());
}

class CPlacementWriter
{
public:
    CPlacementWriter(const RunSummary& run, const std::string& commandLine)
        : m_run(run), m_placements(run), m_s(m_placements.Sequencer()), m_records(m_placements.Records()),
          m_commandLine(HeaderCommandLine(commandLine))
    {
    }

    bool Write(const std::string& path, const std::string& indexPath, bool bBam, std::string& reason)
    {
        errno = 0;
        std::unique_ptr<samFile, SamCloser> pFile(sam_open(path.c_str(), bBam ? "wb" : "w"));
        if (!pFile) {
            reason = HtsFailure("htslib cannot open it");
            return false;
        }
        std::unique_ptr<sam_hdr_t, HeaderFreer> pHeader(MakeHeader());
        if (!pHeader) {
            reason = HtsFailure("htslib cannot make its header");
            return false;
        }
        if (sam_hdr_write(pFile.get(), pHeader.get()) < 0) {
            reason = HtsFailure("htslib cannot write its header");
            return false;
        }
        if (bBam && !indexPath.empty() &&
            sam_idx_init(pFile.get(), pHeader.get(), NeedsCsi() ? kCsiMinShift : 0, indexPath.c_str()) < 0) {
            reason = HtsFailure("htslib cannot start its index");
            return false;
        }
        std::unique_ptr<bam1_t, RecordFreer> pRecord(bam_init1());
        if (!pRecord) {
            reason = HtsFailure("htslib cannot make a record");
            return false;
        }
        const std::string qualities(static_cast<size_t>(m_s.ReadSize()), static_cast<char>(ReadQuality(m_s)));
        std::string bases;
        for (const PlacementRecord& p : m_placements.Placements()) {
            if (m_run.GivenUp()) {
                reason = kGivenUp;
                return false;
            }
            m_placements.PlacedBases(p, bases);
            if (!Fill(*pRecord, p, bases, qualities)) {
                reason = HtsFailure("htslib cannot make a record");
                return false;
            }
            if (sam_write1(pFile.get(), pHeader.get(), pRecord.get()) < 0) {
                reason = HtsFailure("htslib cannot write a record");
                return false;
            }
        }
        if (bBam && !indexPath.empty() && sam_idx_save(pFile.get()) < 0) {
            reason = HtsFailure("htslib cannot write its index");
            return false;
        }
        // Closing flushes the last block: its failure is the file's.
        if (sam_close(pFile.release()) < 0) {
            reason = HtsFailure("htslib cannot finish it");
            return false;
        }
        return true;
    }

    bool NeedsCsi() const
    {
        return std::any_of(m_records.begin(), m_records.end(),
                           [](const GenomeRecord& r) { return r.nLength >= kBaiMaxLength; });
    }

private:
    sam_hdr_t* MakeHeader() const
    {
        sam_hdr_t* pHeader = sam_hdr_init();
        if (!pHeader)
            return nullptr;
        bool bMade = sam_hdr_add_line(pHeader, "HD", "VN", "1.6", "SO", "coordinate", nullptr) == 0;
        for (const GenomeRecord& record : m_records) {
            const std::string length = std::to_string(record.InputLength());
            bMade = bMade && sam_hdr_add_line(pHeader, "SQ", "SN", record.name.c_str(), "LN", length.c_str(),
                                              nullptr) == 0;
        }
        const std::string& group = m_placements.ReadGroup();
        bMade = bMade && sam_hdr_add_line(pHeader, "RG", "ID", group.c_str(), "SM", group.c_str(), "PL",
                                          kReadGroupPlatform, "DS", m_placements.ReadGroupDescription().c_str(),
                                          nullptr) == 0;
        bMade = bMade && sam_hdr_add_line(pHeader, "PG", "ID", "sequencer", "PN", "sequencer", "VN",
                                          SequencerVersion(), "CL", m_commandLine.c_str(), nullptr) == 0;
        if (!bMade) {
            sam_hdr_destroy(pHeader);
            return nullptr;
        }
        return pHeader;
    }

    bool Fill(bam1_t& record, const PlacementRecord& p, const std::string& bases, const std::string& qualities) const
    {
        const std::string name = ReadName(p.nRead);
        const PlacementFields f = m_placements.Fields(p, bases);
        const std::string& group = m_placements.ReadGroup();
        // Room for the tags: NM, the scaffold's mismatches, the candidates
        // (up to 4 + 8 bytes each), the read group and the other pieces.
        const size_t nAuxBytes = 48 + group.size() + f.sa.size() + f.xa.size();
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

std::string PlacementIndexPath(const std::string& path)
{
    return path + ".bai";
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
        if (!writer.Write("-", "", false, reason)) {
            error = "cannot write to standard output: " + reason;
            return false;
        }
        return true;
    }
    const bool bBam = IsBamPath(path);
    std::vector<std::string> paths{path};
    if (bBam)
        paths.push_back(writer.NeedsCsi() ? path + ".csi" : PlacementIndexPath(path));
    return WriteFilesAtomically(
        paths,
        [&](const std::vector<std::string>& temps, std::string& reason) {
            return writer.Write(temps[0], temps.size() > 1 ? temps[1] : std::string(), bBam, reason);
        },
        error);
}
