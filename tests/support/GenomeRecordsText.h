#pragma once

// Genome files made up for the tests: random bases from a fixed generator,
// and a file of three records with the letters a run drops (N runs, an IUPAC
// code), short enough that reads run across the records' ends.
#include <cstdint>
#include <string>
#include <vector>

/// \p n random bases (A, C, G, T) from a generator started at \p nSeed,
/// which is left where it ended, for the next stretch.
inline std::string RandomBases(int n, uint32_t& nSeed)
{
    std::string bases;
    for (int i = 0; i < n; ++i) {
        nSeed = nSeed * 1103515245u + 12345u;
        bases += "ACGT"[(nSeed >> 16) & 3];
    }
    return bases;
}

/// A record of a genome file as the file holds it.
struct InputRecord
{
    std::string name;
    std::string letters;  // the record's sequence as the file holds it
};

/// Three records: chrA with an N run inside, chrB with an IUPAC letter and a
/// run of lower-case n, chrC opening and ending with Ns.
inline std::vector<InputRecord> ThreeRecords()
{
    uint32_t nSeed = 4242;
    return {
        {"chrA", RandomBases(600, nSeed) + std::string(40, 'N') + RandomBases(400, nSeed)},
        {"chrB", RandomBases(300, nSeed) + "R" + RandomBases(500, nSeed) + std::string(10, 'n') + RandomBases(200, nSeed)},
        {"chrC", std::string(20, 'N') + RandomBases(800, nSeed) + "NNNNN"},
    };
}

/// \p records as a FASTA file, 70 letters a line.
inline std::string FastaText(const std::vector<InputRecord>& records)
{
    std::string text;
    for (const InputRecord& r : records) {
        text += ">" + r.name + " test record\n";
        for (size_t q = 0; q < r.letters.size(); q += 70)
            text += r.letters.substr(q, 70) + "\n";
    }
    return text;
}
