#include "PlacementFile.h"

#include "PlacementSearch.h"
#include "ReadFiles.h"
#include "Version.h"

#include <htslib/hts.h>
#include <htslib/sam.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The platform named in the read group: reads of a few hundred bases cut at
// random from the whole genome, as capillary shotgun sequencing made them.
constexpr char kReadGroupPlatform[] = "CAPILLARY";

// The reason given when the run's files are given up.
constexpr char kGivenUp[] = "Interrupted system call";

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
    int nStart = INT_MAX;       // the read's start in the genome; INT_MAX: unplaced
    int nPieceStart = INT_MAX;  // genome position of this record's first aligned base; sorted on
    uint32_t nAltFirst = 0;     // the read's starts found past the run's in m_alternatives
    uint32_t nAltCount = 0;     // (listed on its primary record only)
    uint8_t nMapq = 0;
    bool bReverse = false;
    bool bSecondary = false;
};

// The part of a read at one start that lies in one genome record: read
// bases nFrom..nFrom+nLength-1 on genome positions nGenome.. of record nRecord.
struct Piece
{
    size_t nRecord = 0;
    int nGenome = 0;
    int nFrom = 0;
    int nLength = 0;
};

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
        : m_run(run), m_s(*run.pSequencer), m_records(RecordsOfGenome(run.genome, m_s.GenomeLength())),
          m_commandLine(commandLine)
    {
        // A header field holds no tab or line end.
        for (char& c : m_commandLine)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = ' ';
        m_readGroup = ReadGroupId(run.genome);
    }

    // Every placement and unplaced read of the run, in coordinate order: one
    // record per piece of a start (a read running past its record's end goes
    // on as a supplementary record in the next).
    void Collect()
    {
        CPlacementSearch search(m_s);
        const double dSpread = MismatchSpread(m_s);
        ReadStarts found;
        std::vector<int> own, others;
        m_s.ReplayReads(true, [&](const ReplayedRead& read) {
            Placement p;
            p.nRead = read.nNumber;
            p.nCandidates = read.nCandidates;
            p.nStateBefore = read.nStateBefore;
            p.bReverse = read.nStrand == 1;
            if (read.starts.empty()) {
                m_placements.push_back(p);
                return true;
            }
            search.Search(read.pBases, read.nStrand, read.starts, found);
            own.clear();
            for (const int nStart : read.starts)
                own.push_back(search.Mismatches(read.pPlaced, nStart));
            // The primary: the run's start with the fewest mismatches, the leftmost of equals.
            size_t nPrimary = 0;
            for (size_t i = 1; i < own.size(); ++i)
                if (std::pair(own[i], read.starts[i]) < std::pair(own[nPrimary], read.starts[nPrimary]))
                    nPrimary = i;
            for (size_t i = 0; i < read.starts.size(); ++i) {
                others.clear();
                for (size_t j = 0; j < own.size(); ++j)
                    if (j != i)
                        others.push_back(own[j]);
                for (const FoundStart& other : found.others)
                    others.push_back(other.nMismatches);
                if (found.nBestOutside >= 0)
                    others.push_back(found.nBestOutside);
                p.nStart = read.starts[i];
                p.bSecondary = i != nPrimary;
                p.nMapq = static_cast<uint8_t>(PlacementMapq(own[i], others, dSpread));
                p.nAltFirst = static_cast<uint32_t>(m_alternatives.size());
                p.nAltCount = p.bSecondary ? 0 : static_cast<uint32_t>(found.others.size());
                for (const Piece& piece : Pieces(p.nStart)) {
                    p.nPieceStart = piece.nGenome;
                    m_placements.push_back(p);
                }
            }
            m_alternatives.insert(m_alternatives.end(), found.others.begin(), found.others.end());
            return !m_run.GivenUp();
        });
        // Read order (and a read's starts in the order counted) within a position.
        std::stable_sort(m_placements.begin(), m_placements.end(),
                         [](const Placement& a, const Placement& b) { return a.nPieceStart < b.nPieceStart; });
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
            if (m_run.GivenUp()) {
                reason = kGivenUp;
                return false;
            }
            ReadOrigin origin;
            m_s.RedrawRead(p.nStateBefore, bases.data(), origin);
            if (p.bReverse && p.nStart != INT_MAX)
                ReverseComplementBases(bases);
            if (!Fill(*pRecord, p, bases, qualities, origin)) {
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
    // The pieces of the read at genome position nStart, one per record it
    // touches, in the read's order.
    std::vector<Piece> Pieces(int nStart) const
    {
        std::vector<Piece> pieces;
        const int R = m_s.ReadSize();
        for (size_t r = RecordAt(m_records, nStart); r < m_records.size(); ++r) {
            const GenomeRecord& record = m_records[r];
            const int nFrom = pieces.empty() ? 0 : pieces.back().nFrom + pieces.back().nLength;
            if (nFrom >= R)
                break;
            const int nGenome = nStart + nFrom;
            const auto nLength = static_cast<int>(std::min<int64_t>(R - nFrom, record.nStart + record.nLength - nGenome));
            pieces.push_back({r, nGenome, nFrom, nLength});
        }
        return pieces;
    }

    // A piece's alignment: its position in the file's record, its CIGAR (the
    // read's bases outside it soft-clipped, the letters the run dropped
    // inside it deleted) and its edit distance to the genome.
    struct Alignment
    {
        hts_pos_t nPos = 0;
        std::vector<uint32_t> cigar;
        int nEdits = 0;     // NM: mismatches against the genome and deleted letters
        int nScaffold = 0;  // mismatches against the scaffold
    };

    Alignment Align(const Piece& piece, const char* pPlaced) const
    {
        Alignment a;
        const GenomeRecord& record = m_records[piece.nRecord];
        const int64_t nKept = piece.nGenome - record.nStart;
        a.nPos = record.InputOffset(nKept);
        if (piece.nFrom > 0)
            a.cigar.push_back(bam_cigar_gen(static_cast<uint32_t>(piece.nFrom), BAM_CSOFT_CLIP));
        auto it = std::upper_bound(record.dropped.begin(), record.dropped.end(), nKept,
                                   [](int64_t q, const DroppedRun& run) { return q < run.nAt; });
        int nMatched = 0;
        for (; it != record.dropped.end() && it->nAt < nKept + piece.nLength; ++it) {
            const auto nRun = static_cast<int>(it->nAt - nKept);
            a.cigar.push_back(bam_cigar_gen(static_cast<uint32_t>(nRun - nMatched), BAM_CMATCH));
            a.cigar.push_back(bam_cigar_gen(static_cast<uint32_t>(it->nLength), BAM_CDEL));
            a.nEdits += static_cast<int>(it->nLength);
            nMatched = nRun;
        }
        a.cigar.push_back(bam_cigar_gen(static_cast<uint32_t>(piece.nLength - nMatched), BAM_CMATCH));
        const int nAfter = m_s.ReadSize() - piece.nFrom - piece.nLength;
        if (nAfter > 0)
            a.cigar.push_back(bam_cigar_gen(static_cast<uint32_t>(nAfter), BAM_CSOFT_CLIP));
        const char* pGenome = m_s.Genome();
        for (int j = 0; j < piece.nLength; ++j) {
            const char c = pPlaced[piece.nFrom + j];
            a.nEdits += c != pGenome[piece.nGenome + j];
            a.nScaffold += c != m_s.ScaffoldBase(piece.nGenome + j);
        }
        return a;
    }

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
        bMade = bMade && sam_hdr_add_line(pHeader, "RG", "ID", m_readGroup.c_str(), "SM", m_readGroup.c_str(),
                                          "PL", kReadGroupPlatform, "DS", ReadGroupDescription().c_str(),
                                          nullptr) == 0;
        bMade = bMade && sam_hdr_add_line(pHeader, "PG", "ID", "sequencer", "PN", "sequencer", "VN",
                                          SequencerVersion(), "CL", m_commandLine.c_str(), nullptr) == 0;
        if (!bMade) {
            sam_hdr_destroy(pHeader);
            return nullptr;
        }
        return pHeader;
    }

    std::string ReadGroupDescription() const
    {
        char text[200];
        std::snprintf(text, sizeof text,
                      "simulated shotgun reads: read size %d, %s, error rate %g, key size %d, coverage %g, seed %u",
                      m_s.ReadSize(), m_s.ReadHasErrors() ? "substitutions" : "error-free", m_s.ErrorRate(),
                      m_s.KeySize(), m_s.TargetCoverage(), static_cast<unsigned>(m_s.Seed()));
        return text;
    }

    bool Fill(bam1_t& record, const Placement& p, const std::string& bases, const std::string& qualities,
              const ReadOrigin&) const
    {
        const std::string name = ReadName(p.nRead);
        uint16_t nFlag = BAM_FUNMAP;
        int32_t nTid = -1;
        hts_pos_t nPos = -1;
        uint8_t nMapq = 0;
        Alignment alignment;
        std::string otherPieces, alternatives;
        if (p.nStart != INT_MAX) {
            const std::vector<Piece> pieces = Pieces(p.nStart);
            nMapq = p.nMapq;
            for (const Piece& piece : pieces) {
                const Alignment a = Align(piece, bases.data());
                if (piece.nGenome == p.nPieceStart) {
                    nTid = static_cast<int32_t>(piece.nRecord);
                    alignment = a;
                    if (piece.nFrom > 0)
                        nFlag = BAM_FSUPPLEMENTARY;
                } else
                    otherPieces += SaEntry(piece, a, p.bReverse, nMapq);
            }
            nPos = alignment.nPos;
            if (!(nFlag & BAM_FSUPPLEMENTARY))
                alternatives = AlternativesTag(p, bases);
            nFlag = static_cast<uint16_t>((nFlag & BAM_FSUPPLEMENTARY) | (p.bReverse ? BAM_FREVERSE : 0) |
                                          (p.bSecondary ? BAM_FSECONDARY : 0));
        }
        // Room for the tags: NM, the scaffold's mismatches, the candidates
        // (up to 4 + 8 bytes each), the read group and the other pieces.
        const size_t nAuxBytes = 48 + m_readGroup.size() + otherPieces.size() + alternatives.size();
        if (bam_set1(&record, name.size(), name.c_str(), nFlag, nTid, nPos, nMapq, alignment.cigar.size(),
                     alignment.cigar.data(), -1, -1, 0, bases.size(), bases.data(), qualities.data(), nAuxBytes) < 0)
            return false;
        if (p.nStart != INT_MAX && (bam_aux_update_int(&record, "NM", alignment.nEdits) < 0 ||
                                    bam_aux_update_int(&record, kScaffoldMismatchesTag, alignment.nScaffold) < 0))
            return false;
        if (!otherPieces.empty() && bam_aux_update_str(&record, "SA", static_cast<int>(otherPieces.size() + 1),
                                                       otherPieces.c_str()) < 0)
            return false;
        if (!alternatives.empty() && bam_aux_update_str(&record, "XA", static_cast<int>(alternatives.size() + 1),
                                                        alternatives.c_str()) < 0)
            return false;
        return bam_aux_update_int(&record, kCandidatesTag, p.nCandidates) == 0 &&
               bam_aux_update_str(&record, "RG", static_cast<int>(m_readGroup.size() + 1), m_readGroup.c_str()) == 0;
    }

    // The starts within the budget the run did not count, as an XA tag's
    // "rname,±pos,CIGAR,NM;" entries; \p placed holds the read as placed.
    std::string AlternativesTag(const Placement& p, const std::string& placed) const
    {
        std::string tag;
        std::string reversed;
        for (uint32_t i = 0; i < p.nAltCount; ++i) {
            const FoundStart& other = m_alternatives[p.nAltFirst + i];
            const bool bReverse = other.nStrand == 1;
            const std::string* pBases = &placed;
            if (bReverse != p.bReverse) {
                if (reversed.empty()) {
                    reversed = placed;
                    ReverseComplementBases(reversed);
                }
                pBases = &reversed;
            }
            const Piece piece = Pieces(other.nStart).front();
            const Alignment a = Align(piece, pBases->data());
            tag += m_records[piece.nRecord].name + "," + (bReverse ? "-" : "+") + std::to_string(a.nPos + 1) + "," +
                   CigarText(a) + "," + std::to_string(a.nEdits) + ";";
        }
        return tag;
    }

    static std::string CigarText(const Alignment& a)
    {
        std::string text;
        for (const uint32_t op : a.cigar)
            text += std::to_string(bam_cigar_oplen(op)) + bam_cigar_opchr(op);
        return text;
    }

    // One entry of an SA tag: "rname,pos,strand,CIGAR,mapQ,NM;".
    std::string SaEntry(const Piece& piece, const Alignment& a, bool bReverse, int nMapq) const
    {
        std::string entry = m_records[piece.nRecord].name + "," + std::to_string(a.nPos + 1) + "," +
                            (bReverse ? "-" : "+") + "," + CigarText(a);
        return entry + "," + std::to_string(nMapq) + "," + std::to_string(a.nEdits) + ";";
    }

    const RunSummary& m_run;
    const CSequencer& m_s;
    const std::vector<GenomeRecord> m_records;
    std::string m_commandLine;
    std::string m_readGroup;
    std::vector<Placement> m_placements;
    std::vector<FoundStart> m_alternatives;
};

}  // namespace

bool IsBamPath(const std::string& path)
{
    return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".bam") == 0;
}

std::string ReadGroupId(const GenomeFileInfo& genome)
{
    // An ID is one word of printable characters.
    std::string id = genome.sequenceName;
    for (char& c : id)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            c = '_';
    return id.empty() ? "genome" : id;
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
    writer.Collect();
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
