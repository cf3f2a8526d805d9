// Each read is looked up, k-mer by k-mer, against the first and last k-mer
// of every segment: where it holds them tells which segments it crosses, in
// which order and orientation. A repeat that reads cross whole, each
// segment before it paired with one after it, is split into one copy per
// pair: the genome's order, read off the reads themselves.
#include "Threading.h"

#include "Kmer.h"
#include "Parallel.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace {

// Reads that must cross a repeat between the same two neighbours.
constexpr int kMinCrossingReads = 2;
// Rounds of splitting and compacting.
constexpr int kRounds = 4;
constexpr int64_t kReadsPerChunk = 256;
constexpr int kFilterBits = 20;
constexpr int kFilterShift = 64 - kFilterBits;
// The rolling hash's base (odd, so invertible modulo 2^64).
constexpr uint64_t kHashBase = 0x9E3779B97F4A7C15ull;

uint64_t Inverse(uint64_t a)
{
    uint64_t x = a;  // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 6; ++i)
        x *= 2 - a * x;
    return x;
}

uint64_t Power(uint64_t b, int n)
{
    uint64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= b;
    return p;
}

// Letter codes 1..4: no letter hashes as nothing.
uint64_t Code(char c)
{
    return static_cast<uint64_t>(CountIndex(c)) + 1;
}
uint64_t ComplementCode(char c)
{
    return 4 - static_cast<uint64_t>(CountIndex(c));
}

uint64_t HashOf(const char* p, int k)
{
    uint64_t h = 0;
    for (int i = 0; i < k; ++i)
        h = h * kHashBase + Code(p[i]);
    return h;
}

// One end k-mer of a segment.
struct EndKmer
{
    int nSegment;
    bool bLast;  // the last k-mer, else the first
};

// What a read does at a segment's side, at a k-mer position of the read.
struct Event
{
    int nPosition;
    bool bExit;  // leaves by the side, else enters by it
    int nSide;
    bool operator<(const Event& o) const
    {
        return nPosition != o.nPosition ? nPosition < o.nPosition : bExit < o.bExit;
    }
};

// (repeat, the side met at its start, the side met at its end) -> reads.
using Crossings = std::map<std::tuple<int, int, int>, int>;

class CReadMapper
{
public:
    CReadMapper(const CSegmentGraph& graph, const CReadStore& reads)
        : m_graph(graph), m_reads(reads), m_k(graph.K()), m_nTop(Power(kHashBase, graph.K() - 1)),
          m_nInverse(Inverse(kHashBase))
    {
        for (int n = 0; n < graph.Segments(); ++n) {
            if (graph.Removed(n))
                continue;
            const std::string& b = graph.Segment(n).bases;
            for (const bool bLast : {false, true}) {
                const uint64_t h = HashOf(b.data() + (bLast ? b.size() - static_cast<size_t>(m_k) : 0), m_k);
                m_ends[h].push_back({n, bLast});
                m_filter[static_cast<size_t>(h >> kFilterShift) / 64] |= uint64_t{1} << ((h >> kFilterShift) % 64);
            }
        }
    }

    void Map(int64_t nRead, std::string& text, std::vector<Event>& events, Crossings& crossings) const
    {
        const int nLength = m_reads.Length(nRead);
        if (nLength < m_k + 2)
            return;
        text.resize(static_cast<size_t>(nLength));
        const uint64_t* pPacked = m_reads.Packed();
        const uint64_t nStart = m_reads.Start(nRead);
        for (int i = 0; i < nLength; ++i) {
            const uint64_t q = nStart + static_cast<uint64_t>(i);
            text[static_cast<size_t>(i)] = BaseLetter(static_cast<int>(pPacked[q >> 5] >> (62 - 2 * (q & 31))) & 3);
        }
        events.clear();
        const char* p = text.data();
        uint64_t f = HashOf(p, m_k);
        // The reverse complement's hash: its letter t from the end weighs B^t.
        uint64_t r = 0;
        for (int i = m_k - 1; i >= 0; --i)
            r = r * kHashBase + ComplementCode(p[i]);
        for (int i = 0;; ++i) {
            Look(f, p + i, false, i, events);
            Look(r, p + i, true, i, events);
            if (i + m_k >= nLength)
                break;
            f = (f - Code(p[i]) * m_nTop) * kHashBase + Code(p[i + m_k]);
            r = (r - ComplementCode(p[i])) * m_nInverse + ComplementCode(p[i + m_k]) * m_nTop;
        }
        std::sort(events.begin(), events.end());
        // exit x at i, enter s at i + 1, exit s ^ 1 at j, enter y at j + 1.
        for (size_t e = 0; e + 3 < events.size(); ++e) {
            const Event& a = events[e];
            const Event& in = events[e + 1];
            if (!a.bExit || in.bExit || in.nPosition != a.nPosition + 1)
                continue;
            const int nRepeat = in.nSide / 2;
            const int j = in.nPosition + static_cast<int>(m_graph.Segment(nRepeat).bases.size()) - m_k;
            for (size_t g = e + 2; g + 1 < events.size() && events[g].nPosition <= j; ++g) {
                const Event& out = events[g];
                const Event& next = events[g + 1];
                if (out.nPosition == j && out.bExit && out.nSide == (in.nSide ^ 1) && !next.bExit &&
                    next.nPosition == j + 1) {
                    const bool bForward = in.nSide % 2 == 0;
                    ++crossings[{nRepeat, bForward ? a.nSide : next.nSide, bForward ? next.nSide : a.nSide}];
                    break;
                }
            }
        }
    }

private:
    // Events for the segment ends whose k-mer the read holds at \p i (as its
    // reverse complement when \p bReverse).
    void Look(uint64_t h, const char* p, bool bReverse, int i, std::vector<Event>& events) const
    {
        if (!(m_filter[static_cast<size_t>(h >> kFilterShift) / 64] >> ((h >> kFilterShift) % 64) & 1))
            return;
        const auto found = m_ends.find(h);
        if (found == m_ends.end())
            return;
        for (const EndKmer& end : found->second) {
            const std::string& b = m_graph.Segment(end.nSegment).bases;
            const size_t nAt = end.bLast ? b.size() - static_cast<size_t>(m_k) : 0;
            bool bSame = true;
            for (int t = 0; t < m_k && bSame; ++t)
                bSame = bReverse ? kComplement[static_cast<unsigned char>(p[m_k - 1 - t])] == b[nAt + static_cast<size_t>(t)]
                                 : p[t] == b[nAt + static_cast<size_t>(t)];
            if (!bSame)
                continue;
            // Read forward: the first k-mer enters by the start, the last
            // leaves by the end; read reversed, the other way round.
            const int nSide = 2 * end.nSegment + (end.bLast ? 1 : 0);
            const bool bExit = end.bLast != bReverse;
            events.push_back({i, bExit, nSide});
        }
    }

    const CSegmentGraph& m_graph;
    const CReadStore& m_reads;
    int m_k;
    uint64_t m_nTop;
    uint64_t m_nInverse;
    std::unordered_map<uint64_t, std::vector<EndKmer>> m_ends;
    // One bit per value of a hash's top kFilterBits bits: set for the ends'
    // hashes, so that nearly every k-mer of a read is passed over at once.
    std::vector<uint64_t> m_filter = std::vector<uint64_t>((size_t{1} << kFilterBits) / 64, 0);
};

Crossings CountCrossings(const CSegmentGraph& graph, const CReadStore& reads, int nThreads)
{
    const CReadMapper mapper(graph, reads);
    Crossings all;
    std::mutex merging;
    ParallelChunks(nThreads, reads.Reads(), kReadsPerChunk, [&](int64_t b, int64_t e) {
        Crossings mine;
        std::string text;
        std::vector<Event> events;
        for (int64_t r = b; r < e; ++r)
            mapper.Map(r, text, events, mine);
        const std::lock_guard<std::mutex> lock(merging);
        for (const auto& [key, n] : mine)
            all[key] += n;
    });
    return all;
}

}  // namespace

int ResolveRepeatsByReads(CSegmentGraph& graph, const CReadStore& reads, int nThreads)
{
    int nSplit = 0;
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        const Crossings crossings = CountCrossings(graph, reads, nThreads);
        std::vector<char> touched(static_cast<size_t>(graph.Segments()), 0);
        int nThisRound = 0;
        const int nSegments = graph.Segments();
        for (int n = 0; n < nSegments; ++n) {
            const std::vector<int>& before = graph.Neighbours(2 * n);
            const std::vector<int>& after = graph.Neighbours(2 * n + 1);
            if (graph.Removed(n) || touched[static_cast<size_t>(n)] || before.size() < 2 ||
                before.size() != after.size())
                continue;
            bool bClear = true;
            for (const std::vector<int>* pSides : {&before, &after})
                for (const int s : *pSides)
                    bClear &= s / 2 != n && !touched[static_cast<size_t>(s / 2)];
            if (!bClear)
                continue;
            // Each side before paired with exactly one after, one to one.
            std::vector<std::pair<int, int>> pairs;
            std::vector<int> used;
            bool bOneToOne = true;
            for (const int a : before) {
                int nPartner = -1, nReads = 0, nPartners = 0;
                for (const int b : after) {
                    const auto found = crossings.find({n, a, b});
                    if (found == crossings.end())
                        continue;
                    ++nPartners;
                    nPartner = b;
                    nReads = found->second;
                }
                if (nPartners != 1 || nReads < kMinCrossingReads ||
                    std::find(used.begin(), used.end(), nPartner) != used.end()) {
                    bOneToOne = false;
                    break;
                }
                used.push_back(nPartner);
                pairs.push_back({a, nPartner});
            }
            if (!bOneToOne)
                continue;
            touched[static_cast<size_t>(n)] = 1;
            for (const auto& [a, b] : pairs) {
                touched[static_cast<size_t>(a / 2)] = 1;
                touched[static_cast<size_t>(b / 2)] = 1;
            }
            graph.SplitRepeat(n, pairs);
            touched.resize(static_cast<size_t>(graph.Segments()), 1);
            ++nThisRound;
        }
        if (nThisRound == 0)
            break;
        nSplit += nThisRound;
        graph = graph.Compacted();
    }
    return nSplit;
}
