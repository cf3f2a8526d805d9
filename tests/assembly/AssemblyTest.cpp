// The assembler against a brute-force assembly of tiny genomes, and on a
// run's own reads.
#include "Assembly.h"
#include "BaseCodes.h"
#include "Sequencer.h"
#include "Truth.h"
#include "RandomBases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {

std::string Canonical(const std::string& s)
{
    return std::min(s, ReverseComplementText(s));
}

// The unitigs of the k-mers in \p reads, one k-mer at a time over a set of
// strings: every k-mer's path extended while its one successor has one
// predecessor; a cycle begun at its least canonical k-mer.
std::vector<std::string> BruteForceUnitigs(const std::vector<std::string>& reads, int k)
{
    std::set<std::string> kmers;
    for (const std::string& read : reads)
        for (size_t i = 0; i + k <= read.size(); ++i)
            kmers.insert(Canonical(read.substr(i, static_cast<size_t>(k))));
    const auto has = [&](const std::string& x) { return kmers.count(Canonical(x)) > 0; };
    const auto next = [&](const std::string& x) {
        std::vector<std::string> out;
        for (const char b : std::string("ACGT"))
            if (has(x.substr(1) + b))
                out.push_back(x.substr(1) + b);
        return out;
    };
    const auto previous = [&](const std::string& x) {
        std::vector<std::string> out;
        for (const char b : std::string("ACGT"))
            if (has(b + x.substr(0, x.size() - 1)))
                out.push_back(b + x.substr(0, x.size() - 1));
        return out;
    };
    std::set<std::string> seen;
    std::vector<std::string> unitigs;
    // Extends the path ending in x, true when it comes back to x.
    const auto extend = [&](std::string x, std::string& path) {
        const std::string start = x;
        for (;;) {
            const std::vector<std::string> out = next(x);
            if (out.size() != 1 || previous(out[0]).size() != 1)
                return false;
            if (out[0] == start)
                return true;
            if (seen.count(Canonical(out[0])))
                return false;
            seen.insert(Canonical(out[0]));
            path += out[0].back();
            x = out[0];
        }
    };
    for (const std::string& kmer : kmers) {
        if (seen.count(kmer))
            continue;
        seen.insert(kmer);
        std::string right;
        if (extend(kmer, right)) {
            std::string cycle = kmer + right;
            std::string least = kmer;
            for (size_t i = 0; i + k <= cycle.size(); ++i)
                least = std::min(least, Canonical(cycle.substr(i, static_cast<size_t>(k))));
            std::string path = least;
            for (std::string x = least; next(x)[0] != least; x = next(x)[0])
                path += next(x)[0].back();
            unitigs.push_back(Canonical(path));
            continue;
        }
        std::string left;
        extend(ReverseComplementText(kmer), left);
        unitigs.push_back(Canonical(ReverseComplementText(left) + kmer + right));
    }
    std::sort(unitigs.begin(), unitigs.end());
    return unitigs;
}

std::vector<std::string> SortedBases(const AssemblyGraph& graph)
{
    std::vector<std::string> out;
    for (const AssemblySegment& s : graph.segments)
        out.push_back(s.bases);
    std::sort(out.begin(), out.end());
    return out;
}

// Every read of nReadSize bases starting in [nFrom, nTo), every other one
// reverse complemented.
void AddTiledReads(const std::string& genome, size_t nFrom, size_t nTo, int nReadSize, std::vector<std::string>& reads)
{
    for (size_t i = nFrom; i + nReadSize <= nTo; ++i) {
        const std::string read = genome.substr(i, static_cast<size_t>(nReadSize));
        reads.push_back(i % 2 ? ReverseComplementText(read) : read);
    }
}

// k, the count threshold, one thread; the repeats split only when asked.
AssemblyParams Params(int k, int nMinCount, bool bResolveRepeats = false)
{
    AssemblyParams params{k, nMinCount, 1};
    params.bResolveRepeats = bResolveRepeats;
    return params;
}

bool IsInGenome(const std::string& s, const std::string& genome)
{
    return genome.find(s) != std::string::npos || genome.find(ReverseComplementText(s)) != std::string::npos;
}

struct TinyGenome
{
    const char* pName;
    std::string genome;
    int nReadSize;
    int k;
    // The reads start within these stretches only (a gap between two, a
    // record's end), each read wholly within its stretch.
    std::vector<std::pair<size_t, size_t>> stretches = {};
};

// Flanks of 400 bases around \p nCopies (at most 4) copies of a repeat,
// each copy's neighbouring bases unlike the other copies' (random ones
// would often agree, making the repeat a base longer at some copies).
std::string WithRepeat(size_t nRepeat, uint32_t nSeed, int nCopies = 2)
{
    const std::string r = RandomBases(nRepeat, nSeed + 1000);
    std::string s = RandomBases(400, nSeed);
    for (int i = 1; i <= nCopies; ++i) {
        s.back() = "ACGT"[i - 1];
        std::string flank = RandomBases(400, nSeed + static_cast<uint32_t>(i));
        flank.front() = "TGCA"[i - 1];
        s += r + flank;
    }
    return s;
}

std::string WithTandem(int nCopies)
{
    std::string s = RandomBases(400, 31);
    const std::string unit = RandomBases(23, 32);
    for (int i = 0; i < nCopies; ++i)
        s += unit;
    return s + RandomBases(400, 33);
}

std::string WithPalindrome()
{
    const std::string half = RandomBases(60, 42);
    return RandomBases(400, 41) + half + ReverseComplementText(half) + RandomBases(400, 43);
}

std::vector<TinyGenome> TinyGenomes()
{
    const std::string twoRecords = RandomBases(700, 51) + RandomBases(600, 52);
    return {
        {"NoRepeat", RandomBases(1500, 1), 100, 31},
        {"RepeatShorterThanK", WithRepeat(25, 10), 100, 31},
        {"RepeatShorterThanReads", WithRepeat(60, 11), 100, 31},
        {"RepeatCrossedByK", WithRepeat(60, 12), 100, 71},
        {"RepeatLongerThanReads", WithRepeat(300, 13), 100, 31},
        {"TandemRepeat", WithTandem(12), 100, 31},
        {"TandemRepeatCrossed", WithTandem(8), 300, 251},
        {"Gap", RandomBases(1500, 2), 100, 31, {{0, 700}, {760, 1500}}},
        {"Palindrome", WithPalindrome(), 100, 31},
        {"RecordEnd", twoRecords, 100, 31, {{0, 700}, {700, 1300}}},
        {"WholeGenomeIsARepeat", RandomBases(40, 3) + RandomBases(40, 3), 60, 21},
    };
}

class TinyAssembly : public testing::TestWithParam<TinyGenome>
{
protected:
    std::vector<std::string> Reads() const
    {
        const TinyGenome& g = GetParam();
        std::vector<std::string> reads;
        if (g.stretches.empty())
            AddTiledReads(g.genome, 0, g.genome.size(), g.nReadSize, reads);
        for (const auto& [nFrom, nTo] : g.stretches)
            AddTiledReads(g.genome, nFrom, nTo, g.nReadSize, reads);
        return reads;
    }
};

TEST_P(TinyAssembly, MatchesTheBruteForceAndTheGenome)
{
    const TinyGenome& g = GetParam();
    const std::vector<std::string> reads = Reads();
    CReadStore store;
    for (const std::string& read : reads)
        store.Add(read.data(), static_cast<int>(read.size()));
    Assembly assembly;
    ASSERT_TRUE(Assemble(store, Params(g.k, 1), assembly));
    const std::vector<std::string> expected = BruteForceUnitigs(reads, g.k);
    EXPECT_EQ(SortedBases(assembly.unitigs), expected);
    // Error-free reads leave nothing to clean: the contigs are the unitigs
    // (their repeats left unsplit).
    EXPECT_EQ(SortedBases(assembly.contigs), expected);
    for (const AssemblySegment& contig : assembly.contigs.segments)
        EXPECT_TRUE(IsInGenome(contig.bases, g.genome)) << contig.bases;
    for (size_t i = 1; i < assembly.contigs.segments.size(); ++i)
        EXPECT_GE(assembly.contigs.segments[i - 1].bases.size(), assembly.contigs.segments[i].bases.size());
    // Each link joins two segments' ends that overlap by k - 1 bases.
    for (const AssemblyLink& link : assembly.contigs.links) {
        const std::string& a = assembly.contigs.segments[static_cast<size_t>(link.nFrom)].bases;
        const std::string& b = assembly.contigs.segments[static_cast<size_t>(link.nTo)].bases;
        const std::string from = link.bFromReverse ? ReverseComplementText(a) : a;
        const std::string to = link.bToReverse ? ReverseComplementText(b) : b;
        EXPECT_EQ(from.substr(from.size() - static_cast<size_t>(g.k - 1)), to.substr(0, static_cast<size_t>(g.k - 1)));
    }
}

INSTANTIATE_TEST_SUITE_P(Genomes, TinyAssembly, testing::ValuesIn(TinyGenomes()),
                         [](const testing::TestParamInfo<TinyGenome>& info) { return info.param.pName; });

TEST(TinyAssemblyShape, ARepeatCrossedByKLeavesOneContigAndAShorterOneBranches)
{
    // The same genome with a 60-base repeat: k 71 crosses it, k 31 does not.
    const std::string genome = WithRepeat(60, 12);
    std::vector<std::string> reads;
    AddTiledReads(genome, 0, genome.size(), 100, reads);
    CReadStore store;
    for (const std::string& read : reads)
        store.Add(read.data(), 100);
    Assembly crossed, branched;
    ASSERT_TRUE(Assemble(store, Params(71, 1), crossed));
    ASSERT_TRUE(Assemble(store, Params(31, 1), branched));
    ASSERT_EQ(crossed.contigs.segments.size(), 1u);
    EXPECT_EQ(crossed.contigs.segments[0].bases, Canonical(genome));
    // X R Y R Z: four flanks and the repeat between them.
    EXPECT_EQ(branched.contigs.segments.size(), 4u);
    EXPECT_EQ(branched.contigs.links.size(), 4u);
}

// A repeat the reads cross whole is split by them, one copy per place; one
// longer than the reads, or a tandem array, is left as it is.
TEST(RepeatsByReads, SplitWhereTheReadsCrossThemWhole)
{
    struct Case
    {
        const char* pName;
        std::string genome;
        int nContigs;
        int nResolved;
    };
    const Case cases[] = {
        {"ShorterThanReads", WithRepeat(60, 11), 1, 1},
        {"ThreeCopies", WithRepeat(70, 14, 3), 1, 1},
        {"LongerThanReads", WithRepeat(300, 13), 4, 0},
        {"Tandem", WithTandem(12), 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> reads;
        AddTiledReads(c.genome, 0, c.genome.size(), 100, reads);
        CReadStore store;
        for (const std::string& read : reads)
            store.Add(read.data(), 100);
        Assembly split, unsplit;
        ASSERT_TRUE(Assemble(store, Params(31, 1, true), split)) << c.pName;
        ASSERT_TRUE(Assemble(store, Params(31, 1, false), unsplit)) << c.pName;
        EXPECT_EQ(split.nRepeatsResolved, c.nResolved) << c.pName;
        if (c.nContigs) {
            EXPECT_EQ(static_cast<int>(split.contigs.segments.size()), c.nContigs) << c.pName;
        }
        if (c.nResolved == 0) {
            EXPECT_EQ(SortedBases(split.contigs), SortedBases(unsplit.contigs)) << c.pName;
        }
        if (c.nContigs == 1) {
            EXPECT_EQ(split.contigs.segments[0].bases, Canonical(c.genome)) << c.pName;
        }
        for (const AssemblySegment& contig : split.contigs.segments)
            EXPECT_TRUE(IsInGenome(contig.bases, c.genome)) << c.pName;
    }
}

// Reads with a substitution: a bubble where the error lies inside a read, a
// tip where it lies within k of the read's end. Cleaned, the contigs are
// the error-free reads' contigs.
TEST(ErrorCleaning, RemovesTheTipsAndBubblesOfReadErrors)
{
    const std::string genome = RandomBases(3000, 61);
    std::vector<std::string> reads;
    AddTiledReads(genome, 0, genome.size(), 100, reads);
    CReadStore clean;
    for (const std::string& read : reads)
        clean.Add(read.data(), 100);
    CReadStore noisy;
    for (size_t i = 0; i < reads.size(); ++i) {
        std::string read = reads[i];
        if (i % 400 == 7)
            read[50] = read[50] == 'A' ? 'C' : 'A';  // inside: a bubble
        if (i % 400 == 207)
            read[95] = read[95] == 'G' ? 'T' : 'G';  // near the end: a tip
        noisy.Add(read.data(), 100);
    }
    Assembly expected, cleaned;
    ASSERT_TRUE(Assemble(clean, Params(41, 1), expected));
    ASSERT_TRUE(Assemble(noisy, Params(41, 1), cleaned));
    EXPECT_GT(cleaned.unitigs.segments.size(), expected.unitigs.segments.size());
    EXPECT_GT(cleaned.nBubblesRemoved, 0);
    EXPECT_GT(cleaned.nTipsRemoved, 0);
    EXPECT_EQ(SortedBases(cleaned.contigs), SortedBases(expected.contigs));
    ASSERT_EQ(cleaned.contigs.segments.size(), 1u);
    EXPECT_EQ(cleaned.contigs.segments[0].bases, Canonical(genome));
}

// Substitutions at random over reads of a genome covered 100 times (a
// quarter of the reads with one, some with a second within a 31-mer of it):
// each is found by the 31-mers it leaves weak and changed back.
TEST(ErrorCleaning, CorrectionChangesTheSubstitutedBasesBack)
{
    const std::string genome = RandomBases(4000, 63);
    std::vector<std::string> reads;
    AddTiledReads(genome, 0, genome.size(), 100, reads);
    std::mt19937 random(64);
    const auto substitute = [&](std::string& read, size_t nAt) {
        read[nAt] = "ACGT"[(CountIndex(read[nAt]) + 1 + random() % 3) % 4];
    };
    CReadStore noisy;
    int nSubstituted = 0;
    for (std::string read : reads) {
        if (random() % 4 == 0) {
            const size_t nAt = random() % 100;
            substitute(read, nAt);
            ++nSubstituted;
            if (random() % 3 == 0) {
                substitute(read, (nAt + 5 + random() % 20) % 100);
                ++nSubstituted;
            }
        }
        noisy.Add(read.data(), 100);
    }
    AssemblyParams params = Params(41, 2);
    params.bCorrectReads = true;
    Assembly assembly;
    ASSERT_TRUE(Assemble(noisy, params, assembly));
    EXPECT_GT(assembly.nBasesCorrected, nSubstituted * 9 / 10);
    EXPECT_LE(assembly.nBasesCorrected, nSubstituted);
    // The genome's first and last k-mers, in one read each, fall below 2.
    ASSERT_EQ(assembly.contigs.segments.size(), 1u);
    EXPECT_EQ(assembly.contigs.segments[0].bases, Canonical(genome.substr(1, genome.size() - 2)));
}

TEST(ErrorCleaning, TheCountThresholdDropsErrorsSeenOnce)
{
    const std::string genome = RandomBases(2000, 62);
    std::vector<std::string> reads;
    AddTiledReads(genome, 0, genome.size(), 100, reads);
    CReadStore noisy;
    for (size_t i = 0; i < reads.size(); ++i) {
        std::string read = reads[i];
        if (i % 50 == 3)
            read[30] = read[30] == 'A' ? 'T' : 'A';
        noisy.Add(read.data(), 100);
    }
    Assembly assembly;
    ASSERT_TRUE(Assemble(noisy, Params(31, 2), assembly));
    EXPECT_LT(assembly.nSolidKmers, assembly.nDistinctKmers);
    // The genome's first and last k-mers are in one read each: seen once too.
    ASSERT_EQ(assembly.unitigs.segments.size(), 1u);
    EXPECT_EQ(assembly.unitigs.segments[0].bases, Canonical(genome.substr(1, genome.size() - 2)));
}

TEST(ChosenK, FollowsTheReadSizeCoverageAndErrors)
{
    struct Case
    {
        int nReadSize;
        double dCoverage;
        double dErrorRate;
        int nExpected;
    };
    // c (L - k + 1) / L (1 - e)^k >= 12, odd, 21..255, at most L.
    const Case cases[] = {
        {500, 20, 0.0, 201},  {100, 20, 0.0, 41},  {2000, 20, 0.0, 255},
        {500, 5, 0.0, 21},    {500, 20, 0.01, 41}, {30, 50, 0.0, 23},
        {21, 50, 0.0, 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseAssemblyK(c.nReadSize, c.dCoverage, c.dErrorRate), c.nExpected)
            << c.nReadSize << " " << c.dCoverage << " " << c.dErrorRate;
    EXPECT_EQ(ChooseMinCount(201, 500, 20, 0.0), 1);
    EXPECT_EQ(ChooseMinCount(41, 500, 20, 0.01), 2);
    EXPECT_EQ(ChooseMinCount(21, 100, 60, 0.01), 3);
}

// The same unitigs' links, contigs (bases and counts) and contigs' links.
void ExpectSameAssembly(const Assembly& a, const Assembly& b)
{
    EXPECT_EQ(a.unitigs.links, b.unitigs.links);
    ASSERT_EQ(a.contigs.segments.size(), b.contigs.segments.size());
    for (size_t i = 0; i < a.contigs.segments.size(); ++i) {
        EXPECT_EQ(a.contigs.segments[i].bases, b.contigs.segments[i].bases);
        EXPECT_EQ(a.contigs.segments[i].nKmerCount, b.contigs.segments[i].nKmerCount);
    }
    EXPECT_EQ(a.contigs.links, b.contigs.links);
}

// A run's own reads, drawn again from its seed, with errors: the same
// assembly on one thread and on eight.
class RunAssembly : public testing::Test
{
protected:
    static std::unique_ptr<CSequencer> Ran(bool bErrors, int nCoverage)
    {
        SequencerParams params;
        params.path = std::string(SEQ_DATA_DIR) + "/lambda_virus.fa";
        params.nTargetCoverage = nCoverage;
        params.nReadSize = 500;
        params.bReadHasErrors = bErrors;
        params.dErrorRate = 0.01;
        params.seed = 11;
        params.nThreads = 1;
        std::string error;
        std::unique_ptr<CSequencer> p = CSequencer::Create(params, error);
        EXPECT_TRUE(p) << error;
        std::atomic<bool> bRunning{true};
        p->Run(bRunning);
        return p;
    }
};

TEST_F(RunAssembly, TheSameContigsForOneAndEightThreadsAndAnyPasses)
{
    const std::unique_ptr<CSequencer> p = Ran(true, 30);
    Assembly one, eight;
    ASSERT_TRUE(AssembleRun(*p, {0, 0, 1}, one));
    ASSERT_TRUE(AssembleRun(*p, {0, 0, 8}, eight));
    // Corrected first, the reads are taken to keep a tenth of their errors.
    EXPECT_EQ(one.nK, ChooseAssemblyK(500, static_cast<double>(p->ReadsRead()) * 500 / p->GenomeLength(), 0.001));
    EXPECT_GT(one.nBasesCorrected, 0);
    EXPECT_EQ(one.nBasesCorrected, eight.nBasesCorrected);
    EXPECT_EQ(one.nDistinctKmers, eight.nDistinctKmers);
    EXPECT_EQ(one.nSolidKmers, eight.nSolidKmers);
    ExpectSameAssembly(one, eight);
    // A table bounded far below the k-mers counts them in many passes.
    AssemblyParams bounded{0, 0, 3};
    bounded.nMaxPassSlots = size_t{1} << 16;
    Assembly passes;
    ASSERT_TRUE(AssembleRun(*p, bounded, passes));
    EXPECT_EQ(passes.nDistinctKmers, one.nDistinctKmers);
    ExpectSameAssembly(one, passes);
}

TEST_F(RunAssembly, AFlagFoundSetGivesUp)
{
    const std::unique_ptr<CSequencer> p = Ran(false, 5);
    const std::atomic<bool> bCancel{true};
    AssemblyParams params{0, 0, 2};
    params.pCancel = &bCancel;
    Assembly assembly;
    EXPECT_FALSE(AssembleRun(*p, params, assembly));
}

TEST_F(RunAssembly, ErrorFreeReadsGiveExactContigsCoveringTheGenome)
{
    const std::unique_ptr<CSequencer> p = Ran(false, 20);
    Assembly assembly;
    ASSERT_TRUE(AssembleRun(*p, {0, 0, 4}, assembly));
    EXPECT_EQ(assembly.nMinCount, 1);
    EXPECT_EQ(assembly.nReads, p->ReadsRead());
    const std::string genome(p->Genome(), static_cast<size_t>(p->GenomeLength()));
    for (const AssemblySegment& contig : assembly.contigs.segments)
        EXPECT_TRUE(IsInGenome(contig.bases, genome));
    const AssemblyTruth truth = JudgeAssembly(assembly, p->Genome(), p->GenomeLength(), 500);
    EXPECT_EQ(truth.figures.nMisassemblies, 0);
    EXPECT_EQ(truth.figures.nMismatches, 0);
    EXPECT_GT(truth.figures.dGenomeFraction, 98.0);
}

}  // namespace
