// The engine's run against the plain one-read-at-a-time run: every counter,
// histogram bin, count, depth and consensus base must be the same.
#include "BaseCodes.h"
#include "EngineTestSupport.h"
#include "SequencerProbe.h"
#include "reference/ReferenceRun.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

std::string RandomBases(size_t n, uint32_t nSeed)
{
    std::mt19937 gen(nSeed);
    std::string s(n, 'A');
    for (char& c : s)
        c = "ACGT"[gen() % 4];
    return s;
}

// Random bases with one stretch repeated several times, once reversed and
// complemented, so that reads verify at several starts and on both strands.
std::string GenomeWithRepeats()
{
    std::string s = RandomBases(12000, 11);
    const std::string unit = RandomBases(700, 12);
    std::string reverse(unit.rbegin(), unit.rend());
    for (char& c : reverse)
        c = kComplement[static_cast<unsigned char>(c)];
    return s.substr(0, 3000) + unit + s.substr(3000, 3000) + unit + unit + s.substr(6000, 3000) + reverse +
           s.substr(9000);
}

// Homopolymers, tandem repeats and short random stretches: buckets of
// thousands of entries and seeds that occur nowhere.
std::string LowComplexityGenome()
{
    std::string s;
    for (int i = 0; i < 6; ++i) {
        s += std::string(300, "ACGT"[i % 4]);
        for (int j = 0; j < 150; ++j)
            s += i % 2 ? "AC" : "GAT";
        s += RandomBases(400, 20 + static_cast<uint32_t>(i));
    }
    return s;
}

// One letter: every key of the genome is one key, and a read verifies at
// hundreds of starts of the one bucket (all of them without errors), more
// than a read's slot holds at once.
std::string OneLetterGenome()
{
    return std::string(4000, 'G');
}

const std::string& Genome(const std::string& name)
{
    static const std::string lambda = LoadBases(SampleGenomePath());
    static const std::string repeats = GenomeWithRepeats();
    static const std::string lowComplexity = LowComplexityGenome();
    static const std::string random = RandomBases(3000, 5);
    static const std::string oneLetter = OneLetterGenome();
    if (name == "one_letter")
        return oneLetter;
    if (name == "lambda")
        return lambda;
    if (name == "repeats")
        return repeats;
    if (name == "low_complexity")
        return lowComplexity;
    if (name == "ecoli") {
        static const std::string ecoli = LoadBases(EcoliGenomePath());
        return ecoli;
    }
    return random;
}

RunOutcome EngineOutcome(CSequencer& s, bool bCompleted)
{
    RunOutcome o;
    o.bCompleted = bCompleted;
    o.nReadsRead = s.ReadsRead();
    o.nReadsMapped = s.ReadsMapped();
    o.nCacheHits = s.CacheHits();
    o.nMatches = s.Matches();
    o.nBasesPlaced = s.BasesPlaced();
    o.dCoverage = s.Coverage();
    o.histogram.resize(static_cast<size_t>(s.HistogramSize()));
    EXPECT_EQ(s.CopyHistogram(o.histogram.data(), s.HistogramSize()), s.HistogramSize());
    for (int a = 0; a < 5; ++a) {
        o.counts[a].resize(static_cast<size_t>(s.GenomeLength()));
        for (int q = 0; q < s.GenomeLength(); ++q)
            o.counts[a][static_cast<size_t>(q)] = CSequencerProbe::Count(s, a, q);
    }
    o.scaffold = s.ScaffoldText();
    if (bCompleted) {
        o.consensus = s.ConsensusText();
        o.dAccuracy = s.Accuracy();
    }
    o.nFinalRandomState = CSequencerProbe::RandomSource(s).State();
    return o;
}

// Names the first field that differs, so that a failure says where to look.
void ExpectSameOutcome(const RunOutcome& engine, const RunOutcome& plain)
{
    EXPECT_EQ(engine.bCompleted, plain.bCompleted);
    EXPECT_EQ(engine.nReadsRead, plain.nReadsRead);
    EXPECT_EQ(engine.nReadsMapped, plain.nReadsMapped);
    EXPECT_EQ(engine.nCacheHits, plain.nCacheHits);
    EXPECT_EQ(engine.nMatches, plain.nMatches);
    EXPECT_EQ(engine.nBasesPlaced, plain.nBasesPlaced);
    EXPECT_EQ(engine.dCoverage, plain.dCoverage);
    EXPECT_EQ(engine.histogram, plain.histogram);
    for (int a = 0; a < 5; ++a)
        EXPECT_TRUE(engine.counts[a] == plain.counts[a]) << "count array " << a;
    EXPECT_TRUE(engine.scaffold == plain.scaffold);
    EXPECT_TRUE(engine.consensus == plain.consensus);
    EXPECT_EQ(engine.dAccuracy, plain.dAccuracy);
    EXPECT_EQ(engine.nFinalRandomState, plain.nFinalRandomState);
}

struct IdentityCase
{
    const char* genome;
    int nKeySize;
    int nReadSize;
    int nTargetCoverage;
    double dErrorRate;
    bool bErrors;
    uint32_t nSeed;

    ReferenceParams Plain() const
    {
        ReferenceParams p;
        p.dErrorRate = dErrorRate;
        p.nKeySize = nKeySize;
        p.nTargetCoverage = nTargetCoverage;
        p.nReadSize = nReadSize;
        p.bReadHasErrors = bErrors;
        p.nSeed = nSeed;
        return p;
    }

    SequencerParams Engine(int nThreads) const
    {
        SequencerParams p = MakeParams(dErrorRate, nKeySize, nTargetCoverage, nReadSize, bErrors, nSeed);
        p.nThreads = nThreads;
        return p;
    }

    friend void PrintTo(const IdentityCase& c, std::ostream* os)
    {
        *os << c.genome << " k " << c.nKeySize << " R " << c.nReadSize << " cov " << c.nTargetCoverage << " rate "
            << c.dErrorRate << (c.bErrors ? " errors on" : " errors off") << " seed " << c.nSeed;
    }
};

std::vector<SimdPath> AvailablePaths()
{
    std::vector<SimdPath> paths;
    for (SimdPath path : kSimdPaths) {
        if (SimdPathAvailable(path))
            paths.push_back(path);
    }
    return paths;
}

// Puts the path in use for the test's lifetime and back afterwards.
class CScopedPath
{
public:
    explicit CScopedPath(SimdPath path) : m_previous(ActiveSimdPath()) { EXPECT_TRUE(ChooseSimdPath(path)); }
    ~CScopedPath() { ChooseSimdPath(m_previous); }

private:
    SimdPath m_previous;
};

std::string PathAndThreads(SimdPath path, int nThreads)
{
    return std::string(SimdPathName(path)) + ", " + std::to_string(nThreads) + " threads";
}

// Thread counts from one up to more than most machines have cores: the
// outcome never depends on them.
constexpr int kThreadCounts[] = {1, 2, 3, 7, 16, 64};

// Runs the engine on every instruction set and thread count and compares
// each run with the plain one.
void ExpectEveryWayEqualsThePlainRun(const std::string& genome, const IdentityCase& c)
{
    const RunOutcome expected = ReferenceRun(genome, c.Plain());
    ASSERT_TRUE(expected.bCompleted);
    for (SimdPath path : AvailablePaths()) {
        const CScopedPath scoped(path);
        for (int nThreads : kThreadCounts) {
            SCOPED_TRACE(PathAndThreads(path, nThreads));
            auto s = MustCreate(genome, c.Engine(nThreads));
            ASSERT_TRUE(s);
            const bool bCompleted = RunToEnd(*s) == RunResult::Completed;
            ExpectSameOutcome(EngineOutcome(*s, bCompleted), expected);
        }
    }
}

class FastPathIdentity : public testing::TestWithParam<IdentityCase>
{
};

TEST_P(FastPathIdentity, RunEqualsThePlainRunOnEveryPathAndThreadCount)
{
    ExpectEveryWayEqualsThePlainRun(Genome(GetParam().genome), GetParam());
}

// Keys from 1 to 15 (from 8 on, the sample's keys are split); repeats, low
// complexity and real genomes; error rates from none to every base; reads as
// short as one base over the key.
INSTANTIATE_TEST_SUITE_P(
    Genomes, FastPathIdentity,
    testing::Values(IdentityCase{"lambda", 10, 500, 5, 0.30, false, 7},
                    IdentityCase{"lambda", 10, 500, 3, 0.30, true, 7},
                    IdentityCase{"lambda", 12, 300, 3, 0.10, true, 99},
                    IdentityCase{"lambda", 8, 150, 4, 0.05, false, 3},
                    IdentityCase{"lambda", 15, 500, 3, 0.10, false, 21},
                    IdentityCase{"lambda", 13, 200, 2, 0.05, true, 22},
                    IdentityCase{"repeats", 10, 400, 6, 0.30, false, 1},
                    IdentityCase{"repeats", 6, 200, 3, 0.20, true, 2},
                    IdentityCase{"repeats", 11, 120, 4, 0.0, false, 5},
                    IdentityCase{"low_complexity", 4, 100, 3, 0.30, false, 8},
                    IdentityCase{"low_complexity", 9, 64, 3, 0.30, true, 9},
                    IdentityCase{"low_complexity", 12, 13, 2, 0.0, false, 10},
                    IdentityCase{"random", 1, 40, 2, 0.30, false, 4},
                    IdentityCase{"random", 2, 33, 2, 0.30, true, 6},
                    IdentityCase{"random", 3, 65, 3, 1.0, false, 12},
                    IdentityCase{"random", 5, 97, 3, 0.15, true, 13},
                    IdentityCase{"random", 7, 255, 2, 0.30, false, 14},
                    // Piles deeper than a byte counts.
                    IdentityCase{"random", 6, 40, 600, 0.30, false, 15},
                    IdentityCase{"random", 4, 25, 300, 0.10, true, 16},
                    // One letter, with and without errors.
                    IdentityCase{"one_letter", 4, 100, 5, 0.0, false, 17},
                    IdentityCase{"one_letter", 10, 200, 6, 0.30, false, 18},
                    IdentityCase{"one_letter", 6, 150, 4, 0.30, true, 19}));

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SEQ_UNDER_SANITIZER 1
#endif

// The bacterial genome at the default settings, error-free reads and a lower
// target so that the plain run stays affordable.
TEST(FastPathIdentityOnBacterium, RunEqualsThePlainRunOnEveryPathAndThreadCount)
{
#ifdef SEQ_UNDER_SANITIZER
    GTEST_SKIP() << "the plain run over 4.9 Mb takes minutes under a sanitizer";
#else
    const std::string genome = LoadBases(EcoliGenomePath());
    ExpectEveryWayEqualsThePlainRun(genome, IdentityCase{"ecoli", 10, 500, 1, 0.30, false, 7});
#endif
}

// A run stopped part-way equals the plain run stopped after as many reads:
// reads searched ahead of the stop leave no trace, the generator included.
class AbortedIdentity : public testing::TestWithParam<int>
{
};

TEST_P(AbortedIdentity, StoppedRunEqualsThePlainRunOfAsManyReads)
{
    const IdentityCase c{"lambda", 10, 500, 5, 0.30, true, 31};
    const std::string& genome = Genome(c.genome);
    auto s = MustCreate(genome, c.Engine(GetParam()));
    ASSERT_TRUE(s);
    std::atomic<bool> bRunning{true};
    std::thread stopper([&] {
        while (s->ReadsRead() < 40)
            std::this_thread::yield();
        bRunning.store(false);
    });
    const RunResult result = s->Run(bRunning);
    stopper.join();
    ASSERT_EQ(result, RunResult::Aborted);
    ReferenceParams plain = c.Plain();
    plain.nAbortAfterReads = s->ReadsRead();
    ExpectSameOutcome(EngineOutcome(*s, false), ReferenceRun(genome, plain));
}

INSTANTIATE_TEST_SUITE_P(Threads, AbortedIdentity, testing::ValuesIn(kThreadCounts));

}  // namespace
