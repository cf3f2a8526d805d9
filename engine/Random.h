#pragma once

#include <cstdint>

/// \brief The engine's one random source: a linear congruential generator
/// whose draws are integers 0..32767.
///
/// State s becomes s * 214013 + 2531011 (mod 2^32); the draw is bits 16..30 of
/// the new state. Every error threshold of the engine is scaled by 32768, the
/// number of possible draws.
class CRandom
{
public:
    static constexpr int kDrawCount = 32768;

    void Seed(uint32_t nSeed) { m_nState = nSeed; }
    uint32_t State() const { return m_nState; }

    int Draw()
    {
        m_nState = m_nState * 214013u + 2531011u;
        return static_cast<int>((m_nState >> 16) & 0x7FFFu);
    }

private:
    uint32_t m_nState = 0;
};

/// \brief The seed a load takes from a clock reading in milliseconds:
/// ms * 0.001 * 1000 in double arithmetic, truncated toward zero.
///
/// The round trip through seconds is kept on purpose: 4007 ms gives 4006.
uint32_t SeedFromClockMs(long nClockMs);
