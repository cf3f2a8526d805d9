#pragma once

// Work split over threads in chunks taken by an atomic add, as minimap2's
// kt_for hands them out: nobody waits on another per chunk.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

/// The threads the assembler may start: the browser's single-threaded module
/// starts none.
inline int UsableThreads(int nThreads)
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    (void)nThreads;
    return 1;
#else
    return std::max(1, nThreads);
#endif
}

/// \brief Calls \p work(begin, end) over 0..nItems in chunks of \p nChunk on
/// \p nThreads threads (the calling thread among them), returning once all
/// are done. The chunks' order among threads is free: \p work must give the
/// same result in any order.
template <class Work>
void ParallelChunks(int nThreads, int64_t nItems, int64_t nChunk, const Work& work)
{
    nThreads = UsableThreads(nThreads);
    const int64_t nChunks = (nItems + nChunk - 1) / nChunk;
    if (nThreads == 1 || nChunks <= 1) {
        for (int64_t b = 0; b < nItems; b += nChunk)
            work(b, std::min(nItems, b + nChunk));
        return;
    }
    std::atomic<int64_t> next{0};
    auto loop = [&] {
        for (int64_t c = next.fetch_add(1, std::memory_order_relaxed); c < nChunks;
             c = next.fetch_add(1, std::memory_order_relaxed))
            work(c * nChunk, std::min(nItems, (c + 1) * nChunk));
    };
    const int nHelpers = static_cast<int>(std::min<int64_t>(nThreads, nChunks)) - 1;
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(nHelpers));
    for (int i = 0; i < nHelpers; ++i)
        helpers.emplace_back(loop);
    loop();
    for (std::thread& t : helpers)
        t.join();
}
