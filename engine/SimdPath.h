#pragma once

/// The instruction sets the placement search is built for. Every path gives
/// exactly the same result; they differ only in speed.
enum class SimdPath
{
    Portable,  // plain C++, any processor
    Avx2,      // 256-bit vectors
    Avx512,    // 512-bit vectors (AVX-512 F and BW)
    Simd128    // WebAssembly's 128-bit vectors (the browser edition)
};

inline constexpr SimdPath kSimdPaths[] = {SimdPath::Portable, SimdPath::Avx2, SimdPath::Avx512, SimdPath::Simd128};

/// The builds of the search, one per path but two for AVX-512: the path
/// runs Avx512Vpopcnt where the processor counts bits per 64-bit lane
/// (VPOPCNTDQ), Avx512 (bits counted by byte tables) where it does not.
/// Every variant gives exactly the same result.
enum class SearchVariant
{
    Portable,
    Avx2,
    Avx512,
    Avx512Vpopcnt,
    Simd128
};

inline constexpr SearchVariant kSearchVariants[] = {SearchVariant::Portable, SearchVariant::Avx2,
                                                    SearchVariant::Avx512, SearchVariant::Avx512Vpopcnt,
                                                    SearchVariant::Simd128};

/// True when this processor can run \p path.
bool SimdPathAvailable(SimdPath path);

/// True when this processor can run \p variant.
bool SearchVariantAvailable(SearchVariant variant);

/// The variant \p path runs on this processor.
SearchVariant VariantOfPath(SimdPath path);

/// The path runs use: the fastest the processor has (AVX-512 only with
/// VPOPCNTDQ, AVX2 otherwise; WebAssembly SIMD where built for it), unless
/// the environment variable SEQ_SIMD_PATH (portable, avx2, avx512 or simd128)
/// or ChooseSimdPath() says otherwise.
SimdPath ActiveSimdPath();

/// VariantOfPath(ActiveSimdPath()).
SearchVariant ActiveSearchVariant();

/// Makes \p path the one later runs use; false (and no change) when the
/// processor lacks it.
bool ChooseSimdPath(SimdPath path);

/// "portable", "avx2", "avx512" or "simd128".
const char* SimdPathName(SimdPath path);

/// "portable", "avx2", "avx512", "avx512vpopcntdq" or "simd128".
const char* SearchVariantName(SearchVariant variant);
