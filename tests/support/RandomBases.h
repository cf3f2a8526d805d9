#pragma once

// A genome of random bases for tests, the same for the same seed.
#include <cstdint>
#include <random>
#include <string>

inline std::string RandomBases(size_t n, uint32_t nSeed)
{
    std::mt19937 gen(nSeed);
    std::string s(n, 'A');
    for (char& c : s)
        c = "ACGT"[gen() % 4];
    return s;
}
