// The sequencing run and its result: the consensus and its accuracy.
#include "ReadSlot.h"
#include "Sequencer.h"

#include <array>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

/// \brief The reads of a run in flight: drawn in order by the run's thread,
/// searched by any thread, counted in order by the run's thread.
///
/// Read n (from 0) lives in slot n % slots. The run's thread draws reads up
/// to a window ahead of the next one to count; a searcher claims the lowest
/// drawn read nobody has claimed; the run's thread counts read n once its
/// search is done, searching reads itself while it waits. A slot is drawn
/// again only after its read was counted, so a searcher never sees it
/// change. Idle searchers sleep on m_nWake, never spin.
class CRunPipeline
{
public:
    CRunPipeline(CSequencer& s, double dErrorScale)
        : m_s(s), m_dErrorScale(dErrorScale), m_variant(ActiveSearchVariant())
    {
        const int nHelpers = s.m_nThreads - 1;
        const int nSlots = nHelpers == 0 ? 1 : 16 * s.m_nThreads;
        for (int i = 0; i < nSlots; ++i)
            m_slots.push_back(s.MakeSlot(s.m_nReadSize));
        m_helpers.reserve(static_cast<size_t>(nHelpers));
        try {
            for (int i = 0; i < nHelpers; ++i)
                m_helpers.emplace_back([this] { HelperLoop(); });
        } catch (const std::system_error& e) {
            // The helpers already started must end before their handles go;
            // a thread the system has no room for is a lack of memory.
            StopHelpers();
            if (e.code() == std::errc::resource_unavailable_try_again || e.code() == std::errc::not_enough_memory)
                throw std::bad_alloc();
            throw;
        }
    }

    ~CRunPipeline()
    {
        StopHelpers();
        // Reads drawn beyond the last one counted are given back: the
        // generator is left as a one-read-at-a-time run leaves it.
        if (m_nDrawn > m_nCounted)
            m_s.m_random.Seed(Slot(m_nCounted).m_nRandomStateBefore);
    }

    CRunPipeline(const CRunPipeline&) = delete;
    CRunPipeline& operator=(const CRunPipeline&) = delete;

    /// Draws, searches if need be, and counts the next read.
    void CountNext()
    {
        DrawAhead();
        CReadSlot& slot = Slot(m_nCounted);
        const uint32_t nTag = Tag(m_nCounted);
        for (;;) {
            const uint32_t nSearched = slot.m_nSearched.load(std::memory_order_acquire);
            if (nSearched == nTag)
                break;
            if (!SearchOne())
                slot.m_nSearched.wait(nSearched, std::memory_order_acquire);
        }
        m_s.CommitSlot(slot);
        ++m_nCounted;
    }

private:
    // Wakes every helper to see the stop flag and waits for each to end.
    void StopHelpers()
    {
        m_bStop.store(true, std::memory_order_relaxed);
        m_nWake.fetch_add(1, std::memory_order_release);
        m_nWake.notify_all();
        for (std::thread& t : m_helpers)
            t.join();
        m_helpers.clear();
    }

    CReadSlot& Slot(int64_t n) { return *m_slots[static_cast<size_t>(n % static_cast<int64_t>(m_slots.size()))]; }
    static uint32_t Tag(int64_t n) { return static_cast<uint32_t>(n) + 1u; }

    void DrawAhead()
    {
        const int64_t nLimit = m_nCounted + static_cast<int64_t>(m_slots.size());
        if (m_nDrawn == nLimit)
            return;
        while (m_nDrawn < nLimit) {
            CReadSlot& slot = Slot(m_nDrawn);
            slot.m_nRandomStateBefore = m_s.m_random.State();
            m_s.GenerateReadInto(m_s.m_random, slot.Bases(), m_s.m_nReadSize, m_dErrorScale, slot.m_origin);
            ++m_nDrawn;
        }
        m_nDrawnShared.store(m_nDrawn, std::memory_order_release);
        if (!m_helpers.empty()) {
            m_nWake.fetch_add(1, std::memory_order_release);
            m_nWake.notify_all();
        }
    }

    // Claims and searches one drawn read; false when every drawn read is claimed.
    bool SearchOne()
    {
        int64_t n = m_nClaimed.load(std::memory_order_relaxed);
        do {
            if (n >= m_nDrawnShared.load(std::memory_order_acquire))
                return false;
        } while (!m_nClaimed.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel));
        CReadSlot& slot = Slot(n);
        slot.Prepare();
        m_s.SearchSlot(slot, m_variant);
        slot.m_nSearched.store(Tag(n), std::memory_order_release);
        slot.m_nSearched.notify_one();
        return true;
    }

    void HelperLoop()
    {
        for (;;) {
            const uint32_t nWake = m_nWake.load(std::memory_order_acquire);
            if (m_bStop.load(std::memory_order_relaxed))
                return;
            if (!SearchOne())
                m_nWake.wait(nWake, std::memory_order_acquire);
        }
    }

    CSequencer& m_s;
    const double m_dErrorScale;
    const SearchVariant m_variant;
    std::vector<std::unique_ptr<CReadSlot>> m_slots;
    std::vector<std::thread> m_helpers;
    int64_t m_nDrawn = 0;    // run's thread only
    int64_t m_nCounted = 0;  // run's thread only
    std::atomic<int64_t> m_nDrawnShared{0};
    std::atomic<int64_t> m_nClaimed{0};
    std::atomic<uint32_t> m_nWake{0};
    std::atomic<bool> m_bStop{false};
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
    const double dErrorScale = ReadErrorScale();
    bool bReachedTarget = false;
    bool bAtReadLimit = false;
    {
        CRunPipeline pipeline(*this, dErrorScale);
        // The running flag is polled before every read; the read in hand when
        // it is cleared is finished and counted first.
        int64_t nCounted = 0;
        while (bRunning.load(std::memory_order_acquire)) {
            if (!(Coverage() < m_dTargetCoverage)) {
                bReachedTarget = true;
                break;
            }
            if (nReadLimit > 0 && nCounted == nReadLimit) {
                bAtReadLimit = true;
                break;
            }
            pipeline.CountNext();
            ++nCounted;
        }
    }
    if (onLoopEnd)
        onLoopEnd();
    if (bAtReadLimit)
        return RunResult::ReadLimit;
    if (!bReachedTarget)
        return RunResult::Aborted;

    Solve();
    return RunResult::Completed;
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
        CommitSlot(slot);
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
