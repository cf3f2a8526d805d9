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

    /// The effect of a number of draws on the state: s becomes s * a + c.
    struct Jump
    {
        uint32_t a = 1;
        uint32_t c = 0;
    };

    /// The jump of \p nDraws draws.
    static Jump JumpOf(int nDraws)
    {
        Jump j;
        for (int i = 0; i < nDraws; ++i)
            j = {j.a * kMultiplier, j.c * kMultiplier + kIncrement};
        return j;
    }

    /// The jump of \p first's draws followed by \p second's.
    static Jump Then(Jump first, Jump second)
    {
        return {second.a * first.a, second.a * first.c + second.c};
    }

    /// The jump of \p nTimes times \p j's draws, in about log2(nTimes) steps.
    static Jump Times(Jump j, uint64_t nTimes)
    {
        Jump result;
        for (; nTimes; nTimes >>= 1, j = Then(j, j))
            if (nTimes & 1)
                result = Then(result, j);
        return result;
    }

    /// Moves the state as the jump's draws would, without drawing.
    void Apply(Jump j) { m_nState = m_nState * j.a + j.c; }

    int Draw()
    {
        m_nState = m_nState * kMultiplier + kIncrement;
        return DrawOf(m_nState);
    }

    /// The draw a step to state \p nState gives.
    static int DrawOf(uint32_t nState) { return static_cast<int>((nState >> 16) & 0x7FFFu); }

private:
    static constexpr uint32_t kMultiplier = 214013u;
    static constexpr uint32_t kIncrement = 2531011u;

    uint32_t m_nState = 0;
};

/// \brief The seed a load takes from a clock reading in milliseconds:
/// ms * 0.001 * 1000 in double arithmetic, truncated toward zero.
///
/// The round trip through seconds is kept on purpose: 4007 ms gives 4006.
uint32_t SeedFromClockMs(long nClockMs);
