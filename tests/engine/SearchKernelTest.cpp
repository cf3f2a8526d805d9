// The placement search kernels on their own: every kernel this processor can
// run gives the portable kernel's result, field for field, across read
// lengths at and around the vector widths, budgets at and around a read's
// exact mismatch count and candidates at both ends of the genome.
#include "KmerIndex.h"
#include "ReadSlot.h"
#include "SimdPath.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using SearchFn = void (*)(const SearchIndex&, const SearchRead&, SearchResult&);

struct Kernel
{
    const char* pName;
    SearchFn search;
};

std::vector<Kernel> KernelsOfThisProcessor()
{
    std::vector<Kernel> kernels;
    if (SimdPathAvailable(SimdPath::Avx2))
        kernels.push_back({"avx2", SearchAvx2});
    if (SimdPathAvailable(SimdPath::Avx512))
        kernels.push_back({"avx512", SearchAvx512});
    if (SimdPathHasBitCount())
        kernels.push_back({"avx512vpopcntdq", SearchAvx512Vpopcnt});
    return kernels;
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

Found Search(SearchFn search, const CKmerIndex& index, CReadSlot& slot)
{
    // Room for one start only, so that repeats also take the kernels' path
    // of counting past the room they were given.
    slot.ReserveStarts(1);
    search(index.View(), slot.m_read, slot.m_result);
    Found f{slot.m_result.nHits, slot.m_result.nStrand, {}};
    const int nStored = std::min(slot.m_result.nStarts, slot.m_result.nCapacity);
    f.starts.assign(slot.m_result.pStarts, slot.m_result.pStarts + nStored);
    f.starts.push_back(slot.m_result.nStarts);
    return f;
}

// Random bases with a 600-base stretch repeated near both ends.
std::string TestGenome()
{
    std::mt19937 gen(3);
    std::string s(6000, 'A');
    for (char& c : s)
        c = "ACGT"[gen() % 4];
    return s.substr(0, 600) + s.substr(1000, 4400) + s.substr(0, 600);
}

}  // namespace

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
