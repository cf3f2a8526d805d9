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

/// True when this processor can run \p path.
bool SimdPathAvailable(SimdPath path);

/// True when the AVX-512 path can count bits per 64-bit lane (VPOPCNTDQ);
/// it then does, with the same results.
bool SimdPathHasBitCount();

/// The path runs use: the fastest the processor has (AVX-512 only with
/// VPOPCNTDQ, AVX2 otherwise; WebAssembly SIMD where built for it), unless
/// the environment variable SEQ_SIMD_PATH (portable, avx2, avx512 or simd128)
/// or ChooseSimdPath() says otherwise.
SimdPath ActiveSimdPath();

/// Makes \p path the one later runs use; false (and no change) when the
/// processor lacks it.
bool ChooseSimdPath(SimdPath path);

/// "portable", "avx2", "avx512" or "simd128".
const char* SimdPathName(SimdPath path);
