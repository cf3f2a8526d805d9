#include "Truth.h"

#include "Kmer.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kAnchorSize = 31;
// A mismatch is crossed when this many bases after it match again.
constexpr int kMatchesAfterMismatch = 16;
// A repeat contig's places are looked up from its first anchor, at most
// this many.
constexpr size_t kMaxRepeatPlaces = 1000;
// A repeat contig lies at a place whole when at most this share of its
// bases mismatch there.
constexpr double kRepeatMismatchShare = 0.01;

struct Anchor
{
    uint64_t nKey;       // the canonical A-mer, two bits a base
    uint32_t nPosition;  // its first base on the genome
    bool bForward;       // the genome's forward strand holds the canonical one
    bool operator<(const Anchor& o) const { return nKey < o.nKey; }
};

// The canonical key of the \p a letters at \p p, and whether they are it.
std::pair<uint64_t, bool> CanonicalKey(const char* p, int a)
{
    uint64_t f = 0, r = 0;
    for (int i = 0; i < a; ++i) {
        const auto b = static_cast<uint64_t>(CountIndex(p[i]));
        f = f << 2 | b;
        r |= (3 - b) << (2 * i);
    }
    return f <= r ? std::pair{f, true} : std::pair{r, false};
}

class CJudge
{
public:
    CJudge(const char* pGenome, int64_t nLength, int a) : m_pGenome(pGenome), m_nLength(nLength), m_a(a)
    {
        if (nLength < a)
            return;
        m_anchors.reserve(static_cast<size_t>(nLength - a + 1));
        uint64_t f = 0, r = 0;
        const uint64_t mask = a == 32 ? ~uint64_t{0} : (uint64_t{1} << (2 * a)) - 1;
        for (int64_t i = 0; i < nLength; ++i) {
            const auto b = static_cast<uint64_t>(CountIndex(pGenome[i]));
            f = (f << 2 | b) & mask;
            r = r >> 2 | (3 - b) << (2 * (a - 1));
            if (i + 1 >= a)
                m_anchors.push_back({std::min(f, r), static_cast<uint32_t>(i + 1 - a), f <= r});
        }
        std::sort(m_anchors.begin(), m_anchors.end(), [](const Anchor& x, const Anchor& y) {
            return x.nKey != y.nKey ? x.nKey < y.nKey : x.nPosition < y.nPosition;
        });
    }

    ContigTruth Place(const std::string& s) const
    {
        ContigTruth truth;
        const int n = static_cast<int>(s.size());
        int i = 0;
        while (i + m_a <= n) {
            const auto [key, bForward] = CanonicalKey(s.data() + i, m_a);
            const auto range = std::equal_range(m_anchors.begin(), m_anchors.end(), Anchor{key, 0, false});
            if (range.second - range.first != 1) {
                ++i;
                continue;
            }
            const int nFloor = truth.pieces.empty() ? 0 : truth.pieces.back().nContigEnd;
            ContigPiece piece = Extend(s, i, *range.first, bForward, nFloor);
            i = std::max(piece.nContigEnd, i + 1);
            AddPiece(truth, piece);
        }
        if (truth.pieces.empty())
            PlaceRepeat(s, truth);
        else
            truth.nPlaces = 1;
        for (size_t p = 0; p < truth.pieces.size(); ++p)
            if (truth.nMain < 0 || Span(truth.pieces[p]) > Span(truth.pieces[static_cast<size_t>(truth.nMain)]))
                truth.nMain = static_cast<int>(p);
        return truth;
    }

private:
    static int Span(const ContigPiece& p) { return p.nContigEnd - p.nContigStart; }

    // The genome letter contig base \p j meets on the diagonal, or 0 off the genome.
    char GenomeAt(int64_t nDiagonal, bool bReverse, int j) const
    {
        const int64_t q = bReverse ? nDiagonal - j : nDiagonal + j;
        if (q < 0 || q >= m_nLength)
            return 0;
        return bReverse ? kComplement[static_cast<unsigned char>(m_pGenome[q])] : m_pGenome[q];
    }

    // Whether the bases from \p j on (backwards when \p nStep is -1) match for
    // kMatchesAfterMismatch bases or up to the contig's end.
    bool MatchesOn(const std::string& s, int64_t d, bool bRev, int j, int nStep, int nFloor) const
    {
        for (int m = 0; m < kMatchesAfterMismatch; ++m, j += nStep) {
            if (j < nFloor || j >= static_cast<int>(s.size()))
                return true;
            if (GenomeAt(d, bRev, j) != s[static_cast<size_t>(j)])
                return false;
        }
        return true;
    }

    // The piece through the anchor at contig base \p i, grown both ways
    // along its diagonal, not below contig base \p nFloor.
    ContigPiece Extend(const std::string& s, int i, const Anchor& anchor, bool bContigForward, int nFloor) const
    {
        ContigPiece piece;
        piece.bReverse = anchor.bForward != bContigForward;
        // Diagonal: the genome base contig base 0 meets (counting down when reversed).
        const int64_t d = piece.bReverse ? static_cast<int64_t>(anchor.nPosition) + m_a - 1 + i
                                         : static_cast<int64_t>(anchor.nPosition) - i;
        int nEnd = i + m_a;
        while (nEnd < static_cast<int>(s.size())) {
            const char g = GenomeAt(d, piece.bReverse, nEnd);
            if (g == 0)
                break;
            if (g != s[static_cast<size_t>(nEnd)]) {
                if (!MatchesOn(s, d, piece.bReverse, nEnd + 1, 1, 0))
                    break;
                ++piece.nMismatches;
            }
            ++nEnd;
        }
        int nStart = i;
        while (nStart > nFloor) {
            const char g = GenomeAt(d, piece.bReverse, nStart - 1);
            if (g == 0)
                break;
            if (g != s[static_cast<size_t>(nStart - 1)]) {
                if (!MatchesOn(s, d, piece.bReverse, nStart - 2, -1, nFloor))
                    break;
                ++piece.nMismatches;
            }
            --nStart;
        }
        piece.nContigStart = nStart;
        piece.nContigEnd = nEnd;
        if (piece.bReverse) {
            piece.nGenomeStart = d - (nEnd - 1);
            piece.nGenomeEnd = d - nStart + 1;
        } else {
            piece.nGenomeStart = d + nStart;
            piece.nGenomeEnd = d + nEnd;
        }
        return piece;
    }

    static int64_t DiagonalOf(const ContigPiece& p)
    {
        return p.bReverse ? p.nGenomeEnd - 1 + p.nContigStart : p.nGenomeStart - p.nContigStart;
    }

    static void AddPiece(ContigTruth& truth, const ContigPiece& piece)
    {
        if (!truth.pieces.empty()) {
            ContigPiece& last = truth.pieces.back();
            if (last.bReverse == piece.bReverse && DiagonalOf(last) == DiagonalOf(piece)) {
                // The same placement resumed after a stretch it could not cross.
                last.nContigEnd = piece.nContigEnd;
                last.nGenomeStart = std::min(last.nGenomeStart, piece.nGenomeStart);
                last.nGenomeEnd = std::max(last.nGenomeEnd, piece.nGenomeEnd);
                last.nMismatches += piece.nMismatches;
                return;
            }
            if (last.bReverse != piece.bReverse || std::llabs(DiagonalOf(last) - DiagonalOf(piece)) > kMisassemblyGap)
                truth.bMisassembled = true;
        }
        truth.pieces.push_back(piece);
    }

    // A contig with no anchor found once: every place its first anchor leads
    // to where it lies whole.
    void PlaceRepeat(const std::string& s, ContigTruth& truth) const
    {
        if (static_cast<int>(s.size()) < m_a)
            return;
        const auto [key, bForward] = CanonicalKey(s.data(), m_a);
        const auto range = std::equal_range(m_anchors.begin(), m_anchors.end(), Anchor{key, 0, false});
        const int nAllowed = static_cast<int>(kRepeatMismatchShare * static_cast<double>(s.size()));
        for (auto it = range.first; it != range.second && truth.pieces.size() < kMaxRepeatPlaces; ++it) {
            const ContigPiece piece = Extend(s, 0, *it, bForward, 0);
            if (piece.nContigStart == 0 && piece.nContigEnd == static_cast<int>(s.size()) &&
                piece.nMismatches <= nAllowed)
                truth.pieces.push_back(piece);
        }
        truth.nPlaces = static_cast<int>(truth.pieces.size());
    }

    const char* m_pGenome;
    int64_t m_nLength;
    int m_a;
    std::vector<Anchor> m_anchors;
};

}  // namespace

int MinCountedContig(int nReadSize)
{
    return std::min(500, nReadSize);
}

AssemblyTruth JudgeAssembly(const Assembly& assembly, const char* pGenome, int64_t nGenomeLength, int nMinLength)
{
    AssemblyTruth out;
    const CJudge judge(pGenome, nGenomeLength, std::min(kAnchorSize, assembly.nK));
    AssemblyFigures& f = out.figures;
    f.nMinLength = nMinLength;
    std::vector<char> covered(static_cast<size_t>(std::max<int64_t>(0, nGenomeLength)), 0);
    std::vector<int64_t> lengths;
    for (const AssemblySegment& contig : assembly.contigs.segments) {
        out.contigs.push_back(judge.Place(contig.bases));
        const ContigTruth& truth = out.contigs.back();
        const auto nLength = static_cast<int64_t>(contig.bases.size());
        if (nLength < nMinLength)
            continue;
        lengths.push_back(nLength);
        f.nMisassemblies += truth.bMisassembled;
        f.nRepeatContigs += truth.nPlaces > 1;
        f.nUnplaced += truth.pieces.empty();
        if (truth.nMain >= 0 && truth.nPlaces == 1)
            f.nMismatches += truth.pieces[static_cast<size_t>(truth.nMain)].nMismatches;
        for (const ContigPiece& piece : truth.pieces)
            std::fill(covered.begin() + piece.nGenomeStart, covered.begin() + piece.nGenomeEnd, 1);
    }
    std::sort(lengths.rbegin(), lengths.rend());
    f.nContigs = static_cast<int>(lengths.size());
    for (const int64_t n : lengths)
        f.nTotalLength += n;
    f.nLongest = lengths.empty() ? 0 : lengths.front();
    int64_t nSum = 0;
    for (const int64_t n : lengths) {
        nSum += n;
        if (f.nN50 == 0 && 2 * nSum >= f.nTotalLength)
            f.nN50 = n;
        if (f.nNG50 == 0 && 2 * nSum >= nGenomeLength)
            f.nNG50 = n;
    }
    int64_t nCovered = 0;
    for (const char c : covered)
        nCovered += c;
    f.dGenomeFraction = nGenomeLength > 0 ? 100.0 * static_cast<double>(nCovered) / static_cast<double>(nGenomeLength) : 0.0;
    return out;
}
