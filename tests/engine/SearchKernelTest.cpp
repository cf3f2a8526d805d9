// The placement search kernels on their own: every kernel this processor can
// run gives the portable kernel's result, field for field, across read
// lengths at and around the vector widths, budgets at and around a read's
// exact mismatch count and candidates at both ends of the genome; and every
// kernel, the portable one included, gives what a plain lookup-by-lookup
// search finds, in reads built to stop the search at chosen places of the
// kernels' blocks of lookups.
#include "BaseCodes.h"
#include "KmerIndex.h"
#include "ReadSlot.h"
#include "SimdPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Kernel
{
    const char* pName;
    SearchFunction search;
};

// Every build but the portable one that this processor can run.
std::vector<Kernel> KernelsOfThisProcessor()
{
    std::vector<Kernel> kernels;
    for (SearchVariant variant : kSearchVariants) {
        if (variant != SearchVariant::Portable && SearchVariantAvailable(variant))
            kernels.push_back({SearchVariantName(variant), SearchOf(variant)});
    }
    return kernels;
}

char RandomBase(std::mt19937& gen)
{
    return kBaseCodes[gen() % kBaseCodes.size()].cLetter;
}

struct Found
{
    int64_t nHits;
    int nStrand;
    std::vector<int> starts;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f)
{
    os << "hits " << f.nHits << " strand " << f.nStrand << " starts";
    for (int s : f.starts)
        os << ' ' << s;
    return os;
}

// The search's parts gathered as a caller gathers them, with room for
// nCapacity starts a part (the least a search takes by default, so that
// repeats also take the kernels' path of handing out a bucket in parts);
// the parts made go to pParts.
Found Search(SearchFunction search, const CKmerIndex& index, CReadSlot& slot,
             int nCapacity = SearchBlocks::kBlockRoom, int* pParts = nullptr)
{
    slot.ReserveStarts(nCapacity);
    SearchResult& r = slot.m_result;
    r.nResumeLookup = -1;
    search(index.View(), slot.m_read, r);
    Found f{0, r.nStrand, {}};
    int nParts = 0;
    for (;;) {
        ++nParts;
        EXPECT_LE(r.nStarts, nCapacity);
        EXPECT_EQ(r.nStrand, f.nStrand) << "part " << nParts;
        f.nHits += r.nHits;
        f.starts.insert(f.starts.end(), r.pStarts, r.pStarts + r.nStarts);
        if (r.nResumeLookup < 0)
            break;
        search(index.View(), slot.m_read, r);
    }
    if (pParts)
        *pParts = nParts;
    return f;
}

// Random bases with a 600-base stretch repeated near both ends.
std::string TestGenome()
{
    std::mt19937 gen(3);
    std::string s(6000, 'A');
    for (char& c : s)
        c = RandomBase(gen);
    return s.substr(0, 600) + s.substr(1000, 4400) + s.substr(0, 600);
}

}  // namespace

// A path never runs a build the processor lacks (the AVX-512 path's two
// builds need different extensions).
TEST(SearchVariants, EveryPathRunsABuildThisProcessorHas)
{
    for (SimdPath path : kSimdPaths) {
        if (SimdPathAvailable(path)) {
            EXPECT_TRUE(SearchVariantAvailable(VariantOfPath(path))) << SimdPathName(path);
        }
    }
}

struct KernelCase
{
    int nReadSize;
    int nStart;  // where the read is cut; negative: from the genome's end
    bool bReverse;
};

class SearchKernels : public testing::TestWithParam<KernelCase>
{
};

TEST_P(SearchKernels, EveryKernelFindsWhatThePortableOneFinds)
{
    const std::vector<Kernel> kernels = KernelsOfThisProcessor();
    if (kernels.empty())
        GTEST_SKIP() << "no vector kernel on this processor";
    const KernelCase& c = GetParam();
    const std::string genome = TestGenome();
    const int L = static_cast<int>(genome.size());
    const int k = 8;
    CKmerIndex index;
    index.Build(genome.data(), L, k);

    const int nStart = c.nStart >= 0 ? c.nStart : L - c.nReadSize + c.nStart + 1;
    std::string read = genome.substr(static_cast<size_t>(nStart), static_cast<size_t>(c.nReadSize));
    // Substitutions at every 37th base past the first seed: a known count.
    int nSubstituted = 0;
    for (size_t j = k + 5; j < read.size(); j += 37, ++nSubstituted)
        read[j] = read[j] == 'A' ? 'C' : 'A';
    if (c.bReverse) {
        std::string reverse(read.size(), ' ');
        ReverseComplementInto(read.data(), static_cast<int>(read.size()), reverse.data());
        read = reverse;
    }

    for (int nBudget : {0, nSubstituted - 1, nSubstituted, nSubstituted + 1, c.nReadSize / 2}) {
        if (nBudget < 0)
            continue;
        CReadSlot slot(index, c.nReadSize, nBudget, L);
        std::copy(read.begin(), read.end(), slot.Bases());
        slot.Prepare();
        const Found expected = Search(SearchPortable, index, slot);
        if (nBudget >= nSubstituted) {
            EXPECT_NE(expected.nStrand, -1) << "budget " << nBudget;
        }
        for (const Kernel& kernel : kernels)
            EXPECT_EQ(Search(kernel.search, index, slot), expected) << kernel.pName << " budget " << nBudget;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReadsAndEnds, SearchKernels,
    testing::Values(KernelCase{63, 0, false}, KernelCase{64, 0, true}, KernelCase{65, 0, false},
                    KernelCase{255, -1, false}, KernelCase{256, -1, true}, KernelCase{257, -1, false},
                    KernelCase{511, 2100, false}, KernelCase{512, 2100, true}, KernelCase{513, 0, true},
                    KernelCase{513, -1, false}, KernelCase{600, 0, false}, KernelCase{64, -1, false}),
    [](const testing::TestParamInfo<KernelCase>& info) {
        const KernelCase& c = info.param;
        std::ostringstream name;
        name << 'R' << c.nReadSize << "_at";
        if (c.nStart >= 0)
            name << c.nStart;
        else
            name << "End";
        name << (c.bReverse ? "_reverse" : "_forward");
        return name.str();
    });

// ---- Every kernel against a plain lookup-by-lookup search. ----

namespace {

std::vector<Kernel> EveryKernelOfThisProcessor()
{
    std::vector<Kernel> kernels{{SearchVariantName(SearchVariant::Portable), SearchOf(SearchVariant::Portable)}};
    for (const Kernel& kernel : KernelsOfThisProcessor())
        kernels.push_back(kernel);
    return kernels;
}

std::string ReverseComplement(const std::string& s)
{
    std::string r(s.rbegin(), s.rend());
    for (char& c : r)
        c = kComplement[static_cast<unsigned char>(c)];
    return r;
}

int Mismatches(const std::string& genome, int nStart, const std::string& strand)
{
    int n = 0;
    for (size_t j = 0; j < strand.size(); ++j)
        n += strand[j] != genome[static_cast<size_t>(nStart) + j];
    return n;
}

// The positions where seed occurs in the genome, increasing.
std::vector<int> Occurrences(const std::string& genome, const std::string& seed)
{
    std::vector<int> at;
    for (size_t e = 0; e + seed.size() <= genome.size(); ++e)
        if (genome.compare(e, seed.size(), seed) == 0)
            at.push_back(static_cast<int>(e));
    return at;
}

struct Reference
{
    int64_t nHits = 0;
    int nStrand = -1;
    std::vector<int> starts;  // every verified start of the first lookup that has one
    int nLookup = -1;         // that lookup, in lookup order
    int nLookupsMade = 0;
    bool bEmptyBucket = false;  // a lookup made found no entries
    bool bNegative = false;     // an entry of a lookup made lies at a start below 0
    bool bBeyond = false;       // a hit of a lookup made lies past the last start
};

// One lookup at a time, in the order offset 0 forward, offset 0 reverse,
// offset 1 forward, ..., seeds at offsets 0..R-k-1 only; stops after the
// first lookup with a verified start.
Reference ReferenceSearch(const std::string& genome, int k, const std::string& read, int nBudget)
{
    const int R = static_cast<int>(read.size());
    const int nMaxStart = static_cast<int>(genome.size()) - R;
    const std::string strands[2] = {read, ReverseComplement(read)};
    Reference ref;
    for (int nOffset = 0; nOffset + k < R; ++nOffset) {
        for (int nStrand = 0; nStrand < 2; ++nStrand) {
            const std::string& strand = strands[nStrand];
            const std::vector<int> entries = Occurrences(genome, strand.substr(static_cast<size_t>(nOffset), k));
            ++ref.nLookupsMade;
            ref.bEmptyBucket |= entries.empty();
            std::vector<int> verified;
            for (int e : entries) {
                const int nStart = e - nOffset;
                if (nStart < 0) {
                    ref.bNegative = true;
                    continue;
                }
                ++ref.nHits;
                if (nStart > nMaxStart) {
                    ref.bBeyond = true;
                    continue;
                }
                if (Mismatches(genome, nStart, strand) <= nBudget)
                    verified.push_back(nStart);
            }
            if (!verified.empty()) {
                ref.nStrand = nStrand;
                ref.starts = verified;
                ref.nLookup = 2 * nOffset + nStrand;
                return ref;
            }
        }
    }
    return ref;
}

// What a kernel reports, its parts gathered.
Found Expected(const Reference& ref)
{
    return Found{ref.nHits, ref.nStrand, ref.starts};
}

// The kernels' block layout, which the cases below aim at.
constexpr int kOffsetsPerBlock = SearchBlocks::kOffsetsPerBlock;
constexpr int kLookupsPerBlock = SearchBlocks::kLookupsPerBlock;
constexpr int kBlockRoom = SearchBlocks::kBlockRoom;

int BlockEntries(const std::string& genome, int k, const std::string& read, int nBlock)
{
    const int nSeeds = static_cast<int>(read.size()) - k;
    const std::string strands[2] = {read, ReverseComplement(read)};
    int n = 0;
    for (int nOffset = nBlock * kOffsetsPerBlock; nOffset < std::min(nSeeds, (nBlock + 1) * kOffsetsPerBlock);
         ++nOffset)
        for (const std::string& strand : strands)
            n += static_cast<int>(Occurrences(genome, strand.substr(static_cast<size_t>(nOffset), k)).size());
    return n;
}

struct GenomeAndKey
{
    std::string bases;
    int k;
};

// Random bases, k = 8, with three repeats: bases 0..39 again at 40, so that
// seeds of a read from the start also lie 40 bases before it; bases
// 3000..3299 at 4500 and 5200, so that a read from there verifies at three
// starts; bases 5900..5939 at 5960, so that seeds of a read from the end
// also lie past its last start. And G x 300 at 3600: buckets of hundreds of
// entries under a key of more buckets than the genome has bases.
const GenomeAndKey& RandomGenome()
{
    static const GenomeAndKey g = [] {
        std::mt19937 gen(11);
        std::string s(6000, 'A');
        for (char& c : s)
            c = RandomBase(gen);
        s.replace(40, 40, s.substr(0, 40));
        s.replace(4500, 300, s.substr(3000, 300));
        s.replace(5200, 300, s.substr(3000, 300));
        s.replace(5960, 40, s.substr(5900, 40));
        s.replace(3600, 300, std::string(300, 'G'));
        return GenomeAndKey{s, 8};
    }();
    return g;
}

// k = 4 over A x 400, random x 2000, ACGGTCT x 150, random x 2000, C x 300:
// buckets of hundreds of entries. The runs' complements (T, G) and the
// repeat's reverse complement share no 4-mer with the runs and the repeat.
const GenomeAndKey& LowComplexityGenome()
{
    static const GenomeAndKey g = [] {
        std::mt19937 gen(12);
        const auto random = [&gen](int n) {
            std::string s(static_cast<size_t>(n), 'A');
            for (char& c : s)
                c = RandomBase(gen);
            return s;
        };
        std::string s = std::string(400, 'A') + random(2000);
        for (int i = 0; i < 150; ++i)
            s += "ACGGTCT";
        s += random(2000) + std::string(300, 'C');
        return GenomeAndKey{s, 4};
    }();
    return g;
}

// Substitutions cycle through the three kinds of change in the planes
// (PlaneCode): plane 1 alone (A-T, C-G), plane 0 alone (A-C, G-T), both
// (A-G, C-T); a change in plane 1 alone is invisible to a plane-0 bound.
char Substitute(char c, int n)
{
    static constexpr int kPlanesChanged[3] = {2, 1, 3};
    return kLetterOfPlaneCode[static_cast<size_t>(PlaneCode(c) ^ kPlanesChanged[n % 3])];
}

// What the case premises, checked against the plain search and the genome.
enum Premise : unsigned
{
    kMidBlock = 1u << 0,          // the first verified lookup is neither first nor last of its block
    kBlockEnd = 1u << 1,          // ... is the last of its block
    kUnderOneBlock = 1u << 2,     // fewer seed offsets than a block has
    kPartialBlock = 1u << 3,      // the last block is partial, and reached
    kEmptyBucket = 1u << 4,       // a lookup made finds no entries
    kNegative = 1u << 5,          // an entry of a lookup made lies at a start below 0
    kBeyond = 1u << 6,            // a hit lies past the last start the read fits at
    kUnlisted = 1u << 7,          // a block reached holds more than kBlockRoom entries
    kUnlistedVerified = 1u << 8,  // so does the first verified lookup's block
    kOverCapacity = 1u << 9,      // that lookup verifies more than one start
    kParts = 1u << 10             // ... more than one list holds, so it is handed out in parts
};

enum class Genome
{
    Random,
    LowComplexity
};

struct ReferenceCase
{
    std::string name;
    Genome genome;
    int nReadSize;
    int nSource;       // where the read is cut; -1: the genome's last bases
    bool bReverse;     // the read is the cut's reverse complement
    int nFirstSeed;    // the seeds of the cut's offsets below this are broken by substitutions
    int nBudgetDelta;  // the budget less the substitutions
    int nLookup;       // premise: the first verified lookup, -1 none
    unsigned premises;
    // The cut's last base is substituted too: a mismatch in no seed looked
    // up, at the far end of the comparison.
    bool bLastBase = false;
};

std::ostream& operator<<(std::ostream& os, const ReferenceCase& c)
{
    return os << c.name;
}

// The cut with substitutions at nFirstSeed - 1, nFirstSeed - 1 - k, ...:
// each breaks the seeds of the k offsets up to it, so the cut's first intact
// seed is nFirstSeed's. The seed that then verifies is that offset's on the
// forward strand, or on the reverse strand for a reversed read. The last
// base's substitution is of the kind a plane-0 bound misses.
std::string CutRead(const GenomeAndKey& g, const ReferenceCase& c, int& nSubstitutions)
{
    const int L = static_cast<int>(g.bases.size());
    const int nStart = c.nSource >= 0 ? c.nSource : L - c.nReadSize;
    std::string cut = g.bases.substr(static_cast<size_t>(nStart), static_cast<size_t>(c.nReadSize));
    nSubstitutions = 0;
    for (int p = c.nFirstSeed - 1; p >= 0; p -= g.k, ++nSubstitutions)
        cut[static_cast<size_t>(p)] = Substitute(cut[static_cast<size_t>(p)], nSubstitutions);
    if (c.bLastBase) {
        cut.back() = Substitute(cut.back(), 0);
        ++nSubstitutions;
    }
    return c.bReverse ? ReverseComplement(cut) : cut;
}

// The premises the plain search's outcome and the genome show.
unsigned Observed(const GenomeAndKey& g, const std::string& read, const Reference& ref)
{
    const int nSeeds = static_cast<int>(read.size()) - g.k;
    const int nPosition = ref.nLookup % kLookupsPerBlock;
    const int nLastBlockReached = (ref.nLookupsMade - 1) / kLookupsPerBlock;
    unsigned observed = 0;
    if (ref.nLookup >= 0 && nPosition != 0 && nPosition != kLookupsPerBlock - 1)
        observed |= kMidBlock;
    if (ref.nLookup >= 0 && nPosition == kLookupsPerBlock - 1)
        observed |= kBlockEnd;
    if (nSeeds < kOffsetsPerBlock)
        observed |= kUnderOneBlock;
    if (nSeeds % kOffsetsPerBlock != 0 && nLastBlockReached == (nSeeds - 1) / kOffsetsPerBlock)
        observed |= kPartialBlock;
    if (ref.bEmptyBucket)
        observed |= kEmptyBucket;
    if (ref.bNegative)
        observed |= kNegative;
    if (ref.bBeyond)
        observed |= kBeyond;
    for (int b = 0; b <= nLastBlockReached; ++b)
        if (BlockEntries(g.bases, g.k, read, b) > kBlockRoom)
            observed |= kUnlisted;
    if (ref.nLookup >= 0 && BlockEntries(g.bases, g.k, read, ref.nLookup / kLookupsPerBlock) > kBlockRoom)
        observed |= kUnlistedVerified;
    if (ref.starts.size() > 1)
        observed |= kOverCapacity;
    if (ref.starts.size() > static_cast<size_t>(kBlockRoom))
        observed |= kParts;
    return observed;
}

}  // namespace

class SearchKernelsAgainstReference : public testing::TestWithParam<ReferenceCase>
{
};

TEST_P(SearchKernelsAgainstReference, EveryKernelFindsWhatTheLookupByLookupSearchFinds)
{
    const ReferenceCase& c = GetParam();
    const GenomeAndKey& g = c.genome == Genome::Random ? RandomGenome() : LowComplexityGenome();
    const int L = static_cast<int>(g.bases.size());
    int nSubstitutions = 0;
    const std::string read = CutRead(g, c, nSubstitutions);
    const int nBudget = nSubstitutions + c.nBudgetDelta;
    ASSERT_GE(nBudget, 0);
    const Reference ref = ReferenceSearch(g.bases, g.k, read, nBudget);

    // The premises: the case makes happen what it is there for.
    ASSERT_EQ(ref.nLookup, c.nLookup);
    const unsigned missing = c.premises & ~Observed(g, read, ref);
    ASSERT_EQ(missing, 0u) << "the Premise bits the case does not meet";

    CKmerIndex index;
    index.Build(g.bases.data(), L, g.k);
    CReadSlot slot(index, c.nReadSize, nBudget, L);
    std::copy(read.begin(), read.end(), slot.Bases());
    slot.Prepare();
    // The least room, then room for all the starts and a list more.
    const int nAll = static_cast<int>(ref.starts.size()) + kBlockRoom;
    for (int nCapacity : {kBlockRoom, nAll}) {
        for (const Kernel& kernel : EveryKernelOfThisProcessor()) {
            int nParts = 0;
            EXPECT_EQ(Search(kernel.search, index, slot, nCapacity, &nParts), Expected(ref))
                << kernel.pName << " room " << nCapacity;
            if (nCapacity == kBlockRoom && (c.premises & kParts)) {
                EXPECT_GT(nParts, 1) << kernel.pName;
            }
            if (nCapacity == nAll) {
                EXPECT_EQ(nParts, 1) << kernel.pName;
            }
        }
    }
}

// Lookups count from 0: lookup 2o is offset o forward, 2o + 1 reverse; a
// block holds lookups 8b..8b + 7.
const ReferenceCase kReferenceCases[] = {
    // Where in a block the search stops.
    {"MidBlock", Genome::Random, 100, 1000, false, 1, 0, 2, kMidBlock | kEmptyBucket},
    {"MidBlockPipelineFull", Genome::Random, 200, 1500, false, 21, 0, 42, kMidBlock},
    {"BlockEndReverse", Genome::Random, 100, 2000, true, 3, 0, 7, kBlockEnd},
    {"BlockEndPipelineFullReverse", Genome::Random, 150, 2200, true, 19, 0, 39, kBlockEnd},
    {"MidBlockReverse", Genome::Random, 120, 2500, true, 2, 0, 5, kMidBlock},
    {"FirstReverseLookup", Genome::Random, 90, 2700, true, 0, 0, 1, 0},
    {"AfterEmptyBuckets", Genome::Random, 100, 3500, false, 9, 0, 18, kMidBlock | kEmptyBucket},
    // Reads with few seeds, or a last block of fewer than four offsets.
    {"OneSeed", Genome::Random, 9, 1234, false, 0, 0, 0, kUnderOneBlock},
    {"UnderOneBlock", Genome::Random, 11, 1234, false, 2, 0, 4, kUnderOneBlock | kMidBlock},
    {"UnderOneBlockReverse", Genome::Random, 10, 1300, true, 1, 0, 3, kUnderOneBlock},
    {"UnderOneBlockNothing", Genome::Random, 11, 1234, false, 2, -1, -1, kUnderOneBlock},
    {"PartialLastBlock", Genome::Random, 102, 1800, false, 93, 0, 186, kPartialBlock | kMidBlock},
    {"PartialLastBlockReverse", Genome::Random, 102, 1800, true, 93, 0, 187, kPartialBlock},
    {"PartialLastBlockNothing", Genome::Random, 102, 1800, false, 1, -1, -1, kPartialBlock},
    // Every seed looked up is broken; only the read's last k-mer, never
    // looked up, would find the cut within the budget.
    {"OnlyLastKmerIntact", Genome::Random, 62, 2600, false, 54, 0, -1, kPartialBlock},
    // Nothing verifies: the cut is one substitution past the budget (in the
    // second, one substitution of each kind).
    {"Nothing", Genome::Random, 100, 1000, false, 1, -1, -1, kEmptyBucket},
    {"NothingReverse", Genome::Random, 100, 1000, true, 17, -1, -1, 0},
    // The genome's ends.
    {"GenomeStart", Genome::Random, 100, 0, false, 41, 0, 82, kNegative | kMidBlock},
    {"GenomeEnd", Genome::Random, 100, -1, false, 3, 0, 6, kBeyond | kMidBlock},
    {"GenomeEndNothing", Genome::Random, 100, -1, false, 3, -1, -1, kBeyond},
    // Several verified starts in one lookup.
    {"Repeat", Genome::Random, 100, 3050, false, 0, 0, 0, kOverCapacity},
    {"RepeatReverse", Genome::Random, 150, 3100, true, 2, 0, 5, kOverCapacity | kMidBlock},
    // Blocks of more candidates than a list holds.
    {"HomopolymerAtStart", Genome::LowComplexity, 100, 0, false, 1, 0, 2,
     kNegative | kUnlistedVerified | kOverCapacity | kParts | kMidBlock},
    {"HomopolymerAtStartNothing", Genome::LowComplexity, 100, 0, false, 1, -1, -1, kNegative | kUnlisted},
    {"HomopolymerAtEnd", Genome::LowComplexity, 100, -1, false, 1, 0, 2,
     kBeyond | kUnlistedVerified | kOverCapacity | kMidBlock},
    {"HomopolymerAtEndNothing", Genome::LowComplexity, 100, -1, false, 1, -1, -1, kBeyond | kUnlisted},
    {"HomopolymerLongKey", Genome::Random, 100, 3650, false, 1, 0, 2,
     kUnlistedVerified | kOverCapacity | kMidBlock},
    {"TandemRepeat", Genome::LowComplexity, 100, 2500, false, 0, 0, 0, kUnlistedVerified | kOverCapacity},
    {"TandemRepeatReverse", Genome::LowComplexity, 100, 2600, true, 2, 0, 5,
     kUnlistedVerified | kOverCapacity | kMidBlock},
    // A read entering the repeat 10 bases in: its first intact seed, at
    // offset 9, shares a block with seeds of the repeat.
    {"EnteringRepeat", Genome::LowComplexity, 80, 2390, false, 9, 0, 18, kUnlistedVerified | kMidBlock},
    // A read leaving the repeat 40 bases in: unlisted blocks that verify
    // nothing, then a listed one that does.
    {"LeavingRepeat", Genome::LowComplexity, 100, 3410, false, 45, 0, 90, kUnlisted | kMidBlock},
};

INSTANTIATE_TEST_SUITE_P(SearchKernelCases, SearchKernelsAgainstReference, testing::ValuesIn(kReferenceCases),
                         [](const testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

namespace {

// Each read size: stopped at its last seed; stopped at its middle seed's
// reverse lookup; not stopped at all. The last two also have a mismatch at
// the read's last base, which in the last one puts the cut one past the
// budget.
std::vector<ReferenceCase> ReadSizeCases()
{
    std::vector<int> sizes;
    for (int R = 13; R <= 70; ++R)
        sizes.push_back(R);
    for (int R : {500, 511, 512, 513, 1500})
        sizes.push_back(R);
    const int k = RandomGenome().k;
    std::vector<ReferenceCase> cases;
    for (int R : sizes) {
        const int nSeeds = R - k;
        const int nSource = 100 + R * 131 % 2800;  // clear of the G run
        const auto name = [R](const char* pWhat) {
            std::ostringstream os;
            os << 'R' << R << '_' << pWhat;
            return os.str();
        };
        cases.push_back({name("LastSeed"), Genome::Random, R, nSource, false, nSeeds - 1, 0, 2 * (nSeeds - 1), 0});
        cases.push_back({name("MiddleSeedReverse"), Genome::Random, R, nSource, true, nSeeds / 2, 0,
                         2 * (nSeeds / 2) + 1, 0, true});
        cases.push_back({name("Nothing"), Genome::Random, R, nSource, false, 1, -1, -1, 0, true});
    }
    return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(SearchKernelReadSizes, SearchKernelsAgainstReference, testing::ValuesIn(ReadSizeCases()),
                         [](const testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });
