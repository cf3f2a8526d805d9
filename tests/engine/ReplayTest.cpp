/*
 * Runs a sequencer over the sample genome, then has it draw the same reads again from its random
 * state and checks them against the finished run. One test rebuilds each read independently from a
 * copy of the generator and matches the summed placements to the run's counters. The others replay
 * a run stopped from a second thread, and replay ranges in parallel from generator states noted in
 * a first pass. In each test the run has to finish before any replay, since the replay covers the
 * reads that run counted.
 */
#include "EngineTestSupport.h"
#include "SequencerProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

namespace {

// A read drawn one draw at a time, the plain way: two draws for the start,
// one a base (a substitute's draws right after it), one for the strand.
struct PlainRead
{
    // The bases as the read reports them, so already reverse complemented when bReverse is set.
    std::string bases;
    int nStart = 0;
    bool bReverse = false;
    int nSubstitutions = 0;
};

// The order of draws is the contract here: the generator is left where the next read begins, so
// one draw too many or too few would shift every later read.
PlainRead DrawPlainRead(CRandom& random, const std::string& genome, int R, double dErrorScale)
{
    PlainRead read;
    const int r1 = random.Draw();
    const int r2 = random.Draw();
    read.nStart = (r1 * r2) % (static_cast<int>(genome.size()) - R + 1);
    // With errors off the scale is -1, so u is -2 and no draw from 0 up falls below it. The draw
    // for the base is still made, which keeps the sequence of draws the same in form.
    const double u = dErrorScale - 1.0;
    for (int j = 0; j < R; ++j) {
        const char base = genome[static_cast<size_t>(read.nStart + j)];
        if (random.Draw() < u) {
            char other;
            // Draws again until the letter differs, so a substitution takes a varying number of
            // draws and a read's first state can't be computed from its number alone.
            do
                other = "ACGT"[random.Draw() % 4];
            while (other == base);
            read.bases += other;
            ++read.nSubstitutions;
        } else
            read.bases += base;
    }
    // Drawn after the bases: substitutions are made on the forward strand, and the finished read
    // is then turned round. An even draw means reverse.
    read.bReverse = random.Draw() % 2 == 0;
    if (read.bReverse)
        read.bases = CSequencerProbe::ReverseComplement(read.bases);
    return read;
}

struct ReplayCase
{
    const char* pName;
    double dErrorRate;
    int nKeySize;
    int nCoverage;
    int nReadSize;
    bool bErrors;
    uint32_t nSeed;
    int nThreads;
    int64_t nReadLimit;  // 0: none

    // Found by GoogleTest through argument-dependent lookup, so a failure shows the case's name
    // instead of the struct's bytes.
    friend void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.pName; }
};

class Replay : public testing::TestWithParam<ReplayCase>
{
};

}  // namespace

// The replay draws the run's reads one for one, as the plain draws give
// them, and finds the starts the run counted: its sums are the run's counters.
TEST_P(Replay, GivesTheRunsReadsAndPlacements)
{
    const ReplayCase& c = GetParam();
    const std::string genome = LoadBases(SampleGenomePath());
    SequencerParams params = MakeParams(c.dErrorRate, c.nKeySize, c.nCoverage, c.nReadSize, c.bErrors, c.nSeed);
    params.nThreads = c.nThreads;
    auto s = MustCreate(genome, params);
    // A copy taken before Run, so it starts at the state the run's first read is drawn from and
    // advances independently of the sequencer.
    CRandom plain = CSequencerProbe::RandomSource(*s);
    const std::atomic<bool> bRunning{true};
    const RunResult result = s->Run(bRunning, {}, c.nReadLimit);
    EXPECT_EQ(result, c.nReadLimit ? RunResult::ReadLimit : RunResult::Completed);

    const double dErrorScale = c.bErrors ? c.dErrorRate * CRandom::kDrawCount : -1.0;
    int64_t nReads = 0, nMapped = 0, nMatches = 0, nCandidates = 0;
    std::string redrawn(static_cast<size_t>(c.nReadSize), ' ');
    s->ReplayReads(ReplaySearch::Placements, [&](const ReplayedRead& read) {
        EXPECT_EQ(read.nNumber, nReads);
        const PlainRead want = DrawPlainRead(plain, genome, c.nReadSize, dErrorScale);
        EXPECT_EQ(std::string(read.pBases, static_cast<size_t>(c.nReadSize)), want.bases) << "read " << nReads;
        EXPECT_EQ(read.origin.nStart, want.nStart);
        EXPECT_EQ(read.origin.bReverse, want.bReverse);
        EXPECT_EQ(read.origin.nSubstitutions, want.nSubstitutions);
        // The noted state alone must be enough to give the read again, apart from the replay's own
        // progress.
        ReadOrigin origin;
        s->RedrawRead(read.nStateBefore, redrawn.data(), origin);
        EXPECT_EQ(redrawn, want.bases);
        EXPECT_EQ(origin.nStart, want.nStart);
        ++nReads;
        nMapped += !read.starts.empty();
        nMatches += static_cast<int64_t>(read.starts.size());
        nCandidates += read.nCandidates;
        EXPECT_EQ(read.pPlaced != nullptr, !read.starts.empty());
        EXPECT_EQ(read.nStrand >= 0, !read.starts.empty());
        // Stops at the first failure, since once the two generators are out of step every later
        // read would fail too.
        return !testing::Test::HasFailure();
    });
    EXPECT_EQ(nReads, s->ReadsRead());
    if (c.nReadLimit) {
        EXPECT_EQ(nReads, c.nReadLimit);
    }
    EXPECT_EQ(nMapped, s->ReadsMapped());
    EXPECT_EQ(nMatches, s->Matches());
    // Each start places a whole read: 3 matches of 500 bases make 1500 bases placed.
    EXPECT_EQ(nMatches * c.nReadSize, s->BasesPlaced());
    EXPECT_EQ(nCandidates, s->CacheHits());
}

// The last case pairs a high coverage with a limit of 123 reads, so that the limit ends the run
// before the coverage does. The lambda's names become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Runs, Replay,
    testing::Values(ReplayCase{"Defaults", 0.30, 10, 5, 500, false, 3, 1, 0},
                    ReplayCase{"DefaultsThreeThreads", 0.30, 10, 5, 500, false, 17, 3, 0},
                    ReplayCase{"ErrorsOn", 0.05, 10, 3, 300, true, 11, 2, 0},
                    ReplayCase{"ErrorsOnHighRate", 0.30, 8, 1, 200, true, 29, 1, 0},
                    ReplayCase{"ShortReadsSmallKeys", 0.10, 6, 2, 60, false, 5, 2, 0},
                    ReplayCase{"StoppedAtReadLimit", 0.30, 10, 50, 500, false, 8, 3, 123}),
    [](const testing::TestParamInfo<ReplayCase>& info) { return info.param.pName; });

// An aborted run is replayed as far as it read, and the replay leaves the
// sequencer as it was.
TEST(ReplayAfterAbort, GivesExactlyTheReadsRead)
{
    // Coverage 1000 makes the run long enough to be still reading when the flag is cleared; a run
    // that completed first would not return Aborted.
    auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.30, 10, 1000, 500, false, 41));
    std::atomic<bool> bRunning{true};
    int64_t nCounted = 0;
    // Cleared from the run's own thread once some reads are in: the loop
    // sees it before its next read.
    std::thread stopper([&] {
        // Waits on the run's live counter, so it ends only once the run has read 300.
        while (s->ReadsRead() < 300)
            std::this_thread::yield();
        bRunning.store(false);
    });
    EXPECT_EQ(s->Run(bRunning), RunResult::Aborted);
    stopper.join();
    // Kept before any replay, to show below that replaying leaves both counters alone.
    const int64_t nRead = s->ReadsRead(), nMatches = s->Matches();
    s->ReplayReads(ReplaySearch::Placements, [&](const ReplayedRead& read) {
        nCounted += static_cast<int64_t>(read.starts.size());
        return true;
    });
    EXPECT_EQ(nCounted, nMatches);
    int64_t nReplayed = 0;
    // The visitor's result is true at every call, so a true return here means the replay reached
    // its end.
    EXPECT_TRUE(s->ReplayReads(ReplaySearch::None, [&](const ReplayedRead&) { return ++nReplayed > 0; }));
    EXPECT_EQ(nReplayed, nRead);
    EXPECT_EQ(s->ReadsRead(), nRead);
    EXPECT_EQ(s->Matches(), nMatches);
    // A visitor that stops ends the replay there.
    int64_t nSeen = 0;
    // Calls 1 to 4 return true and the fifth, 5 < 5, returns false, so the fifth read is visited
    // and no sixth.
    EXPECT_FALSE(s->ReplayReads(ReplaySearch::None, [&](const ReplayedRead&) { return ++nSeen < 5; }));
    EXPECT_EQ(nSeen, 5);
}

// Ranges replayed from the states a first replay noted, on several threads
// at once, give each read with the starts and candidates of the whole
// replay; a range outside the run's reads visits nothing.
TEST(ReplayFrom, RangesOnThreadsGiveTheWholeReplaysReads)
{
    auto s = MustCreate(LoadBases(SampleGenomePath()), MakeParams(0.30, 10, 5, 500, false, 23));
    const std::atomic<bool> bRunning{true};
    ASSERT_EQ(s->Run(bRunning), RunResult::Completed);
    // Holds its own copies of the bases and starts, so reads can be compared after their visitor
    // has returned.
    struct Seen
    {
        std::string bases;
        std::vector<int> starts;
        int64_t nCandidates = 0;
        bool operator==(const Seen&) const = default;
    };
    const auto seen = [&](const ReplayedRead& read) {
        return Seen{std::string(read.pBases, static_cast<size_t>(s->ReadSize())),
                    std::vector<int>(read.starts.begin(), read.starts.end()), read.nCandidates};
    };
    std::vector<Seen> whole;
    std::vector<uint32_t> states;
    s->ReplayReads(ReplaySearch::Placements, [&](const ReplayedRead& read) {
        whole.push_back(seen(read));
        // Reads come in order from 0, so states[n] is the state before read n.
        states.push_back(read.nStateBefore);
        return true;
    });
    const int64_t nReads = s->ReadsRead();
    // Fatal, because the threads below index states and pieces by read number up to nReads.
    ASSERT_EQ(static_cast<int64_t>(whole.size()), nReads);
    // Sized in advance: each thread assigns only the elements of its own range and the vector
    // never grows, so no lock is used.
    std::vector<Seen> pieces(whole.size());
    std::vector<std::thread> threads;
    constexpr int64_t kRanges = 4;
    for (int64_t t = 0; t < kRanges; ++t)
        threads.emplace_back([&, t] {
            // Each range ends where the next begins, leaving no gap or overlap: 10 reads would
            // split into 0-2, 2-5, 5-7 and 7-10, ends excluded.
            const int64_t nFirst = nReads * t / kRanges, nEnd = nReads * (t + 1) / kRanges;
            s->ReplayReadsFrom(nFirst, nEnd, states[static_cast<size_t>(nFirst)], ReplaySearch::Placements,
                               [&](const ReplayedRead& read) {
                                   pieces[static_cast<size_t>(read.nNumber)] = seen(read);
                                   return true;
                               });
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(pieces == whole);
    // The range begins at the run's last read but ends one past it. It is refused whole, not
    // shortened, so even that last read is not visited.
    EXPECT_FALSE(s->ReplayReadsFrom(nReads - 1, nReads + 1, 0, ReplaySearch::None, [](const ReplayedRead&) {
        ADD_FAILURE() << "a read past the run";
        return true;
    }));
}
