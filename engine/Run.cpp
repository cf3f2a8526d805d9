// The sequencing run and its result: the consensus and its accuracy.
#include "ReadSlot.h"
#include "Sequencer.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

/// \brief The reads of a run in flight, worked on by every thread of the
/// run alike: each claims a batch of reads, draws and searches them, and
/// counts whatever reads are searched next in read order.
///
/// Read n (from 0) lives in slot n % slots, and no read is claimed a window
/// of slots or more past the next one to count, so a slot is drawn again only
/// after its read was counted. Reads that are never substituted take the
/// same draws each, so a thread finds read n's generator state by a jump and
/// claims by an atomic counter alone; other reads are drawn in order, a few
/// batches a thread ahead of the claims, by one thread at a time that no
/// other waits for. Counting is one thread at a time, in read order, by
/// whichever thread holds the count token: it counts every searched read at
/// the front, and checks the running flag, the target and the read limit
/// right after each read exactly where a one-read-at-a-time run checks them,
/// so the outcome is the same for every thread count. A thread with nothing to claim sleeps;
/// one is woken when half the window is free (or reads were drawn), and each
/// that then claims a batch wakes the next while there is room.
class CRunPipeline
{
public:
    CRunPipeline(CSequencer& s, double dErrorScale, const std::atomic<bool>& bRunning, int64_t nReadLimit)
        : m_s(s),
          m_dErrorScale(dErrorScale),
          m_variant(ActiveSearchVariant()),
          m_bRunning(bRunning),
          m_nReadLimit(nReadLimit),
          m_bUnsubstituted(CSequencer::ReadsUnsubstituted(dErrorScale)),
          m_nFirstState(s.m_random.State()),
          m_readDraws(CRandom::Then(CRandom::JumpOf(2), CRandom::Then(s.m_readJump, CRandom::JumpOf(1)))),
          m_nBatch(s.m_nThreads == 1 ? 1 : kBatch),
          m_nAhead(2 * static_cast<int64_t>(m_nBatch) * s.m_nThreads)
    {
        // The checks a one-read-at-a-time run makes before its first read.
        CheckEnd();
        if (Done(std::memory_order_relaxed))
            return;
        const int nSlots = s.m_nThreads == 1 ? 1 : kSlotsPerThread * s.m_nThreads;
        for (int i = 0; i < nSlots; ++i)
            m_slots.push_back(s.MakeSlot(s.m_nReadSize));
        const int nHelpers = s.m_nThreads - 1;
        m_helpers.reserve(static_cast<size_t>(nHelpers));
        // The helpers set to work only once all of them exist, so that a
        // run that cannot start them all has counted nothing.
        try {
            for (int i = 0; i < nHelpers; ++i)
                m_helpers.emplace_back([this] {
                    m_bStarted.wait(false, std::memory_order_acquire);
                    Work();
                });
            Start();
        } catch (const std::system_error& e) {
            // The helpers already started must end before their handles go;
            // a thread the system has no room for is a lack of memory.
            Finish(RunResult::Aborted);
            Start();
            JoinHelpers();
            if (e.code() == std::errc::resource_unavailable_try_again || e.code() == std::errc::not_enough_memory)
                throw std::bad_alloc();
            throw;
        }
    }

    ~CRunPipeline()
    {
        Finish(RunResult::Aborted);
        JoinHelpers();
        // Reads drawn beyond the last one counted are given back: the
        // generator is left as a one-read-at-a-time run leaves it.
        const int64_t nCounted = m_nCounted.load(std::memory_order_relaxed);
        if (m_bUnsubstituted)
            m_s.m_random.Seed(StateOfRead(nCounted));
        else if (m_nDrawn.load(std::memory_order_relaxed) > nCounted)
            m_s.m_random.Seed(Slot(nCounted).m_nRandomStateBefore);
    }

    CRunPipeline(const CRunPipeline&) = delete;
    CRunPipeline& operator=(const CRunPipeline&) = delete;

    /// Works on the run with the helpers until it ends; how it ended.
    RunResult Run()
    {
        Work();
        return static_cast<RunResult>(m_nEnded.load(std::memory_order_acquire));
    }

private:
    // Reads a thread claims at a time, and slots per thread: room for a few
    // batches each beyond the reads being counted.
    static constexpr int kBatch = 4;
    static constexpr int kSlotsPerThread = 16;

    CReadSlot& Slot(int64_t n) { return *m_slots[static_cast<size_t>(n % static_cast<int64_t>(m_slots.size()))]; }
    static uint32_t Tag(int64_t n) { return static_cast<uint32_t>(n) + 1u; }
    bool Done(std::memory_order order = std::memory_order_acquire) const { return m_nEnded.load(order) != kRunning; }
    int64_t Window() const { return static_cast<int64_t>(m_slots.size()); }

    uint32_t StateOfRead(int64_t n) const
    {
        CRandom random;
        random.Seed(m_nFirstState);
        random.Apply(CRandom::Times(m_readDraws, static_cast<uint64_t>(n)));
        return random.State();
    }

    void Start()
    {
        m_bStarted.store(true, std::memory_order_release);
        m_bStarted.notify_all();
    }

    void JoinHelpers()
    {
        for (std::thread& t : m_helpers)
            t.join();
        m_helpers.clear();
    }

    // Ends the run (the first reason given stands) and wakes every thread.
    void Finish(RunResult result)
    {
        int nRunning = kRunning;
        if (!m_nEnded.compare_exchange_strong(nRunning, static_cast<int>(result), std::memory_order_acq_rel))
            return;
        m_nWake.fetch_add(1, std::memory_order_seq_cst);
        m_nWake.notify_all();
    }

    // Token holder only: the checks a one-read-at-a-time run makes before
    // the next read, in its order.
    void CheckEnd()
    {
        if (!m_bRunning.load(std::memory_order_acquire))
            Finish(RunResult::Aborted);
        else if (!(m_s.Coverage() < m_s.m_dTargetCoverage))
            Finish(RunResult::Completed);
        else if (m_nReadLimit > 0 && m_nCounted.load(std::memory_order_relaxed) == m_nReadLimit)
            Finish(RunResult::ReadLimit);
    }

    bool Searched(int64_t n) { return Slot(n).m_nSearched.load(std::memory_order_seq_cst) == Tag(n); }

    // Counts the searched reads at the front, if no other thread is; a
    // thread that finds the token taken leaves its read to the holder, who
    // looks again after giving the token back.
    void TryCount()
    {
        for (;;) {
            if (Done() || !Searched(m_nCounted.load(std::memory_order_seq_cst)))
                return;
            bool bFree = false;
            if (!m_bCounting.compare_exchange_strong(bFree, true, std::memory_order_seq_cst))
                return;
            int64_t n = m_nCounted.load(std::memory_order_relaxed);
            const int64_t nFirst = n;
            while (!Done(std::memory_order_relaxed) && Searched(n)) {
                m_s.CommitSlot(Slot(n), m_variant);
                m_nCounted.store(++n, std::memory_order_seq_cst);
                CheckEnd();
            }
            m_bCounting.store(false, std::memory_order_seq_cst);
            if (n != nFirst)
                WakeForRoom();
        }
    }

    // Slots free to claim (or to draw into).
    int64_t Room() const
    {
        return m_nCounted.load(std::memory_order_relaxed) + Window() - m_nClaimed.load(std::memory_order_relaxed);
    }

    // Wakes one sleeper, if any; each woken thread that claims a batch wakes
    // the next while there is room (Work), so that the thread counting, whose
    // time every other thread waits for when counting is what limits the run,
    // makes one wake-up call at most per pass.
    void WakeOne()
    {
        m_nWake.fetch_add(1, std::memory_order_seq_cst);
        if (m_nSleepers.load(std::memory_order_seq_cst) > 0)
            m_nWake.notify_one();
    }

    // After a count: sleepers are woken once half the window is free, not for
    // every batch, so that a run limited by its counting spends no time of
    // the counting thread on wake-ups read after read.
    void WakeForRoom()
    {
        if (Room() >= std::max<int64_t>(m_nBatch, Window() / 2))
            WakeOne();
    }

    // Claims up to a batch of reads and readies their slots: [first, first + n).
    bool Claim(int64_t& nFirst, int& n)
    {
        if (m_bUnsubstituted) {
            int64_t nClaimed = m_nClaimed.load(std::memory_order_relaxed);
            int64_t nEnd = 0;
            do {
                nEnd = std::min(nClaimed + m_nBatch, m_nCounted.load(std::memory_order_acquire) + Window());
                if (nEnd <= nClaimed)
                    return false;
            } while (!m_nClaimed.compare_exchange_weak(nClaimed, nEnd, std::memory_order_relaxed));
            nFirst = nClaimed;
            n = static_cast<int>(nEnd - nClaimed);
            CRandom random;
            random.Seed(StateOfRead(nFirst));
            for (int i = 0; i < n; ++i)
                Draw(random, nFirst + i);
            return true;
        }
        for (;;) {
            int64_t nClaimed = m_nClaimed.load(std::memory_order_relaxed);
            const int64_t nDrawn = m_nDrawn.load(std::memory_order_acquire);
            if (nClaimed < nDrawn) {
                const int64_t nEnd = std::min(nClaimed + m_nBatch, nDrawn);
                if (!m_nClaimed.compare_exchange_weak(nClaimed, nEnd, std::memory_order_relaxed))
                    continue;
                nFirst = nClaimed;
                n = static_cast<int>(nEnd - nClaimed);
                // Fewer than a batch a thread left drawn: draw more first.
                if (nDrawn - nEnd < m_nAhead / 2)
                    DrawAhead();
                return true;
            }
            if (!DrawAhead())
                return false;
        }
    }

    // Draws reads in order, up to m_nAhead past the claimed ones and within
    // the window, each claimable as soon as it is drawn; false, drawing
    // nothing, when another thread is drawing or the window is full. Only
    // one thread draws at a time, and none waits for it: a thread finding
    // no drawn read sleeps until the drawer wakes it.
    bool DrawAhead()
    {
        bool bFree = false;
        if (!m_bDrawing.compare_exchange_strong(bFree, true, std::memory_order_acquire))
            return false;
        int64_t n = m_nDrawn.load(std::memory_order_relaxed);
        const int64_t nFirst = n;
        const int64_t nEnd = std::min(m_nClaimed.load(std::memory_order_relaxed) + m_nAhead,
                                      m_nCounted.load(std::memory_order_acquire) + Window());
        for (; n < nEnd && !Done(std::memory_order_relaxed); ++n) {
            Draw(m_s.m_random, n);
            m_nDrawn.store(n + 1, std::memory_order_release);
            // A sleeper may claim the first batch while the rest is drawn.
            if (n + 1 - nFirst == m_nBatch)
                WakeOne();
        }
        m_bDrawing.store(false, std::memory_order_release);
        if (n == nFirst)
            return false;
        if (n - nFirst < m_nBatch)
            WakeOne();
        return true;
    }

    void Draw(CRandom& random, int64_t n)
    {
        CReadSlot& slot = Slot(n);
        slot.m_nRandomStateBefore = random.State();
        m_s.GenerateReadInto(random, slot.Bases(), m_s.m_nReadSize, m_dErrorScale, slot.m_origin);
    }

    void Work()
    {
        while (!Done()) {
            const uint32_t nWake = m_nWake.load(std::memory_order_seq_cst);
            int64_t nFirst = 0;
            int n = 0;
            if (!Claim(nFirst, n)) {
                TryCount();
                m_nSleepers.fetch_add(1, std::memory_order_seq_cst);
                if (!Done())
                    m_nWake.wait(nWake, std::memory_order_seq_cst);
                m_nSleepers.fetch_sub(1, std::memory_order_relaxed);
                continue;
            }
            if (m_nSleepers.load(std::memory_order_relaxed) > 0 && Room() >= m_nBatch)
                WakeOne();
            for (int i = 0; i < n && !Done(std::memory_order_relaxed); ++i) {
                CReadSlot& slot = Slot(nFirst + i);
                slot.Prepare();
                m_s.SearchSlot(slot, m_variant);
                slot.m_nSearched.store(Tag(nFirst + i), std::memory_order_seq_cst);
                TryCount();
            }
        }
    }

    CSequencer& m_s;
    const double m_dErrorScale;
    const SearchVariant m_variant;
    const std::atomic<bool>& m_bRunning;
    const int64_t m_nReadLimit;
    const bool m_bUnsubstituted;
    const uint32_t m_nFirstState;
    const CRandom::Jump m_readDraws;  // one unsubstituted read's draws
    const int m_nBatch;
    std::vector<std::unique_ptr<CReadSlot>> m_slots;
    std::vector<std::thread> m_helpers;
    std::atomic<bool> m_bStarted{false};  // every helper exists
    const int64_t m_nAhead;  // reads drawn ahead of the claimed ones: two batches a thread
    std::atomic<bool> m_bDrawing{false};  // a thread draws reads with the generator itself
    std::atomic<int64_t> m_nDrawn{0};
    std::atomic<int64_t> m_nClaimed{0};
    std::atomic<int64_t> m_nCounted{0};
    std::atomic<bool> m_bCounting{false};
    std::atomic<uint32_t> m_nWake{0};
    std::atomic<int> m_nSleepers{0};
    static constexpr int kRunning = -1;
    std::atomic<int> m_nEnded{kRunning};  // kRunning, then how the run ended
};

void CSequencer::Solve()
{
    const int nMismatches = CountMismatches();
    m_dAccuracy.store((1.0 - static_cast<double>(nMismatches) / m_nGenomeLength) * 100.0,
                      std::memory_order_relaxed);
    m_bSolved.store(true, std::memory_order_release);
}

RunResult CSequencer::Run(const std::atomic<bool>& bRunning, const std::function<void()>& onLoopEnd,
                          int64_t nReadLimit)
{
    RunResult result = RunResult::Aborted;
    {
        CRunPipeline pipeline(*this, ReadErrorScale(), bRunning, nReadLimit);
        result = pipeline.Run();
    }
    if (onLoopEnd)
        onLoopEnd();
    if (result == RunResult::Completed)
        Solve();
    return result;
}

std::optional<RunResult> CSequencer::RunSlice(int64_t nMaxReads)
{
    if (IsSolved())
        return RunResult::Completed;
    // One read at a time, as a one-thread run draws, searches and counts
    // them: the generator stands where that run's would between any two reads.
    if (!m_pSliceSlot)
        m_pSliceSlot = MakeSlot(m_nReadSize);
    CReadSlot& slot = *m_pSliceSlot;
    const double dErrorScale = ReadErrorScale();
    const SearchVariant variant = ActiveSearchVariant();
    for (int64_t n = 0; Coverage() < m_dTargetCoverage; ++n) {
        if (n == nMaxReads)
            return std::nullopt;
        GenerateReadInto(m_random, slot.Bases(), m_nReadSize, dErrorScale, slot.m_origin);
        slot.Prepare();
        SearchSlot(slot, variant);
        CommitSlot(slot, variant);
    }
    m_pSliceSlot.reset();
    Solve();
    return RunResult::Completed;
}

RunResult CSequencer::EndSlices()
{
    m_pSliceSlot.reset();
    return IsSolved() ? RunResult::Completed : RunResult::Aborted;
}

char CountedBase(const std::array<int, 4>& counts)
{
    const auto [a, c, g, t] = counts;
    if (a + c + g + t == 0)
        return '\0';
    // Each of C, G, T is weighed against A alone, in that order; the first
    // to exceed A wins. This is not the most frequent base (A 1, C 2, G 5 gives C).
    if (c > a)
        return 'C';
    if (g > a)
        return 'G';
    if (t > a)
        return 'T';
    return 'A';
}

char CSequencer::ConsensusBase(int q) const
{
    const char base = CountedBase(m_counts.Counts(q));
    return base ? base : m_index.Base(q);  // uncovered: the scaffold's base, substitution and all
}

std::string CSequencer::ConsensusText() const
{
    if (!IsSolved())
        return {};
    std::string text(static_cast<size_t>(m_nGenomeLength), 'A');
    m_counts.ForEach(0, m_nGenomeLength, [&](int q, const std::array<int, 4>& counts) {
        const char base = CountedBase(counts);
        text[static_cast<size_t>(q)] = base ? base : m_index.Base(q);
    });
    return text;
}

int CSequencer::CountMismatches() const
{
    int nMismatches = 0;
    m_counts.ForEach(0, m_nGenomeLength, [&](int q, const std::array<int, 4>& counts) {
        const char base = CountedBase(counts);
        nMismatches += (base ? base : m_index.Base(q)) != m_genome[static_cast<size_t>(q)];
    });
    return nMismatches;
}
