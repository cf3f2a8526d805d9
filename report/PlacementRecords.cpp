#include "PlacementRecords.h"

#include "KmerIndex.h"
#include "ReadFiles.h"
#include "ReadSlot.h"
#include "Version.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Text is handed on in pieces of about this many bytes.
constexpr size_t kPieceBytes = size_t{1} << 18;

}  // namespace

// The low four bits of each value pick the letter and the rest is the length: 84 is 5 << 4 | 4,
// giving "5S". Operation codes must lie in 0..8, the letters the table has. An empty span gives an
// empty string, so the SAM writer puts "*" for unplaced reads itself.
std::string CigarText(std::span<const uint32_t> cigar)
{
    std::string text;
    for (const uint32_t op : cigar) {
        text += std::to_string(op >> 4);
        text += "MIDNSHP=X"[op & 0xF];
    }
    return text;
}

// The run must have a sequencer, and it must outlive this object, which keeps only a reference to
// it. The members are initialised in declaration order, so m_s is ready when the genome length is
// asked for.
CPlacementRecords::CPlacementRecords(const RunSummary& run)
    : m_s(*run.pSequencer), m_records(RecordsOfGenome(run.genome, m_s.GenomeLength())),
      m_readGroup(ReadGroupId(run.genome))
{
    Collect(run);
}

namespace {

// Reads a thread takes at once: the unit of work handed out, and the reads
// whose records one piece of the output holds.
constexpr int64_t kBatchReads = 2048;

}  // namespace

// The records of one read, appended to \p out: one per piece of each of its
// starts (an unplaced read one record), its other starts to \p alternatives.
void CPlacementRecords::CollectRead(const ReadContext& context, const ReplayedRead& read, ReadScratch& scratch,
                                    std::vector<PlacementRecord>& out, std::vector<FoundStart>& alternatives) const
{
    PlacementRecord p;
    p.nRead = read.nNumber;
    p.nCandidates = read.nCandidates;
    p.nStateBefore = read.nStateBefore;
    p.bReverse = read.nStrand == 1;
    if (read.starts.empty()) {
        out.push_back(p);
        return;
    }
    CPlacementSearch& search = scratch.search;
    std::vector<int>& own = scratch.own;
    std::vector<int>& others = scratch.others;
    ReadStarts& found = scratch.found;
    own.clear();
    for (const int nStart : read.starts)
        own.push_back(search.Mismatches(read.pPlaced, nStart));
    // The primary: the run's start with the fewest mismatches, the leftmost of equals.
    size_t nPrimary = 0;
    for (size_t i = 1; i < own.size(); ++i)
        if (std::pair(own[i], read.starts[i]) < std::pair(own[nPrimary], read.starts[nPrimary]))
            nPrimary = i;
    // A placement chance reaches so often that no start can be sure needs no
    // further search: every start's MAPQ is 0 whatever else is found.
    const double dChance = context.chance.Expected(own[nPrimary]);
    found.others.clear();
    found.nBestOutside = -1;
    if (PlacementMapq(own[nPrimary], {}, context.dSpread, dChance) > 0)
        search.Search(read.pBases, read.nStrand, read.starts, own[nPrimary], found);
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
        p.nMapq = static_cast<uint8_t>(PlacementMapq(own[i], others, context.dSpread, context.chance.Expected(own[i])));
        p.nAltFirst = static_cast<uint32_t>(alternatives.size());
        p.nAltCount = p.bSecondary ? 0 : static_cast<uint32_t>(found.others.size());
        p.nBestOutside = found.nBestOutside;
        for (const Piece& piece : Pieces(p.nStart)) {
            p.nPieceStart = piece.nGenome;
            out.push_back(p);
        }
    }
    alternatives.insert(alternatives.end(), found.others.begin(), found.others.end());
}

// Every placement and unplaced read of the run, in coordinate order: one
// record per piece of a start (a read running past its record's end goes
// on as a supplementary record in the next). With more than one thread the
// reads are drawn here, and batches of them, from the generator's state at
// each batch's first read, searched on the run's other threads; the batches'
// records join in read order, so the records are those of one thread.
void CPlacementRecords::Collect(const RunSummary& run)
{
    const std::string scaffold = m_s.ScaffoldText();
    const ReadContext context{MismatchSpread(m_s), CChanceStarts(m_s, scaffold)};
    // Seeds looked up in an index of longer keys where copies still share
    // enough of them: fewer entries a lookup.
    const int nKeySize = ReplayIndexKeySize(m_s);
    CKmerIndex ownIndex;
    if (nKeySize != m_s.KeySize())
        ownIndex.Build(scaffold.data(), m_s.GenomeLength(), nKeySize);
    const CKmerIndex& index = nKeySize != m_s.KeySize() ? ownIndex : m_s.Index();
    const int nThreads = std::max(1, m_s.Threads());
    if (nThreads == 1) {
        ReadScratch scratch{CPlacementSearch(m_s, scaffold, index)};
        m_s.ReplayReads(ReplaySearch::Placements, [&](const ReplayedRead& read) {
            CollectRead(context, read, scratch, m_placements, m_alternatives);
            return !run.GivenUp();
        });
    } else {
        struct Batch
        {
            std::vector<PlacementRecord> records;
            std::vector<FoundStart> alternatives;
        };
        const int64_t nReads = m_s.ReadsRead();
        std::vector<Batch> batches(static_cast<size_t>((nReads + kBatchReads - 1) / kBatchReads));
        // The states before each batch's first read, noted as they are drawn.
        std::vector<uint32_t> states(batches.size());
        std::mutex mutex;
        std::condition_variable drawn;
        size_t nDrawn = 0;
        bool bStop = false;
        std::atomic<size_t> nNext{0};
        const auto work = [&] {
            ReadScratch scratch{CPlacementSearch(m_s, scaffold, index)};
            for (size_t b; (b = nNext.fetch_add(1)) < batches.size();) {
                uint32_t nState = 0;
                {
                    std::unique_lock lock(mutex);
                    drawn.wait(lock, [&] { return nDrawn > b || bStop; });
                    if (bStop && nDrawn <= b)
                        return;
                    nState = states[b];
                }
                const auto nFirst = static_cast<int64_t>(b) * kBatchReads;
                Batch& batch = batches[b];
                m_s.ReplayReadsFrom(nFirst, std::min(nReads, nFirst + kBatchReads), nState, ReplaySearch::Placements,
                                    [&](const ReplayedRead& read) {
                                        CollectRead(context, read, scratch, batch.records, batch.alternatives);
                                        return !run.GivenUp();
                                    });
                if (run.GivenUp())
                    return;
            }
        };
        std::vector<std::thread> threads;
        for (int t = 0; t < nThreads; ++t)
            threads.emplace_back(work);
        m_s.ReplayReads(ReplaySearch::None, [&](const ReplayedRead& read) {
            if (read.nNumber % kBatchReads == 0) {
                const std::lock_guard lock(mutex);
                states[static_cast<size_t>(read.nNumber / kBatchReads)] = read.nStateBefore;
                nDrawn = static_cast<size_t>(read.nNumber / kBatchReads) + 1;
                drawn.notify_all();
            }
            return !run.GivenUp();
        });
        {
            const std::lock_guard lock(mutex);
            bStop = true;
            drawn.notify_all();
        }
        for (std::thread& t : threads)
            t.join();
        for (Batch& batch : batches) {
            const auto nAltOffset = static_cast<uint32_t>(m_alternatives.size());
            for (PlacementRecord& p : batch.records)
                p.nAltFirst += nAltOffset;
            m_placements.insert(m_placements.end(), batch.records.begin(), batch.records.end());
            m_alternatives.insert(m_alternatives.end(), batch.alternatives.begin(), batch.alternatives.end());
        }
    }
    if (!run.GivenUp())
        AddNeighboursCopies(context, CPlacementSearch(m_s, scaffold, index));
    // Read order (and a read's starts in the order counted) within a position.
    std::stable_sort(m_placements.begin(), m_placements.end(), [](const PlacementRecord& a, const PlacementRecord& b) {
        return a.nPieceStart < b.nPieceStart;
    });
}

// A copy of a stretch the search found for one read is a copy for the reads
// placed beside it too, at the same offset (or, for a copy on the other
// strand, mirrored): the seeds that let the search see it for one read may
// miss it for another, one time in a dozen against a scaffold of 30 %
// substitutions. So each placed read is also counted at the copies its
// neighbours within a read's length found, and those that compete are added
// to its other starts and its MAPQ weighed again. The copies come from the
// first search's records alone, so the result does not depend on the order.
void CPlacementRecords::AddNeighboursCopies(const ReadContext& context, const CPlacementSearch& search)
{
    struct Link
    {
        int nAt = 0;          // the primary's start
        bool bSame = false;   // the copy on the primary's strand
        int64_t nValue = 0;   // the copy's start less the primary's, or their sum
        bool operator<(const Link& o) const { return nAt < o.nAt; }
    };
    std::vector<Link> links;
    for (const PlacementRecord& p : m_placements)
        if (p.nStart != INT_MAX && !p.bSecondary && p.nPieceStart == p.nStart)
            for (uint32_t i = 0; i < p.nAltCount; ++i) {
                const FoundStart& other = m_alternatives[p.nAltFirst + i];
                const bool bSame = other.nStrand == (p.bReverse ? 1 : 0);
                links.push_back({p.nStart, bSame,
                                 bSame ? int64_t{other.nStart} - p.nStart : int64_t{other.nStart} + p.nStart});
            }
    if (links.empty())
        return;
    std::sort(links.begin(), links.end());
    const int R = m_s.ReadSize();
    const int nMaxStart = m_s.GenomeLength() - R;
    std::string placed, reversed;
    std::vector<FoundStart> candidates, added;
    std::vector<int> own, others;
    for (size_t nFrom = 0; nFrom < m_placements.size();) {
        size_t nTo = nFrom;
        while (nTo < m_placements.size() && m_placements[nTo].nRead == m_placements[nFrom].nRead)
            ++nTo;
        const size_t nGroup = nFrom;
        nFrom = nTo;
        size_t nPrimary = nGroup;
        while (nPrimary < nTo && m_placements[nPrimary].bSecondary)
            ++nPrimary;
        if (nPrimary == nTo || m_placements[nPrimary].nStart == INT_MAX)
            continue;
        const PlacementRecord& primary = m_placements[nPrimary];
        const int nOwnStrand = primary.bReverse ? 1 : 0;
        const auto first = std::lower_bound(links.begin(), links.end(), Link{primary.nStart - R, false, 0});
        // The copies named, each once, but the read's own starts and those
        // it has already (both by strand, then position).
        const auto byPlace = [](const FoundStart& a, const FoundStart& b) {
            return std::pair(a.nStrand, a.nStart) < std::pair(b.nStrand, b.nStart);
        };
        candidates.clear();
        for (auto it = first; it != links.end() && it->nAt <= primary.nStart + R; ++it) {
            const int64_t q = it->bSame ? primary.nStart + it->nValue : it->nValue - primary.nStart;
            if (q >= 0 && q <= nMaxStart)
                candidates.push_back({static_cast<int>(q), it->bSame ? nOwnStrand : 1 - nOwnStrand, 0});
        }
        std::sort(candidates.begin(), candidates.end(), byPlace);
        candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                     [&](const FoundStart& a, const FoundStart& b) {
                                         return !byPlace(a, b) && !byPlace(b, a);
                                     }),
                         candidates.end());
        const auto alts = m_alternatives.begin() + primary.nAltFirst;
        std::erase_if(candidates, [&](const FoundStart& c) {
            const bool bOwn =
                c.nStrand == nOwnStrand && std::any_of(m_placements.begin() + static_cast<std::ptrdiff_t>(nGroup),
                                                       m_placements.begin() + static_cast<std::ptrdiff_t>(nTo),
                                                       [&](const PlacementRecord& r) { return r.nStart == c.nStart; });
            return bOwn || std::binary_search(alts, alts + primary.nAltCount, c, byPlace);
        });
        if (candidates.empty())
            continue;
        PlacedBases(primary, placed);
        reversed.resize(placed.size());
        ReverseComplementInto(placed.data(), R, reversed.data());
        const auto bases = [&](int nStrand) { return nStrand == nOwnStrand ? placed.data() : reversed.data(); };
        // The read's own starts, each once, in the order counted.
        own.clear();
        std::vector<int> ownStarts;
        for (size_t r = nGroup; r < nTo; ++r)
            if (m_placements[r].nPieceStart == m_placements[r].nStart &&
                std::find(ownStarts.begin(), ownStarts.end(), m_placements[r].nStart) == ownStarts.end()) {
                ownStarts.push_back(m_placements[r].nStart);
                own.push_back(search.Mismatches(placed.data(), m_placements[r].nStart));
            }
        const int nOwnBest = search.Mismatches(placed.data(), primary.nStart);
        added.clear();
        for (FoundStart c : candidates) {
            c.nMismatches = search.Mismatches(bases(c.nStrand), c.nStart);
            if (c.nMismatches <= search.CompetingLimit(nOwnBest))
                added.push_back(c);
        }
        if (added.empty())
            continue;
        // The read's other starts, old and new, by strand then position.
        const auto nAltFirst = static_cast<uint32_t>(m_alternatives.size());
        for (uint32_t i = 0; i < primary.nAltCount; ++i)
            added.push_back(m_alternatives[primary.nAltFirst + i]);
        std::sort(added.begin(), added.end(), byPlace);
        m_alternatives.insert(m_alternatives.end(), added.begin(), added.end());
        const int nBestOutside = primary.nBestOutside;
        for (size_t r = nGroup; r < nTo; ++r) {
            PlacementRecord& p = m_placements[r];
            const size_t i = static_cast<size_t>(
                std::find(ownStarts.begin(), ownStarts.end(), p.nStart) - ownStarts.begin());
            others.clear();
            for (size_t j = 0; j < own.size(); ++j)
                if (j != i)
                    others.push_back(own[j]);
            for (const FoundStart& other : added)
                others.push_back(other.nMismatches);
            if (nBestOutside >= 0)
                others.push_back(nBestOutside);
            p.nMapq = static_cast<uint8_t>(
                PlacementMapq(own[i], others, context.dSpread, context.chance.Expected(own[i])));
            if (!p.bSecondary) {
                p.nAltFirst = nAltFirst;
                p.nAltCount = static_cast<uint32_t>(added.size());
            }
        }
    }
}

std::string CPlacementRecords::ReadGroupDescription() const
{
    // snprintf cuts the text at 199 characters instead of overrunning the buffer.
    char text[200];
    std::snprintf(text, sizeof text,
                  "simulated shotgun reads: read size %d, %s, error rate %g, key size %d, coverage %g, seed %u",
                  m_s.ReadSize(), m_s.ReadHasErrors() ? "substitutions" : "error-free", m_s.ErrorRate(),
                  m_s.KeySize(), m_s.TargetCoverage(), static_cast<unsigned>(m_s.Seed()));
    return text;
}

// Redrawing from the saved state gives the bases as read. Only a placed read is then turned round:
// an unplaced one stays as drawn, even if its strand flag is set.
void CPlacementRecords::PlacedBases(const PlacementRecord& p, std::string& bases) const
{
    bases.resize(static_cast<size_t>(m_s.ReadSize()));
    ReadOrigin origin;
    m_s.RedrawRead(p.nStateBefore, bases.data(), origin);
    if (p.bReverse && p.nStart != INT_MAX) {
        const std::string drawn = bases;
        ReverseComplementInto(drawn.data(), m_s.ReadSize(), bases.data());
    }
}

PlacementFields CPlacementRecords::Fields(const PlacementRecord& p, const std::string& bases) const
{
    PlacementFields f;
    if (p.nStart == INT_MAX)
        return f;
    f.nMapq = p.nMapq;
    bool bSupplementary = false;
    for (const Piece& piece : Pieces(p.nStart)) {
        Alignment a = Align(piece, bases.data());
        if (piece.nGenome == p.nPieceStart) {
            f.nRecord = static_cast<int>(piece.nRecord);
            f.nPos = a.nPos;
            f.cigar = std::move(a.cigar);
            f.nEdits = a.nEdits;
            f.nScaffold = a.nScaffold;
            bSupplementary = piece.nFrom > 0;
        } else
            f.sa += SaEntry(piece, a, p.bReverse, f.nMapq);
    }
    if (!bSupplementary) {
        f.nAlternatives = p.nAltCount;
        if (p.nAltCount <= kMostListed)
            f.xa = AlternativesTag(p, bases);
    }
    f.nFlag = static_cast<uint16_t>((bSupplementary ? kFlagSupplementary : 0) | (p.bReverse ? kFlagReverse : 0) |
                                    (p.bSecondary ? kFlagSecondary : 0));
    return f;
}

// The pieces of the read at genome position nStart, one per record it
// touches, in the read's order.
std::vector<CPlacementRecords::Piece> CPlacementRecords::Pieces(int nStart) const
{
    std::vector<Piece> pieces;
    const int R = m_s.ReadSize();
    for (size_t r = RecordAt(m_records, nStart); r < m_records.size(); ++r) {
        const GenomeRecord& record = m_records[r];
        if (record.nLength == 0)
            continue;  // no base of the read can lie in it
        const int nFrom = pieces.empty() ? 0 : pieces.back().nFrom + pieces.back().nLength;
        if (nFrom >= R)
            break;
        const int nGenome = nStart + nFrom;
        const auto nLength = static_cast<int>(std::min<int64_t>(R - nFrom, record.nStart + record.nLength - nGenome));
        pieces.push_back({r, nGenome, nFrom, nLength});
    }
    return pieces;
}

CPlacementRecords::Alignment CPlacementRecords::Align(const Piece& piece, const char* pPlaced) const
{
    Alignment a;
    const GenomeRecord& record = m_records[piece.nRecord];
    const int64_t nKept = piece.nGenome - record.nStart;
    a.nPos = record.InputOffset(nKept);
    if (piece.nFrom > 0)
        a.cigar.push_back(CigarOperation(static_cast<uint32_t>(piece.nFrom), kCigarSoftClip));
    auto it = std::upper_bound(record.dropped.begin(), record.dropped.end(), nKept,
                               [](int64_t q, const DroppedRun& run) { return q < run.nAt; });
    int nMatched = 0;
    for (; it != record.dropped.end() && it->nAt < nKept + piece.nLength; ++it) {
        const auto nRun = static_cast<int>(it->nAt - nKept);
        a.cigar.push_back(CigarOperation(static_cast<uint32_t>(nRun - nMatched), kCigarMatch));
        a.cigar.push_back(CigarOperation(static_cast<uint32_t>(it->nLength), kCigarSkip));
        nMatched = nRun;
    }
    a.cigar.push_back(CigarOperation(static_cast<uint32_t>(piece.nLength - nMatched), kCigarMatch));
    const int nAfter = m_s.ReadSize() - piece.nFrom - piece.nLength;
    if (nAfter > 0)
        a.cigar.push_back(CigarOperation(static_cast<uint32_t>(nAfter), kCigarSoftClip));
    const char* pGenome = m_s.Genome();
    for (int j = 0; j < piece.nLength; ++j) {
        const char c = pPlaced[piece.nFrom + j];
        a.nEdits += c != pGenome[piece.nGenome + j];
        a.nScaffold += c != m_s.ScaffoldBase(piece.nGenome + j);
    }
    return a;
}

// The starts within the budget the run did not count, as an XA tag's
// "rname,±pos,CIGAR,NM;" entries; \p placed holds the read as placed.
std::string CPlacementRecords::AlternativesTag(const PlacementRecord& p, const std::string& placed) const
{
    std::string tag;
    std::string reversed;
    for (uint32_t i = 0; i < p.nAltCount; ++i) {
        const FoundStart& other = m_alternatives[p.nAltFirst + i];
        const bool bReverse = other.nStrand == 1;
        const std::string* pBases = &placed;
        // The bases are in the orientation of this placement, so an alternative on the other
        // strand needs them turned; that is done at most once per call.
        if (bReverse != p.bReverse) {
            if (reversed.empty()) {
                reversed.resize(placed.size());
                ReverseComplementInto(placed.data(), static_cast<int>(placed.size()), reversed.data());
            }
            pBases = &reversed;
        }
        // Only the first piece is listed: an alternative running past its record's end shows the
        // rest as a soft clip, and its NM covers that piece alone.
        const Piece piece = Pieces(other.nStart).front();
        const Alignment a = Align(piece, pBases->data());
        tag += m_records[piece.nRecord].name + "," + (bReverse ? "-" : "+") + std::to_string(a.nPos + 1) + "," +
               CigarText(a.cigar) + "," + std::to_string(a.nEdits) + ";";
    }
    return tag;
}

// One entry of an SA tag: "rname,pos,strand,CIGAR,mapQ,NM;".
std::string CPlacementRecords::SaEntry(const Piece& piece, const Alignment& a, bool bReverse, int nMapq) const
{
    std::string entry = m_records[piece.nRecord].name + "," + std::to_string(a.nPos + 1) + "," +
                        (bReverse ? "-" : "+") + "," + CigarText(a.cigar);
    return entry + "," + std::to_string(nMapq) + "," + std::to_string(a.nEdits) + ";";
}

// The cast to unsigned keeps bytes from 0x80 up, which would otherwise be negative where char is
// signed and be blanked.
std::string HeaderCommandLine(std::string commandLine)
{
    // A header field holds no tab or line end.
    for (char& c : commandLine)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return commandLine;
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

bool WritePlacementsSam(const RunSummary& run, const std::string& commandLine,
                        const std::function<void(std::string_view)>& sink)
{
    const CPlacementRecords placements(run);
    if (run.GivenUp())
        return false;
    const CSequencer& s = placements.Sequencer();
    const std::vector<GenomeRecord>& records = placements.Records();
    // Appended field by field: the fields joined by tabs, as htslib writes them.
    std::string text = "@HD\tVN:1.6\tSO:coordinate\n";
    const auto field = [&text](std::string_view value) {
        text += '\t';
        text += value;
    };
    for (const GenomeRecord& record : records) {
        text += "@SQ\tSN:";
        text += record.name;
        field("LN:" + std::to_string(record.InputLength()));
        text += '\n';
    }
    text += "@RG\tID:";
    text += placements.ReadGroup();
    field("SM:" + placements.ReadGroup());
    field(std::string("PL:") + kReadGroupPlatform);
    field("DS:" + placements.ReadGroupDescription());
    text += '\n';
    text += "@PG\tID:sequencer\tPN:sequencer\tVN:";
    text += SequencerVersion();
    field("CL:" + HeaderCommandLine(commandLine));
    text += '\n';
    const std::string qualities(static_cast<size_t>(s.ReadSize()), static_cast<char>('!' + ReadQuality(s)));
    std::string bases;
    for (const PlacementRecord& p : placements.Placements()) {
        if (run.GivenUp())
            return false;
        placements.PlacedBases(p, bases);
        const PlacementFields f = placements.Fields(p, bases);
        text += ReadName(p.nRead);
        field(std::to_string(f.nFlag));
        if (f.nRecord < 0) {
            text += "\t*\t0\t0\t*";
        } else {
            field(records[static_cast<size_t>(f.nRecord)].name);
            field(std::to_string(f.nPos + 1));
            field(std::to_string(f.nMapq));
            field(CigarText(f.cigar));
        }
        text += "\t*\t0\t0";
        field(bases);
        field(qualities);
        if (f.nRecord >= 0) {
            field("NM:i:" + std::to_string(f.nEdits));
            field(std::string(kScaffoldMismatchesTag) + ":i:" + std::to_string(f.nScaffold));
        }
        if (!f.sa.empty())
            field("SA:Z:" + f.sa);
        if (!f.xa.empty())
            field("XA:Z:" + f.xa);
        if (f.nAlternatives > 0)
            field(std::string(kAlternativesTag) + ":i:" + std::to_string(f.nAlternatives));
        field(std::string(kCandidatesTag) + ":i:" + std::to_string(p.nCandidates));
        field("RG:Z:" + placements.ReadGroup());
        text += '\n';
        if (text.size() >= kPieceBytes) {
            sink(text);
            text.clear();
        }
    }
    if (!text.empty())
        sink(text);
    return true;
}
