// The verification kernel: the innermost loop of a run. A default run on a
// bacterial genome examines tens of millions of candidate starts, nearly all
// wrong, each rejected after a few hundred bases once its mismatches pass the
// budget.
#include "Mismatch.h"

// SEQ_MISMATCH_BY_BYTE builds the engine with the byte loop only, as a
// baseline for the benchmarks.
#if (defined(__x86_64__) || defined(__i386__)) && !defined(SEQ_MISMATCH_BY_BYTE)
#include <immintrin.h>
#define SEQ_HAVE_X86 1
#endif

bool WithinMismatchesByByte(const char* pScaffold, const char* pRead, int nStart, int nLength, int nBudget)
{
    const char* pRef = pScaffold + nStart;
    int nMismatches = 0;
    for (int j = 0; j < nLength; ++j) {
        if (pRef[j] != pRead[j] && ++nMismatches > nBudget)
            return false;
    }
    return nMismatches <= nBudget;
}

#ifdef SEQ_HAVE_X86
namespace {

// 32 bases per step: a byte compare gives an equality mask whose zero bits
// are the mismatches. The budget is checked after every step; the tail of
// fewer than 32 bases is compared byte by byte.
__attribute__((target("avx2,popcnt"))) bool WithinMismatchesAvx2(const char* pScaffold, const char* pRead,
                                                                  int nStart, int nLength, int nBudget)
{
    const char* pRef = pScaffold + nStart;
    int nMismatches = 0;
    int j = 0;
    for (; j + 32 <= nLength; j += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pRef + j));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pRead + j));
        const unsigned nEqual = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)));
        nMismatches += 32 - _mm_popcnt_u32(nEqual);
        if (nMismatches > nBudget)
            return false;
    }
    for (; j < nLength; ++j) {
        if (pRef[j] != pRead[j] && ++nMismatches > nBudget)
            return false;
    }
    return nMismatches <= nBudget;
}

using Kernel = bool (*)(const char*, const char*, int, int, int);

Kernel ChooseKernel()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") ? WithinMismatchesAvx2
                                                                             : WithinMismatchesByByte;
}

const Kernel g_kernel = ChooseKernel();

}  // namespace

bool WithinMismatches(const char* pScaffold, const char* pRead, int nStart, int nLength, int nBudget)
{
    return g_kernel(pScaffold, pRead, nStart, nLength, nBudget);
}
#else
bool WithinMismatches(const char* pScaffold, const char* pRead, int nStart, int nLength, int nBudget)
{
    return WithinMismatchesByByte(pScaffold, pRead, nStart, nLength, nBudget);
}
#endif
