#pragma once

#include <cstdint>

// Whether a run is getting anywhere: the same judgement for the runner's
// warning and the window's status line.

/// \brief Reads a run must have read before its placed share is judged: fewer
/// say too little about a high error rate.
inline constexpr int64_t kEarlyReads = 10000;

/// \brief The share of reads placed below which a run may never reach its
/// target (an error rate so high that hardly a read matches the scaffold).
inline constexpr double kLowMappedShare = 0.01;

/// \brief True when \p nReadsRead reads have been read, at least kEarlyReads,
/// and fewer than kLowMappedShare of them were placed (\p nReadsMapped).
inline bool MayNeverFinish(int64_t nReadsRead, int64_t nReadsMapped)
{
    return nReadsRead >= kEarlyReads &&
           static_cast<double>(nReadsMapped) < kLowMappedShare * static_cast<double>(nReadsRead);
}
