#pragma once

// The four bases and every code the engine gives them, side by side. The
// encoders below are written for speed (a switch, bits of the letter), so
// each is checked against the table when it is compiled; the tables that
// turn a code back into a letter are made from it.
#include <array>
#include <cstddef>

/// One base and its codes.
struct BaseCode
{
    char cLetter;      ///< as the genome is held: upper case
    char cComplement;  ///< the base it pairs with
    int nCount;        ///< index in a position's counts; also the order random bases are drawn in
    int nKey;          ///< digit in a k-mer key, first base most significant
    int nPlane;        ///< code in the bit planes: bit p of it in plane p
};

/// In count order. Two bases differ exactly when a plane differs; a base
/// and its complement differ in plane 1 alone.
inline constexpr std::array<BaseCode, 4> kBaseCodes = {{
    //  letter  complement  count  key  plane
    {'A', 'T', 0, 0, 0},
    {'C', 'G', 1, 2, 1},
    {'G', 'C', 2, 3, 3},
    {'T', 'A', 3, 1, 2},
}};

/// Digit of a base in a k-mer key (kBaseCodes' key column), any other byte -1.
constexpr int KeyDigit(char base)
{
    switch (base) {
    case 'A': return 0;
    case 'T': return 1;
    case 'C': return 2;
    case 'G': return 3;
    default: return -1;
    }
}

/// Code of a base in the bit planes (kBaseCodes' plane column): bits 1 and
/// 2 of its letter.
constexpr int PlaneCode(char base)
{
    return (static_cast<unsigned char>(base) >> 1) & 3;
}

/// Count index of a placed base (kBaseCodes' count column). Without a
/// branch: the plane code with its high bit folded into the low one.
constexpr int CountIndex(char base)
{
    const int p = PlaneCode(base);
    return p ^ (p >> 1);
}

/// The complement of every byte: a base's pair, any other byte itself.
inline constexpr std::array<char, 256> kComplement = [] {
    std::array<char, 256> table{};
    for (size_t c = 0; c < table.size(); ++c)
        table[c] = static_cast<char>(c);
    for (const BaseCode& b : kBaseCodes)
        table[static_cast<unsigned char>(b.cLetter)] = b.cComplement;
    return table;
}();

/// The letter of each plane code.
inline constexpr std::array<char, 4> kLetterOfPlaneCode = [] {
    std::array<char, 4> table{};
    for (const BaseCode& b : kBaseCodes)
        table[static_cast<size_t>(b.nPlane)] = b.cLetter;
    return table;
}();

static_assert(
    [] {
        for (size_t i = 0; i < kBaseCodes.size(); ++i) {
            const BaseCode& b = kBaseCodes[i];
            const auto complement = [](char c) { return kComplement[static_cast<unsigned char>(c)]; };
            if (b.nCount != static_cast<int>(i) || CountIndex(b.cLetter) != b.nCount ||
                KeyDigit(b.cLetter) != b.nKey || PlaneCode(b.cLetter) != b.nPlane ||
                complement(b.cComplement) != b.cLetter || (b.nPlane ^ PlaneCode(b.cComplement)) != 2)
                return false;
        }
        return true;
    }(),
    "an encoder disagrees with kBaseCodes");
