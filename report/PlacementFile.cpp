#include "PlacementFile.h"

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

// One record of the file, kept from the search until the file is written in
// coordinate order; the read itself is drawn again from its generator state.
struct Placement
{
    int64_t nRead = 0;
    int64_t nCandidates = 0;
    uint32_t nStateBefore = 0;
    int nStart = INT_MAX;  // genome position; INT_MAX: unplaced, sorted last
    int nMismatches = 0;
    int nStarts = 0;       // verified starts of the read
    bool bReverse = false;
    bool bSecondary = false;
};

void ReverseComplement(std::string& bases)
{
    std::reverse(bases.begin(), bases.end());
    for (char& c : bases)
        c = c == 'A' ? 'T' : c == 'C' ? 'G' : c == 'G' ? 'C' : 'A';
}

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
        : m_s(*run.pSequencer), m_records(RecordsOfGenome(run.genome, m_s.GenomeLength())),
          m_commandLine(commandLine)
    {
        // A header field holds no tab or line end.
        for (char& c : m_commandLine)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = ' ';
    }

    // Every placement and unplaced read of the run, in coordinate order.
    void Collect()
    {
        const int R = m_s.ReadSize();
        m_s.ReplayReads(true, [&](const ReplayedRead& read) {
            Placement p;
            p.nRead = read.nNumber;
            p.nCandidates = read.nCandidates;
            p.nStateBefore = read.nStateBefore;
            p.nStarts = static_cast<int>(read.starts.size());
            p.bReverse = read.nStrand == 1;
            if (read.starts.empty())
                m_placements.push_back(p);
            for (size_t i = 0; i < read.starts.size(); ++i) {
                p.nStart = read.starts[i];
                p.bSecondary = i > 0;
                const int nAligned = Aligned(p.nStart, R);
                p.nMismatches = 0;
                for (int j = 0; j < nAligned; ++j)
                    p.nMismatches += read.pPlaced[j] != m_s.ScaffoldBase(p.nStart + j);
                m_placements.push_back(p);
            }
            return true;
        });
        // Read order (and a read's starts in the order counted) within a position.
        std::stable_sort(m_placements.begin(), m_placements.end(),
                         [](const Placement& a, const Placement& b) { return a.nStart < b.nStart; });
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
        std::string bases(static_cast<size_t>(m_s.ReadSize()), 'A');
        for (const Placement& p : m_placements) {
            ReadOrigin origin;
            m_s.RedrawRead(p.nStateBefore, bases.data(), origin);
            if (p.bReverse && p.nStart != INT_MAX)
                ReverseComplement(bases);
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
    // Bases of a read at genome position nStart that lie in its record.
    int Aligned(int nStart, int R) const
    {
        const GenomeRecord& record = m_records[RecordAt(m_records, nStart)];
        return static_cast<int>(std::min<int64_t>(R, record.nStart + record.nLength - nStart));
    }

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

    bool Fill(bam1_t& record, const Placement& p, const std::string& bases, const std::string& qualities) const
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
            const int nAligned = Aligned(p.nStart, R);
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

    const CSequencer& m_s;
    const std::vector<GenomeRecord> m_records;
    std::string m_commandLine;
    std::vector<Placement> m_placements;
};

}  // namespace

int PlacementMapq(int nStarts)
{
    if (nStarts <= 1)
        return 60;
    const double dWrong = 1.0 - 1.0 / nStarts;
    return std::clamp(static_cast<int>(std::lround(-10.0 * std::log10(dWrong))), 0, 60);
}

bool IsBamPath(const std::string& path)
{
    return PathEndsWith(path, ".bam");
}

std::string PlacementIndexPath(const std::string& path)
{
    return path + ".bai";
}

std::string RunnerCommandLine(const CSequencer& s)
{
    std::string command = "sequencer-cli";
    if (!s.Params().path.empty())
        command += " '" + s.Params().path + "'";
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, " --error-rate %g --key-size %d --coverage %g --read-size %d",
                  s.ErrorRate(), s.KeySize(), s.TargetCoverage(), s.ReadSize());
    return command + numbers + " --errors " + (s.ReadHasErrors() ? "yes" : "no") + " --seed " +
           std::to_string(s.Seed());
}

bool SavePlacements(const std::string& path, const RunSummary& run, const std::string& commandLine,
                    std::string& error)
{
    CPlacementWriter writer(run, commandLine);
    writer.Collect();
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
