// The reads' k-mers counted in one table, their edges found, and the
// unitigs walked: the first half of the assembly, for each width of k-mer.
#include "DeBruijn.h"

#include "Kmer.h"
#include "Parallel.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unordered_map>

namespace {

// A slot holds one canonical k-mer (the lesser of it and its reverse
// complement) as a reference into the reads: bits 63..40 the top of its
// hash (most probes end there), bits 39..1 the base where a read holds it,
// bit 0 set when the k-mer is the reverse complement of those bases.
constexpr uint64_t kEmpty = ~uint64_t{0};
constexpr int kTagShift = 40;
constexpr uint64_t kPositionLimit = uint64_t{1} << 38;
// The table is grown before a batch could take it past this share.
constexpr double kMaxLoad = 0.7;
// A counting pass whose table would grow past this many slots (200 MB) is
// started again as twice as many passes, each counting the k-mers of one
// share of the hashes: reads with errors hold several times as many
// distinct k-mers as the genome, most of them seen once and dropped.
constexpr size_t kMaxPassSlots = size_t{1} << 24;
// Past this many passes the table grows as it must.
constexpr int kMaxPasses = 64;
// Reads counted between two looks at the table's load.
constexpr int64_t kReadsPerBatch = 2048;
constexpr int64_t kReadsPerChunk = 64;
constexpr int64_t kSlotsPerChunk = 1 << 14;
// Bases a read's correction changes at most.
constexpr int kMaxFixesPerRead = 32;

// Edge bits of a slot, for its canonical k-mer x: bit b (0..3) when x
// followed by base b is a kept k-mer, bit 4 + b when b followed by x is.
constexpr int kInShift = 4;

int CountBits(unsigned v)
{
    return __builtin_popcount(v);
}

int OnlyBase(unsigned v)
{
    return __builtin_ctz(v);
}

template <int W>
class CKmerTable
{
public:
    CKmerTable(const CReadStore& reads, int k) : m_reads(reads), m_ops(k) { Allocate(size_t{1} << 16); }

    const CKmerOps<W>& Ops() const { return m_ops; }
    size_t Capacity() const { return m_nCapacity; }
    int64_t Distinct() const { return m_nDistinct.load(std::memory_order_relaxed); }

    /// Makes room for \p nMore new k-mers at most; false, changing
    /// nothing, when that takes more than \p nMaxSlots slots.
    bool Reserve(int64_t nMore, size_t nMaxSlots = ~size_t{0})
    {
        const double dNeeded = static_cast<double>(Distinct() + nMore);
        size_t nCapacity = m_nCapacity;
        while (dNeeded > kMaxLoad * static_cast<double>(nCapacity))
            nCapacity *= 2;
        if (nCapacity > nMaxSlots)
            return false;
        if (nCapacity != m_nCapacity)
            Rehash(nCapacity);
        return true;
    }

    /// Empties the table.
    void Reset()
    {
        Allocate(size_t{1} << 16);
        m_nDistinct.store(0, std::memory_order_relaxed);
    }

    /// Counts one sighting of canonical \p x (hash \p h, reverse complement
    /// \p rc) held at reference \p nRef; safe from many threads at once.
    void Add(const Kmer<W>& x, const Kmer<W>& rc, uint64_t h, uint64_t nRef)
    {
        const uint64_t nTag = h >> kTagShift;
        const uint64_t nMine = (nTag << kTagShift) | nRef;
        for (size_t i = h & m_nMask, nProbes = 0;; i = (i + 1) & m_nMask) {
            if (++nProbes > m_nCapacity)
                throw std::length_error("the k-mer table is full");
            uint64_t r = m_refs[i].load(std::memory_order_acquire);
            if (r == kEmpty) {
                if (m_refs[i].compare_exchange_strong(r, nMine, std::memory_order_acq_rel)) {
                    m_counts[i].fetch_add(1, std::memory_order_relaxed);
                    m_nDistinct.fetch_add(1, std::memory_order_relaxed);
                    return;
                }
            }
            if ((r >> kTagShift) == nTag && Holds(r, x, rc)) {
                m_counts[i].fetch_add(1, std::memory_order_relaxed);
                return;
            }
        }
    }

    /// The slot of canonical \p x (reverse complement \p rc), or -1 when
    /// the reads never held it.
    int64_t Find(const Kmer<W>& x, const Kmer<W>& rc) const
    {
        const uint64_t h = CKmerOps<W>::Hash(x);
        const uint64_t nTag = h >> kTagShift;
        for (size_t i = h & m_nMask;; i = (i + 1) & m_nMask) {
            const uint64_t r = m_refs[i].load(std::memory_order_relaxed);
            if (r == kEmpty)
                return -1;
            if ((r >> kTagShift) == nTag && Holds(r, x, rc))
                return static_cast<int64_t>(i);
        }
    }

    /// Puts canonical \p x, not in the table yet, with reference \p nRef
    /// and count \p nCount; one thread, room reserved.
    void Insert(const Kmer<W>& x, uint64_t nRef, uint32_t nCount)
    {
        const uint64_t h = CKmerOps<W>::Hash(x);
        size_t i = h & m_nMask;
        while (m_refs[i].load(std::memory_order_relaxed) != kEmpty)
            i = (i + 1) & m_nMask;
        m_refs[i].store(((h >> kTagShift) << kTagShift) | nRef, std::memory_order_relaxed);
        m_counts[i].store(nCount, std::memory_order_relaxed);
        m_nDistinct.fetch_add(1, std::memory_order_relaxed);
    }

    /// Where slot \p i's k-mer is held (its reference without the tag).
    uint64_t RefAt(size_t i) const
    {
        return m_refs[i].load(std::memory_order_relaxed) & ((uint64_t{1} << kTagShift) - 1);
    }

    bool Used(size_t i) const { return m_refs[i].load(std::memory_order_relaxed) != kEmpty; }
    uint32_t Count(size_t i) const { return m_counts[i].load(std::memory_order_relaxed); }
    Kmer<W> At(size_t i) const { return KmerOf(m_refs[i].load(std::memory_order_relaxed)); }

private:
    // Whether reference \p nRef holds canonical \p x: the bases there are x,
    // or its reverse complement \p rc, as the strand bit says.
    bool Holds(uint64_t nRef, const Kmer<W>& x, const Kmer<W>& rc) const
    {
        const uint64_t nPosition = (nRef & ((uint64_t{1} << kTagShift) - 1)) >> 1;
        return m_ops.Extract(m_reads.Packed(), nPosition) == (nRef & 1 ? rc : x);
    }

    Kmer<W> KmerOf(uint64_t nRef) const
    {
        const uint64_t nPosition = (nRef & ((uint64_t{1} << kTagShift) - 1)) >> 1;
        const Kmer<W> x = m_ops.Extract(m_reads.Packed(), nPosition);
        return nRef & 1 ? m_ops.ReverseComplement(x) : x;
    }

    void Allocate(size_t nCapacity)
    {
        m_nCapacity = nCapacity;
        m_nMask = nCapacity - 1;
        m_refs = std::make_unique<std::atomic<uint64_t>[]>(nCapacity);
        m_counts = std::make_unique<std::atomic<uint32_t>[]>(nCapacity);
        for (size_t i = 0; i < nCapacity; ++i) {
            m_refs[i].store(kEmpty, std::memory_order_relaxed);
            m_counts[i].store(0, std::memory_order_relaxed);
        }
    }

    void Rehash(size_t nCapacity)
    {
        std::unique_ptr<std::atomic<uint64_t>[]> refs = std::move(m_refs);
        std::unique_ptr<std::atomic<uint32_t>[]> counts = std::move(m_counts);
        const size_t nOld = m_nCapacity;
        Allocate(nCapacity);
        for (size_t j = 0; j < nOld; ++j) {
            const uint64_t r = refs[j].load(std::memory_order_relaxed);
            if (r == kEmpty)
                continue;
            const uint64_t h = CKmerOps<W>::Hash(KmerOf(r));
            size_t i = h & m_nMask;
            while (m_refs[i].load(std::memory_order_relaxed) != kEmpty)
                i = (i + 1) & m_nMask;
            m_refs[i].store(r, std::memory_order_relaxed);
            m_counts[i].store(counts[j].load(std::memory_order_relaxed), std::memory_order_relaxed);
        }
    }

    const CReadStore& m_reads;
    CKmerOps<W> m_ops;
    size_t m_nCapacity = 0;
    size_t m_nMask = 0;
    std::unique_ptr<std::atomic<uint64_t>[]> m_refs;
    std::unique_ptr<std::atomic<uint32_t>[]> m_counts;
    std::atomic<int64_t> m_nDistinct{0};
};

int PackedBase(const uint64_t* pPacked, uint64_t nPos)
{
    return static_cast<int>(pPacked[nPos >> 5] >> (62 - 2 * (nPos & 31))) & 3;
}

template <int W>
class CUnitigBuilder
{
public:
    CUnitigBuilder(const CReadStore& reads, const AssemblyParams& params)
        : m_reads(reads), m_table(reads, params.nK), m_ops(params.nK),
          m_nMinCount(static_cast<uint32_t>(params.nMinCount)), m_nThreads(params.nThreads),
          m_nMaxPassSlots(params.nMaxPassSlots ? params.nMaxPassSlots : kMaxPassSlots), m_pCancel(params.pCancel)
    {
    }

    /// \brief Corrects the substitutions of \p reads into \p out (read by
    /// read, in order): where a read's k-mers turn weak (seen fewer than the
    /// threshold's times), the base that first enters them (or, at the
    /// read's start, last leaves them) is changed to the one base that
    /// makes every k-mer over it solid; a read with a weak stretch no single
    /// base mends is kept as it stands from there. False when cancelled.
    bool Correct(CReadStore& out, int64_t& nChanged)
    {
        int64_t nDistinct = 0;
        if (!Count(nDistinct))
            return false;
        const int k = m_ops.K();
        std::vector<std::string> corrected(static_cast<size_t>(m_reads.Reads()));
        std::atomic<int64_t> nBases{0};
        ParallelChunks(m_nThreads, m_reads.Reads(), kReadsPerChunk, [&](int64_t b, int64_t e) {
            std::vector<char> weak;
            for (int64_t r = b; r < e; ++r) {
                const int nLength = m_reads.Length(r);
                std::string& text = corrected[static_cast<size_t>(r)];
                text.resize(static_cast<size_t>(nLength));
                for (int i = 0; i < nLength; ++i)
                    text[static_cast<size_t>(i)] = BaseLetter(PackedBase(m_reads.Packed(), m_reads.Start(r) + static_cast<uint64_t>(i)));
                if (nLength < k)
                    continue;
                const int nKmers = nLength - k + 1;
                const auto solidAt = [&](int i) {
                    const Kmer<W> x = m_ops.FromText(text.data() + i);
                    return FindSolid({x, m_ops.ReverseComplement(x)}) >= 0;
                };
                weak.assign(static_cast<size_t>(nKmers), 0);
                for (int i = 0; i < nKmers; ++i)
                    weak[static_cast<size_t>(i)] = !solidAt(i);
                int nFixed = 0;
                for (int i = 0; i < nKmers && nFixed < kMaxFixesPerRead;) {
                    if (!weak[static_cast<size_t>(i)]) {
                        ++i;
                        continue;
                    }
                    // The base that first enters the weak k-mers, and the
                    // k-mer it ends; at the read's start, the base that last
                    // leaves them, and the k-mer it begins.
                    int p = i + k - 1;
                    int nJudged = i;
                    int nPast = i + 1;  // where to go on when nothing mends it
                    while (nPast < nKmers && weak[static_cast<size_t>(nPast)])
                        ++nPast;
                    if (i == 0) {
                        if (nPast == nKmers)
                            break;
                        p = nPast - 1;
                        nJudged = nPast - 1;
                    }
                    const char cWas = text[static_cast<size_t>(p)];
                    char cFix = 0;
                    int nFixes = 0;
                    for (const char c : {'A', 'C', 'G', 'T'}) {
                        if (c == cWas)
                            continue;
                        text[static_cast<size_t>(p)] = c;
                        if (solidAt(nJudged)) {
                            cFix = c;
                            ++nFixes;
                        }
                    }
                    text[static_cast<size_t>(p)] = nFixes == 1 ? cFix : cWas;
                    if (nFixes != 1) {
                        i = nPast;
                        continue;
                    }
                    ++nFixed;
                    nBases.fetch_add(1, std::memory_order_relaxed);
                    for (int q = std::max(0, p - k + 1); q <= std::min(p, nKmers - 1); ++q)
                        weak[static_cast<size_t>(q)] = !solidAt(q);
                    if (i > 0)
                        ++i;
                }
            }
        });
        if (Cancelled())
            return false;
        for (const std::string& text : corrected)
            out.Add(text.data(), static_cast<int>(text.size()));
        nChanged = nBases.load();
        return true;
    }

    bool Build(CSegmentGraph& graph, KmerCounts& counts)
    {
        if (!Count(counts.nDistinct))
            return false;
        FindEdges();
        counts.nSolid = 0;
        for (size_t i = 0; i < m_table.Capacity(); ++i)
            counts.nSolid += Solid(i);
        if (Cancelled())
            return false;
        Walk(graph);
        return !Cancelled();
    }

private:
    struct Oriented
    {
        Kmer<W> x;   // as read along the path
        Kmer<W> rc;  // its reverse complement
        const Kmer<W>& Canonical() const { return rc < x ? rc : x; }
        bool IsCanonical() const { return !(rc < x); }
    };

    bool Cancelled() const { return m_pCancel && m_pCancel->load(std::memory_order_relaxed); }
    bool Solid(size_t i) const { return m_table.Used(i) && m_table.Count(i) >= m_nMinCount; }

    enum class Passes
    {
        Done,
        TooLarge,
        Cancelled,
    };

    // Counts the k-mers into m_table in as few passes as keep each pass's
    // table within kMaxPassSlots; the kept k-mers and their counts are the
    // same for any number of passes.
    bool Count(int64_t& nDistinct)
    {
        for (int nPasses = 1;; nPasses *= 2) {
            const Passes result = CountInPasses(nPasses, nDistinct);
            if (result != Passes::TooLarge)
                return result == Passes::Done;
        }
    }

    Passes CountInPasses(int nPasses, int64_t& nDistinct)
    {
        const size_t nMaxSlots = nPasses >= kMaxPasses ? ~size_t{0} : m_nMaxPassSlots;
        m_table.Reset();
        if (nPasses == 1) {
            const Passes result = CountPass(m_table, 0, 1, nMaxSlots);
            nDistinct = m_table.Distinct();
            return result;
        }
        nDistinct = 0;
        for (int nPass = 0; nPass < nPasses; ++nPass) {
            CKmerTable<W> pass(m_reads, m_ops.K());
            const Passes result = CountPass(pass, nPass, nPasses, nMaxSlots);
            if (result != Passes::Done)
                return result;
            nDistinct += pass.Distinct();
            // Only the kept k-mers go on.
            int64_t nKept = 0;
            for (size_t i = 0; i < pass.Capacity(); ++i)
                nKept += pass.Used(i) && pass.Count(i) >= m_nMinCount;
            m_table.Reserve(nKept);
            for (size_t i = 0; i < pass.Capacity(); ++i)
                if (pass.Used(i) && pass.Count(i) >= m_nMinCount)
                    m_table.Insert(pass.At(i), pass.RefAt(i), pass.Count(i));
        }
        return Passes::Done;
    }

    // Counts into \p table the k-mers whose hash falls in share \p nPass of
    // \p nPasses (a power of two).
    Passes CountPass(CKmerTable<W>& table, int nPass, int nPasses, size_t nMaxSlots)
    {
        const int k = m_ops.K();
        const uint64_t* pPacked = m_reads.Packed();
        const auto nShare = static_cast<uint64_t>(nPass);
        const auto nShareMask = static_cast<uint64_t>(nPasses - 1);
        for (int64_t nFirst = 0; nFirst < m_reads.Reads(); nFirst += kReadsPerBatch) {
            if (Cancelled())
                return Passes::Cancelled;
            const int64_t nEnd = std::min(m_reads.Reads(), nFirst + kReadsPerBatch);
            int64_t nKmers = 0;
            for (int64_t r = nFirst; r < nEnd; ++r)
                nKmers += std::max(0, m_reads.Length(r) - k + 1);
            // A share holds about 1 / nPasses of a batch's k-mers: twice that
            // is reserved, with the table's 30 % of slack beyond.
            if (!table.Reserve(nPasses == 1 ? nKmers : 2 * nKmers / nPasses + 1024, nMaxSlots))
                return Passes::TooLarge;
            ParallelChunks(m_nThreads, nEnd - nFirst, kReadsPerChunk, [&](int64_t b, int64_t e) {
                for (int64_t r = nFirst + b; r < nFirst + e; ++r) {
                    const int nLength = m_reads.Length(r);
                    if (nLength < k)
                        continue;
                    const uint64_t nStart = m_reads.Start(r);
                    Kmer<W> x = m_ops.Extract(pPacked, nStart);
                    Kmer<W> rc = m_ops.ReverseComplement(x);
                    for (int j = 0;; ++j) {
                        const uint64_t nPos = nStart + static_cast<uint64_t>(j);
                        const bool bReverse = rc < x;
                        const Kmer<W>& canonical = bReverse ? rc : x;
                        const uint64_t h = CKmerOps<W>::Hash(canonical);
                        // Bits 32 on choose the share: neither the slot (low
                        // bits) nor the tag (bits 40 on) is made of them.
                        if (((h >> 32) & nShareMask) == nShare)
                            table.Add(canonical, bReverse ? x : rc, h, nPos << 1 | static_cast<uint64_t>(bReverse));
                        if (j + k >= nLength)
                            break;
                        const int b = PackedBase(pPacked, nPos + static_cast<uint64_t>(k));
                        x = m_ops.PushBack(x, b);
                        rc = m_ops.PushFront(rc, 3 - b);
                    }
                }
            });
        }
        return Passes::Done;
    }

    int64_t FindSolid(const Oriented& o) const
    {
        const int64_t i = o.IsCanonical() ? m_table.Find(o.x, o.rc) : m_table.Find(o.rc, o.x);
        return i >= 0 && m_table.Count(static_cast<size_t>(i)) >= m_nMinCount ? i : -1;
    }

    void FindEdges()
    {
        m_edges.assign(m_table.Capacity(), 0);
        ParallelChunks(m_nThreads, static_cast<int64_t>(m_table.Capacity()), kSlotsPerChunk,
                       [&](int64_t b, int64_t e) {
                           for (int64_t i = b; i < e; ++i) {
                               if (!Solid(static_cast<size_t>(i)))
                                   continue;
                               const Kmer<W> x = m_table.At(static_cast<size_t>(i));
                               const Kmer<W> rc = m_ops.ReverseComplement(x);
                               unsigned edges = 0;
                               for (int base = 0; base < 4; ++base) {
                                   const Oriented next{m_ops.PushBack(x, base), m_ops.PushFront(rc, 3 - base)};
                                   const Oriented back{m_ops.PushFront(x, base), m_ops.PushBack(rc, 3 - base)};
                                   edges |= static_cast<unsigned>(FindSolid(next) >= 0) << base;
                                   edges |= static_cast<unsigned>(FindSolid(back) >= 0)
                                            << (kInShift + base);
                               }
                               m_edges[static_cast<size_t>(i)] = static_cast<uint8_t>(edges);
                           }
                       });
    }

    // The bases that may follow \p k-mer o (in its reading), as bits.
    unsigned Out(const Oriented& o, size_t nSlot) const
    {
        const unsigned e = m_edges[nSlot];
        if (o.IsCanonical())
            return e & 15;
        // After the reverse complement comes b where b' came before x.
        unsigned v = 0;
        for (int b = 0; b < 4; ++b)
            v |= ((e >> (kInShift + 3 - b)) & 1u) << b;
        return v;
    }
    unsigned In(const Oriented& o, size_t nSlot) const
    {
        const unsigned e = m_edges[nSlot];
        if (o.IsCanonical())
            return e >> kInShift;
        unsigned v = 0;
        for (int b = 0; b < 4; ++b)
            v |= ((e >> (3 - b)) & 1u) << b;
        return v;
    }

    Oriented Flip(const Oriented& o) const { return {o.rc, o.x}; }

    // Extends the path ending with \p o (at slot \p nSlot) while it cannot
    // branch, appending each base to \p bases and its count to \p nCount;
    // true when it came back to \p o itself (a cycle).
    bool Extend(Oriented o, size_t nSlot, std::string& bases, int64_t& nCount)
    {
        const Kmer<W> start = o.x;
        for (;;) {
            const unsigned out = Out(o, nSlot);
            if (CountBits(out) != 1)
                return false;
            const int b = OnlyBase(out);
            const Oriented next{m_ops.PushBack(o.x, b), m_ops.PushFront(o.rc, 3 - b)};
            const auto nNext = static_cast<size_t>(FindSolid(next));
            if (CountBits(In(next, nNext)) != 1)
                return false;
            if (next.x == start)
                return true;
            if (m_visited[nNext])
                return false;
            m_visited[nNext] = 1;
            bases.push_back(BaseLetter(b));
            nCount += m_table.Count(nNext);
            o = next;
            nSlot = nNext;
        }
    }

    // The oriented k-mers at both ends of each unitig, to link them.
    struct End
    {
        size_t nSlot;
        bool bCanonical;
        bool operator==(const End&) const = default;
    };
    struct EndHash
    {
        size_t operator()(const End& e) const { return e.nSlot * 2 + e.bCanonical; }
    };

    Oriented OrientedOf(size_t nSlot) const
    {
        const Kmer<W> x = m_table.At(nSlot);
        return {x, m_ops.ReverseComplement(x)};
    }

    void Walk(CSegmentGraph& graph)
    {
        m_visited.assign(m_table.Capacity(), 0);
        // Side 2n is entered by reading n's first k-mer; side 2n + 1 by
        // reading the reverse complement of its last.
        std::unordered_map<End, int, EndHash> entries;
        std::vector<std::pair<Oriented, Oriented>> ends;  // first and last k-mer of each unitig
        for (size_t i = 0; i < m_table.Capacity(); ++i) {
            if (!Solid(i) || m_visited[i])
                continue;
            m_visited[i] = 1;
            Oriented start = OrientedOf(i);
            std::string right;
            int64_t nCount = m_table.Count(i);
            std::string bases;
            if (Extend(start, i, right, nCount)) {
                // A cycle: begun again at its least k-mer, so that where
                // the table happened to hold it does not matter.
                size_t nLeast = i;
                Kmer<W> least = start.x;
                Oriented o = start;
                for (const char c : right) {
                    const int b = CountIndex(c);
                    o = {m_ops.PushBack(o.x, b), m_ops.PushFront(o.rc, 3 - b)};
                    if (o.Canonical() < least) {
                        least = o.Canonical();
                        nLeast = static_cast<size_t>(FindSolid(o));
                    }
                }
                start = OrientedOf(nLeast);
                right.clear();
                nCount = m_table.Count(nLeast);
                m_visited[nLeast] = 1;
                ExtendCycle(start, nLeast, right, nCount);
                m_ops.AppendText(start.x, bases);
                bases += right;
            } else {
                std::string left;
                Extend(Flip(start), i, left, nCount);
                // left holds the bases before the start, reverse complemented.
                bases = ReverseComplementText(left);
                m_ops.AppendText(start.x, bases);
                bases += right;
            }
            const Oriented first{m_ops.FromText(bases.data()),
                                 m_ops.ReverseComplement(m_ops.FromText(bases.data()))};
            const Kmer<W> lastX = m_ops.FromText(bases.data() + bases.size() - static_cast<size_t>(m_ops.K()));
            const Oriented last{lastX, m_ops.ReverseComplement(lastX)};
            const int n = graph.AddSegment({std::move(bases), nCount});
            entries[{static_cast<size_t>(FindSolid(first)), first.IsCanonical()}] = 2 * n;
            entries[{static_cast<size_t>(FindSolid(last)), !last.IsCanonical()}] = 2 * n + 1;
            ends.push_back({first, last});
        }
        for (int n = 0; n < static_cast<int>(ends.size()); ++n) {
            // Leaving by the end: what follows the last k-mer; by the start:
            // what follows the first one's reverse complement.
            const Oriented leaving[2] = {Flip(ends[static_cast<size_t>(n)].first), ends[static_cast<size_t>(n)].second};
            for (int s = 0; s < 2; ++s) {
                const Oriented& o = leaving[s];
                const auto nSlot = static_cast<size_t>(FindSolid(o));
                const unsigned out = Out(o, nSlot);
                for (int b = 0; b < 4; ++b) {
                    if (!(out >> b & 1))
                        continue;
                    const Oriented next{m_ops.PushBack(o.x, b), m_ops.PushFront(o.rc, 3 - b)};
                    const End key{static_cast<size_t>(FindSolid(next)), next.IsCanonical()};
                    const auto found = entries.find(key);
                    if (found == entries.end())
                        throw std::logic_error("a k-mer's successor starts no unitig");
                    graph.AddLink(2 * n + s, found->second);
                }
            }
        }
    }

    // Walks the cycle from \p start once round, appending its bases.
    void ExtendCycle(Oriented o, size_t nSlot, std::string& bases, int64_t& nCount)
    {
        const size_t nStart = nSlot;
        for (;;) {
            const int b = OnlyBase(Out(o, nSlot));
            const Oriented next{m_ops.PushBack(o.x, b), m_ops.PushFront(o.rc, 3 - b)};
            const auto nNext = static_cast<size_t>(FindSolid(next));
            if (nNext == nStart)
                return;
            m_visited[nNext] = 1;
            bases.push_back(BaseLetter(b));
            nCount += m_table.Count(nNext);
            o = next;
            nSlot = nNext;
        }
    }

    const CReadStore& m_reads;
    CKmerTable<W> m_table;
    CKmerOps<W> m_ops;
    uint32_t m_nMinCount;
    int m_nThreads;
    size_t m_nMaxPassSlots;
    const std::atomic<bool>* m_pCancel;
    std::vector<uint8_t> m_edges;
    std::vector<uint8_t> m_visited;
};

template <int W>
bool BuildWith(const CReadStore& reads, const AssemblyParams& params, CSegmentGraph& graph, KmerCounts& counts)
{
    CUnitigBuilder<W> builder(reads, params);
    return builder.Build(graph, counts);
}

}  // namespace

bool CorrectReads(const CReadStore& reads, int nSolid, int nThreads, const std::atomic<bool>* pCancel,
                  CReadStore& out, int64_t& nChanged)
{
    static_assert(kCorrectionK <= 32);
    AssemblyParams params;
    params.nK = kCorrectionK;
    params.nMinCount = nSolid;
    params.nThreads = nThreads;
    params.pCancel = pCancel;
    CUnitigBuilder<1> builder(reads, params);
    return builder.Correct(out, nChanged);
}

bool BuildUnitigs(const CReadStore& reads, const AssemblyParams& params, CSegmentGraph& graph, KmerCounts& counts)
{
    const int k = params.nK;
    if (k < 1 || k > kMaxAssemblyK || k % 2 == 0)
        throw std::invalid_argument("k must be odd and at most " + std::to_string(kMaxAssemblyK));
    if (reads.Bases() >= kPositionLimit)
        throw std::length_error("too many read bases to assemble");
    switch ((k + 31) / 32) {
    case 1: return BuildWith<1>(reads, params, graph, counts);
    case 2: return BuildWith<2>(reads, params, graph, counts);
    case 3: return BuildWith<3>(reads, params, graph, counts);
    case 4: return BuildWith<4>(reads, params, graph, counts);
    case 5: return BuildWith<5>(reads, params, graph, counts);
    case 6: return BuildWith<6>(reads, params, graph, counts);
    case 7: return BuildWith<7>(reads, params, graph, counts);
    default: return BuildWith<8>(reads, params, graph, counts);
    }
}
