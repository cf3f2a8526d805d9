/*
 * Turns clock milliseconds into a generator seed.
 */
#include "Random.h"

uint32_t SeedFromClockMs(long nClockMs)
{
    const double dSeconds = static_cast<double>(nClockMs) * 0.001;
    // Going through long long wraps values beyond 32 bits; direct conversion would be undefined.
    return static_cast<uint32_t>(static_cast<long long>(dSeconds * 1000.0));
}
