#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

// The run model: read starts fall as a Poisson process, so with mean depth
// c = bases placed / genome length the depth at a position is Poisson(c).
// Lander and Waterman's figures follow from it with no overlap needed to join
// two reads.

/// \brief P(depth = d) for Poisson mean \p c (0 for d < 0; for c = 0 all the
/// mass is at depth 0).
inline double PoissonProbability(int d, double c)
{
    if (d < 0 || c < 0)
        return 0.0;
    if (c == 0)
        return d == 0 ? 1.0 : 0.0;
    // In logarithms: c^d and d! overflow long before the product does.
    return std::exp(d * std::log(c) - c - std::lgamma(d + 1.0));
}

/// \brief P(depth >= k) for Poisson mean \p c. Sums only the terms within
/// about 12 standard deviations of c (what lies beyond is below 1e-30), so a
/// call costs O(sqrt c) whatever k is.
inline double PoissonTailAtLeast(int64_t k, double c)
{
    // Terms farther than kTailSds standard deviations (plus a margin for
    // small c) from c are below 1e-30 and left out.
    constexpr double kTailSds = 12.0;
    constexpr double kTailMargin = 20.0;
    if (k <= 0)
        return 1.0;
    if (c <= 0)
        return 0.0;
    const double spread = kTailSds * std::sqrt(c) + kTailMargin;
    const double lowest = std::max(0.0, std::floor(c - spread));
    const double highest = std::ceil(c + spread);
    if (static_cast<double>(k) <= lowest)
        return 1.0;
    if (static_cast<double>(k) > highest)
        return 0.0;
    const int nK = static_cast<int>(k);
    double sum = 0.0;
    if (k <= c) {
        // Below the mean the lower sum is the short, precise one.
        for (int d = static_cast<int>(lowest); d < nK; ++d)
            sum += PoissonProbability(d, c);
        return std::max(0.0, 1.0 - sum);
    }
    for (int d = nK; d <= static_cast<int>(highest); ++d)
        sum += PoissonProbability(d, c);
    return std::min(1.0, sum);
}

/// \brief The expected share of positions no read covers: e^-c.
inline double ExpectedDepth0Share(double c)
{
    return std::exp(-c);
}

/// \brief N placements leave about N e^-c islands: each placement is the
/// right end of an island when no other read starts within its length.
inline double ExpectedIslands(double dPlacements, double c)
{
    return dPlacements * std::exp(-c);
}

/// \brief The accuracy, as a share 0..1, of a consensus whose positions
/// left at depth 0 keep the scaffold's base, wrong at the error rate \p e,
/// while every covered position is right: 1 - f0 e for a depth-0 share \p f0.
inline double PredictedAccuracy(double f0, double e)
{
    return 1.0 - f0 * e;
}
