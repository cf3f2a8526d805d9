#pragma once

// Genome files made by the tests that need one larger than the bundled ones.

#include <cstdint>
#include <fstream>
#include <string>

/// Writes a FASTA file of one record ("big") holding \p nBases of a fixed
/// pseudo-random sequence, 60 bases a line. False when it cannot be written.
inline bool WriteRandomGenome(const std::string& path, int nBases)
{
    std::ofstream out(path);
    out << ">big\n";
    uint32_t nState = 1;
    for (int i = 0; i < nBases; ++i) {
        nState = nState * 1664525u + 1013904223u;
        out << "ACGT"[nState >> 30];
        if (i % 60 == 59)
            out << '\n';
    }
    out << '\n';
    return static_cast<bool>(out.flush());
}
