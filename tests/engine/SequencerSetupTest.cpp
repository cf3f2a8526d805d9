/*
 * Checks what a sequencer holds once it is created, which settings and genomes are refused, and
 * how much memory it takes. Most tests only build one from a parameter set and compare its genome,
 * scaffold, index or error message. The memory tests at the end do their work in child processes,
 * whose helpers never return: they answer through the exit code and a line on stderr, and the
 * parent checks both. Sanitizer builds skip those tests.
 */
#include "Clock.h"
#include "EngineTestSupport.h"
#include "SequencerProbe.h"
#include "KmerIndex.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

namespace {

// In order: error rate, key size, target coverage, read size, whether reads carry errors, and
// seed. The tests change single fields of a copy, so a new default here shifts the ranges and
// messages they expect.
const SequencerParams kDefaults = MakeParams(0.30, 10, 5, 500, false, 1234);

}  // namespace

TEST(SequencerSetup, FreshSequencerHasNothingCountedYet)
{
    std::string error;
    SequencerParams params = kDefaults;
    params.path = SampleGenomePath();
    const std::unique_ptr<CSequencer> s = CSequencer::Create(params, error);
    ASSERT_TRUE(s) << error;
    const int L = s->GenomeLength();
    EXPECT_EQ(L, 48502);
    EXPECT_EQ(s->HistogramSize(), 2);
    // Filled with -1 so that a bin CopyHistogram leaves alone differs from one it sets to 0. Three
    // bins are asked for where two exist: the call returns 2 and still clears the third.
    int bins[3] = {-1, -1, -1};
    EXPECT_EQ(s->CopyHistogram(bins, 3), 2);
    // With nothing placed, all positions have depth 0, so bin 0 holds the whole genome length.
    EXPECT_EQ(bins[0], L);
    EXPECT_EQ(bins[1], 0);
    EXPECT_EQ(bins[2], 0);
    for (int a = 0; a < 5; ++a)
        EXPECT_EQ(SumOfCounts(*s, a), 0) << "array " << a;
    EXPECT_EQ(s->ReadsRead() + s->ReadsMapped() + s->CacheHits() + s->Matches() + s->BasesPlaced(), 0);
    EXPECT_EQ(s->Coverage(), 0.0);
    EXPECT_EQ(s->ConsensusText(), "");
    EXPECT_FALSE(s->IsSolved());
    // One bucket for each possible key: 4^10 = 2^20 for key size 10.
    EXPECT_EQ(CSequencerProbe::Index(*s).BucketCount(), 1 << 20);
    EXPECT_EQ(s->TargetCoverage(), 5.0);
    EXPECT_EQ(s->ReadSize(), 500);
    EXPECT_FALSE(s->ReadHasErrors());
    EXPECT_EQ(s->Seed(), 1234u);
}

TEST(SequencerSetup, GzipGenomeGivesTheSameSequencerAsThePlainFile)
{
    const CTempDir dir;
    const std::string text = ">sample\n" + LoadBases(SampleGenomePath()) + "\n";
    std::string error;
    SequencerParams plain = kDefaults, packed = kDefaults;
    plain.path = dir.Write("g.fa", text);
    packed.path = dir.WriteGzip("g.fa.gz", text);
    const auto a = CSequencer::Create(plain, error);
    const auto b = CSequencer::Create(packed, error);
    ASSERT_TRUE(a && b) << error;
    ASSERT_EQ(a->GenomeLength(), b->GenomeLength());
    const size_t L = static_cast<size_t>(a->GenomeLength());
    // The length is passed explicitly, so the comparison covers exactly L bases and doesn't rely
    // on a terminator after them.
    EXPECT_EQ(std::string(a->Genome(), L), std::string(b->Genome(), L));
    // Both parameter sets carry the same seed, so equal genomes must also end in equal scaffolds.
    EXPECT_EQ(a->ScaffoldText(), b->ScaffoldText());
}

TEST(SequencerSetup, UnsetSeedIsTakenFromTheClock)
{
    SequencerParams params = kDefaults;
    params.seed.reset();
    // The clock is read on both sides of Create, so the seed taken in between must lie between the
    // two readings. The checks allow one unit of slack at either end.
    const uint32_t nBefore = SeedFromClockMs(ClockMs());
    params.path = SampleGenomePath();
    std::string error;
    const auto t = CSequencer::Create(params, error);
    const uint32_t nAfter = SeedFromClockMs(ClockMs()) + 1;
    ASSERT_TRUE(t) << error;
    EXPECT_GE(t->Seed() + 1, nBefore);
    EXPECT_LE(t->Seed(), nAfter);
}

// The scaffold's substitution rate is ceil(e * 32768 - 1) / 32768 and every
// substitution draws one of the three other bases.
class ScaffoldRate : public testing::TestWithParam<double>
{
};

TEST_P(ScaffoldRate, SubstitutesAtTheErrorRateWithAnyOtherBase)
{
    const double dRate = GetParam();
    const std::string genome = LoadBases(SampleGenomePath());
    const auto s = MustCreate(genome, MakeParams(dRate, 8, 5, 500, false, 99));
    const int L = s->GenomeLength();
    const std::string scaffold = s->ScaffoldText();
    int nChanged = 0;
    int nByBase[256] = {};
    for (int i = 0; i < L; ++i) {
        if (scaffold[static_cast<size_t>(i)] != s->Genome()[i]) {
            ++nChanged;
            ++nByBase[static_cast<unsigned char>(scaffold[static_cast<size_t>(i)])];
        }
    }
    // For 0.30 this is ceil(9829.4) / 32768 = 9830 / 32768, just under 0.3. Rate 1.0 gives 32767 /
    // 32768, so even there a base may stay as it was. Rate 0 would give -1, which max lifts to 0.
    const double dExpected = std::max(0.0, std::ceil(dRate * 32768 - 1)) / 32768;
    EXPECT_NEAR(static_cast<double>(nChanged) / L, dExpected, 0.01);
    // Without this guard rate 0 would fail, as 0 > 0 is false. At 0.05 some 2400 bases change; an
    // even split gives each letter about a quarter of them, and an eighth is asked for.
    if (nChanged > 1000) {
        for (char b : {'A', 'C', 'G', 'T'})
            EXPECT_GT(nByBase[static_cast<unsigned char>(b)], nChanged / 8) << b;
    }
    // The tolerance above would let some 485 changed bases pass, so rate 0 is also held to exactly
    // none.
    if (dRate == 0.0) {
        EXPECT_EQ(nChanged, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ScaffoldRate, testing::Values(0.0, 0.05, 0.30, 1.0));

// The seed decides the scaffold alone: the genome stays as it was given under either seed, since
// substitutions go only into the scaffold.
TEST(SequencerSetup, SameSeedSameScaffoldOtherSeedOtherScaffold)
{
    const std::string genome = LoadBases(SampleGenomePath());
    const auto a = MustCreate(genome, MakeParams(0.3, 8, 5, 500, false, 4006));
    const auto b = MustCreate(genome, MakeParams(0.3, 8, 5, 500, false, 4006));
    const auto c = MustCreate(genome, MakeParams(0.3, 8, 5, 500, false, 4007));
    const size_t L = genome.size();
    EXPECT_EQ(std::string(a->Genome(), L), genome);
    EXPECT_EQ(a->ScaffoldText(), b->ScaffoldText());
    EXPECT_NE(a->ScaffoldText(), c->ScaffoldText());
    EXPECT_EQ(std::string(c->Genome(), L), genome);
}

// Error rate 0 keeps the scaffold equal to the genome, which makes the contents of the buckets
// predictable.
TEST(SequencerSetup, KeySizeOneHasFourBucketsAndTheUnusedOnesAreEmpty)
{
    // Genome AA: both starts go to bucket 0 (A); T, C, G hold nothing.
    const auto s = MustCreate("AA", MakeParams(0.0, 1, 5, 2, false, 1));
    const CKmerIndex& index = CSequencerProbe::Index(*s);
    ASSERT_EQ(index.BucketCount(), 4);
    EXPECT_EQ(std::vector<int>(index.Bucket(0).begin(), index.Bucket(0).end()), (std::vector<int>{0, 1}));
    for (int b = 1; b < 4; ++b)
        EXPECT_TRUE(index.Bucket(b).empty()) << b;
}

// One bad setting with the text its refusal must contain.
struct RefusalCase
{
    const char* pName;
    SequencerParams params;
    // Looked for anywhere in the message, so a case may give only the part that is certain, as the
    // not-a-number case does with the range.
    const char* pMessagePart;

    // GoogleTest finds this by argument lookup and prints the name in place of the object's raw
    // bytes.
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.pName; }
};

// Starts from settings that are accepted, so whatever Create refuses comes from the one change.
SequencerParams With(std::function<void(SequencerParams&)> change)
{
    SequencerParams p = kDefaults;
    p.path = SampleGenomePath();
    change(p);
    return p;
}

class Refusal : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(Refusal, IsOneLineNamingTheProblemAndRange)
{
    std::string error;
    EXPECT_EQ(CSequencer::Create(GetParam().params, error), nullptr);
    EXPECT_NE(error.find(GetParam().pMessagePart), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// A read must be longer than the key and fit in the genome: key size 10 and 48502 bases give
// 11..48502. One base more than the genome gets a message of its own, which names both lengths.
INSTANTIATE_TEST_SUITE_P(
    BadInput, Refusal,
    testing::Values(
        RefusalCase{"ErrorRateBelowZero", With([](auto& p) { p.dErrorRate = -0.01; }), "error rate -0.01 is outside the allowed range 0..1"},
        RefusalCase{"ErrorRateAboveOne", With([](auto& p) { p.dErrorRate = 1.5; }), "error rate 1.5 is outside the allowed range 0..1"},
        RefusalCase{"ErrorRateNotANumber",
                    With([](auto& p) { p.dErrorRate = std::numeric_limits<double>::quiet_NaN(); }), "0..1"},
        RefusalCase{"KeySizeZero", With([](auto& p) { p.nKeySize = 0; }), "key size 0 is outside the allowed range 1..15"},
        RefusalCase{"KeySizeNegative", With([](auto& p) { p.nKeySize = -3; }), "key size -3 is outside the allowed range 1..15"},
        RefusalCase{"KeySizeSixteen", With([](auto& p) { p.nKeySize = 16; }), "key size 16 is outside the allowed range 1..15"},
        RefusalCase{"NegativeCoverage", With([](auto& p) { p.nTargetCoverage = -1; }), "target coverage -1 is negative"},
        RefusalCase{"ReadSizeEqualToKeySize", With([](auto& p) { p.nReadSize = 10; }), "read size 10 is outside the allowed range 11..48502"},
        RefusalCase{"ReadSizeBelowKeySize", With([](auto& p) { p.nReadSize = 3; }), "read size 3 is outside the allowed range 11..48502"},
        RefusalCase{"ReadSizeNegative", With([](auto& p) { p.nReadSize = -500; }), "read size -500"},
        RefusalCase{"ReadSizeAboveGenomeLength", With([](auto& p) { p.nReadSize = 48503; }), "the genome (48502 bases) is shorter than one read (48503)"},
        RefusalCase{"MissingFile", With([](auto& p) { p.path = "/nonexistent/genome.fa"; }), "cannot open genome file '/nonexistent/genome.fa'"},
        RefusalCase{"EmptyPath", With([](auto& p) { p.path.clear(); }), "cannot open genome file"},
        RefusalCase{"NegativeThreadCount", With([](auto& p) { p.nThreads = -2; }), "thread count -2 is negative"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.pName; });

// The letters a, c and t in the header line don't count as bases, and neither does N, so the file
// is refused as empty of bases.
TEST(SequencerSetup, GenomeWithoutABaseIsRefused)
{
    const CTempDir dir;
    std::string error;
    EXPECT_EQ(CSequencer::Create(With([&](auto& p) { p.path = dir.Write("x.fa", ">chr1 act\nNNNN\n"); }), error),
              nullptr);
    EXPECT_NE(error.find("holds no base"), std::string::npos) << error;
}

// Settings on the border of what is allowed, with a genome short enough to write out.
struct AcceptedCase
{
    const char* pName;
    std::string genome;
    SequencerParams params;

    friend void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.pName; }
};

class Accepted : public testing::TestWithParam<AcceptedCase>
{
};

TEST_P(Accepted, AtTheEdgesOfTheAllowedRanges)
{
    const auto s = MustCreate(GetParam().genome, GetParam().params);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GenomeLength(), static_cast<int>(GetParam().genome.size()));
}

// KeySizeOne meets three limits at once: the smallest key, a read just one base longer, and a read
// as long as the whole genome.
INSTANTIATE_TEST_SUITE_P(
    Edges, Accepted,
    testing::Values(AcceptedCase{"ErrorRateZero", "ACGTTGCA", MakeParams(0.0, 2, 5, 8, false, 1)},
                    AcceptedCase{"ErrorRateOne", "ACGTTGCA", MakeParams(1.0, 2, 5, 8, true, 1)},
                    AcceptedCase{"CoverageZero", "ACGTTGCA", MakeParams(0.3, 2, 0, 8, false, 1)},
                    AcceptedCase{"ReadSizeJustAboveKeySize", "ACGTTGCA", MakeParams(0.3, 4, 5, 5, false, 1)},
                    AcceptedCase{"ReadSizeEqualToGenomeLength", "ACGTTGCA", MakeParams(0.3, 2, 5, 8, false, 1)},
                    AcceptedCase{"KeySizeOne", "AC", MakeParams(0.3, 1, 5, 2, false, 1)}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return info.param.pName; });

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// GCC defines these macros when it builds with the address or thread sanitizer. Both memory tests
// below look at this one name.
#define SEQ_UNDER_SANITIZER 1
#endif

// Runs in a child process whose address space is capped at 256 MB: exits 0
// when a genome whose index and counts cannot be had is refused with a
// message.
[[noreturn]] void CreateUnderAddressCap(const std::string& path, int k)
{
    // Soft and hard limit are both 268435456 bytes. The cap must be set before Create, so that its
    // large allocations fail within this process and not in the test runner.
    const rlimit cap{256L << 20, 256L << 20};
    setrlimit(RLIMIT_AS, &cap);
    std::string error;
    SequencerParams p = kDefaults;
    p.path = path;
    p.nKeySize = k;
    const bool bRefused = !CSequencer::Create(p, error);
    // The parent matches this output against "memory", so a refusal for some other reason fails
    // the test even with exit code 0.
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(bRefused ? 0 : 1);
}

class MemoryTooSmall : public testing::TestWithParam<int>
{
};

TEST_P(MemoryTooSmall, IsRefusedNotACrash)
{
#ifdef SEQ_UNDER_SANITIZER
    GTEST_SKIP() << "sanitizers reserve more address space than the cap allows";
#else
    // This style starts the test program anew for the child, which then runs this test's body
    // again up to the EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // 30 Mb: some 300 MB for genome, index and counts at any key size.
    const CTempDir dir;
    std::string genome(30'000'000, 'A');
    uint32_t x = 1;
    for (char& c : genome) {
        // A linear congruential step, wrapping modulo 2^32, so the genome is the same each time.
        // The top two bits pick the base: from x = 1 the first step gives 1015568748, below 2^30,
        // hence A.
        x = x * 1664525u + 1013904223u;
        c = "ACGT"[x >> 30];
    }
    const std::string path = dir.Write("big.fa", genome);
    genome.clear();
    // clear() alone keeps the 30 MB buffer, which would count against the child's cap and could
    // make Create fail for the wrong reason.
    genome.shrink_to_fit();
    EXPECT_EXIT(CreateUnderAddressCap(path, GetParam()), testing::ExitedWithCode(0), "memory");
#endif
}

// 12 indexes by whole keys, 15 by split keys.
INSTANTIATE_TEST_SUITE_P(KeySizes, MemoryTooSmall, testing::Values(12, 15));

// The resident peak of this process so far, in bytes (VmHWM).
double PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        // The kernel gives this value in units of 1024 bytes.
        if (key == "VmHWM:") {
            double dKb = 0.0;
            status >> dKb;
            return dKb * 1024.0;
        }
        // Skips the rest of the line, so that the next key read is again the first word of a line.
        status.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    // No such line, or no /proc at all.
    return -1.0;
}

// Runs in a fresh child process: loads a 10 Mb random genome and runs it to
// coverage 1 on two threads; exits 0 when the peak grew by at most 10 bytes
// a base plus the index's offsets (and a few megabytes of the run's own).
[[noreturn]] void RunTenMegabases(int k)
{
    // Taken before the genome is made, so its 10 MB count as part of the growth.
    const double dBefore = PeakResidentBytes();
    const int L = 10'000'000;
    std::string genome(static_cast<size_t>(L), 'A');
    uint32_t x = 7;
    for (char& c : genome) {
        x = x * 1664525u + 1013904223u;
        c = "ACGT"[x >> 30];
    }
    SequencerParams p = MakeParams(0.3, k, 1, 500, false, 3);
    p.nThreads = 2;
    std::string error;
    // Handed over by move, since a copy kept here would cost one more byte a base against the
    // bound.
    auto s = CSequencer::CreateFromBases(std::move(genome), p, error);
    // A null sequencer is caught first and never run. Exit code 2 tells a failed run from a peak
    // above the bound, which gives 1.
    if (!s || RunToEnd(*s) != RunResult::Completed) {
        std::fprintf(stderr, "run failed: %s\n", error.c_str());
        std::exit(2);
    }
    const double dGrowth = PeakResidentBytes() - dBefore;
    // For key size 10 this is 100 MB for the bases, about 4 MB of offsets and 8 MB of allowance:
    // some 112 MB.
    const double dBound = 10.0 * L + CKmerIndex::TableBytes(L, k) + 8e6;
    // Printed whether or not the bound holds, because the parent also looks for "peak grew".
    std::fprintf(stderr, "peak grew by %.1f MB (%.2f bytes a base); bound %.1f MB\n", dGrowth / 1e6, dGrowth / L,
                 dBound / 1e6);
    std::exit(dGrowth <= dBound ? 0 : 1);
}

class TenMegabases : public testing::TestWithParam<int>
{
};

TEST_P(TenMegabases, PeakStaysWithinTenBytesABasePlusTheOffsets)
{
#ifdef SEQ_UNDER_SANITIZER
    GTEST_SKIP() << "sanitizers add their own memory to every allocation";
#else
    // A newly started process is needed for the measurement: memory left over from earlier tests
    // could be used again and hide the growth.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunTenMegabases(GetParam()), testing::ExitedWithCode(0), "peak grew");
#endif
}

// 10 indexes by whole keys (4 MB of offsets), 15 by split ones.
INSTANTIATE_TEST_SUITE_P(KeySizes, TenMegabases, testing::Values(10, 15));
