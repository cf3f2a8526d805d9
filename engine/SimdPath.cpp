/*
 * Picks the instruction set for the placement search and keeps the choice in one process-wide
 * atomic. The first query or change fills it from SEQ_SIMD_PATH if that names a path this
 * processor can run, otherwise from a probe of the processor; ChooseSimdPath can replace it later.
 * Callers go from path to variant, and from variant to the function that searches.
 */
#include "SimdPath.h"

#include "SearchKernel.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

SimdPath FastestAvailable()
{
    if (SimdPathAvailable(SimdPath::Simd128))
        return SimdPath::Simd128;
    // Without VPOPCNTDQ the AVX-512 search counts bits by byte tables on the
    // two 512-bit ports and measures slower than AVX2.
    if (SearchVariantAvailable(SearchVariant::Avx512Vpopcnt))
        return SimdPath::Avx512;
    if (SimdPathAvailable(SimdPath::Avx2))
        return SimdPath::Avx2;
    return SimdPath::Portable;
}

SimdPath InitialPath()
{
    // The match is exact and case-sensitive. An unknown name, or a path this processor lacks,
    // falls through to the automatic choice without a message.
    if (const char* pName = std::getenv("SEQ_SIMD_PATH")) {
        for (SimdPath path : kSimdPaths) {
            if (std::strcmp(pName, SimdPathName(path)) == 0 && SimdPathAvailable(path))
                return path;
        }
    }
    return FastestAvailable();
}

std::atomic<SimdPath>& Chosen()
{
    // Initialised once, on the first call, even if several threads race to it; changing the
    // environment variable afterwards has no effect.
    static std::atomic<SimdPath> path{InitialPath()};
    return path;
}

}  // namespace

bool SimdPathAvailable(SimdPath path)
{
    switch (path) {
    case SimdPath::Portable:
        return true;
#if defined(__x86_64__)
    case SimdPath::Avx2:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
               __builtin_cpu_supports("bmi2");
    case SimdPath::Avx512:
        __builtin_cpu_init();
        // Asking for the AVX2 path first also brings in its popcnt and bmi2 requirements.
        return SimdPathAvailable(SimdPath::Avx2) && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
#endif
#if defined(SEQ_HAS_SIMD128)
    case SimdPath::Simd128:
        return true;
#endif
    // A path whose case is compiled out for this target lands here and counts as unavailable.
    default:
        return false;
    }
}

bool SearchVariantAvailable(SearchVariant variant)
{
    switch (variant) {
    case SearchVariant::Avx2: return SimdPathAvailable(SimdPath::Avx2);
    case SearchVariant::Avx512: return SimdPathAvailable(SimdPath::Avx512);
    case SearchVariant::Avx512Vpopcnt:
#if defined(__x86_64__)
        __builtin_cpu_init();
        return SimdPathAvailable(SimdPath::Avx512) && __builtin_cpu_supports("avx512vpopcntdq");
#else
        return false;
#endif
    case SearchVariant::Simd128: return SimdPathAvailable(SimdPath::Simd128);
    default: return true;
    }
}

SearchVariant VariantOfPath(SimdPath path)
{
    switch (path) {
    case SimdPath::Avx2: return SearchVariant::Avx2;
    case SimdPath::Avx512: {
        // Probed once and kept, since the processor's features stay the same during a run.
        static const bool bBitCount = SearchVariantAvailable(SearchVariant::Avx512Vpopcnt);
        return bBitCount ? SearchVariant::Avx512Vpopcnt : SearchVariant::Avx512;
    }
    case SimdPath::Simd128: return SearchVariant::Simd128;
    default: return SearchVariant::Portable;
    }
}

SimdPath ActiveSimdPath()
{
    // Relaxed order is enough: the value stands alone and no other data is published through it.
    return Chosen().load(std::memory_order_relaxed);
}

SearchVariant ActiveSearchVariant()
{
    return VariantOfPath(ActiveSimdPath());
}

bool ChooseSimdPath(SimdPath path)
{
    if (!SimdPathAvailable(path))
        return false;
    Chosen().store(path, std::memory_order_relaxed);
    return true;
}

const char* SimdPathName(SimdPath path)
{
    switch (path) {
    case SimdPath::Avx2: return "avx2";
    case SimdPath::Avx512: return "avx512";
    case SimdPath::Simd128: return "simd128";
    default: return "portable";
    }
}

const char* SearchVariantName(SearchVariant variant)
{
    switch (variant) {
    case SearchVariant::Avx2: return "avx2";
    case SearchVariant::Avx512: return "avx512";
    case SearchVariant::Avx512Vpopcnt: return "avx512vpopcntdq";
    case SearchVariant::Simd128: return "simd128";
    default: return "portable";
    }
}

// Does not check the processor, so the caller must have made sure the variant is available before
// calling the result.
SearchFunction SearchOf(SearchVariant variant)
{
    switch (variant) {
    case SearchVariant::Avx2: return SearchAvx2;
    case SearchVariant::Avx512: return SearchAvx512;
    case SearchVariant::Avx512Vpopcnt: return SearchAvx512Vpopcnt;
    case SearchVariant::Simd128: return SearchSimd128;
    default: return SearchPortable;
    }
}
