#include "PlacementFile.h"

#include "PlacementRecords.h"

#include "ReadFiles.h"
#include "Version.h"

#include <htslib/hts.h>
#include <htslib/sam.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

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
        : m_placements(run), m_s(m_placements.Sequencer()), m_records(m_placements.Records()),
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
            const std::string length = std::to_string(record.nLength);
            bMade = bMade && sam_hdr_add_line(pHeader, "SQ", "SN", record.name.c_str(), "LN", length.c_str(),
                                              nullptr) == 0;
        }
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
        const int R = m_s.ReadSize();
        uint32_t cigar[2];
        size_t nCigar = 0;
        uint16_t nFlag = BAM_FUNMAP;
        int32_t nTid = -1;
        hts_pos_t nPos = -1;
        uint8_t nMapq = 0;
        if (p.nStart != INT_MAX) {
            const size_t r = RecordAt(m_records, p.nStart);
            nTid = static_cast<int32_t>(r);
            nPos = p.nStart - m_records[r].nStart;
            const int nAligned = m_placements.Aligned(p.nStart);
            cigar[nCigar++] = bam_cigar_gen(nAligned, BAM_CMATCH);
            if (nAligned < R)
                cigar[nCigar++] = bam_cigar_gen(R - nAligned, BAM_CSOFT_CLIP);
            nFlag = static_cast<uint16_t>((p.bReverse ? BAM_FREVERSE : 0) | (p.bSecondary ? BAM_FSECONDARY : 0));
            nMapq = static_cast<uint8_t>(PlacementMapq(p.nStarts));
        }
        // Room for NM and the candidates tag: two tags of up to 4 + 8 bytes.
        constexpr size_t kAuxBytes = 24;
        if (bam_set1(&record, name.size(), name.c_str(), nFlag, nTid, nPos, nMapq, nCigar, cigar, -1, -1, 0,
                     bases.size(), bases.data(), qualities.data(), kAuxBytes) < 0)
            return false;
        if (p.nStart != INT_MAX && bam_aux_update_int(&record, "NM", p.nMismatches) < 0)
            return false;
        return bam_aux_update_int(&record, kCandidatesTag, p.nCandidates) == 0;
    }

    const CPlacementRecords m_placements;
    const CSequencer& m_s;
    const std::vector<GenomeRecord>& m_records;
    std::string m_commandLine;
};

}  // namespace

bool IsBamPath(const std::string& path)
{
    return PathEndsWith(path, ".bam");
}

std::string PlacementIndexPath(const std::string& path)
{
    return path + ".bai";
}

bool SavePlacements(const std::string& path, const RunSummary& run, const std::string& commandLine,
                    std::string& error)
{
    CPlacementWriter writer(run, commandLine);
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
