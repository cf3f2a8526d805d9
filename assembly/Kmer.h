#pragma once

// A k-mer of up to 32 W bases packed two bits a base in W words.
//
// Bit layout: base i (0-based) sits in word i / 32 at bits 63 - 2 (i % 32)
// and 62 - 2 (i % 32), A 0, C 1, G 2, T 3; the bits past base k - 1 are zero.
// So comparing the words in order compares the bases lexicographically, and
// a base's complement is 3 minus its code.
// The codes are the engine's count indices (CountIndex()).
#include "BaseCodes.h"

#include <array>
#include <cstdint>
#include <cstring>

/// The letter of base code \p b.
inline char BaseLetter(int b)
{
    return kBaseCodes[static_cast<size_t>(b)].cLetter;
}

template <int W>
struct Kmer
{
    std::array<uint64_t, W> w{};

    bool operator==(const Kmer&) const = default;
    bool operator<(const Kmer& o) const
    {
        for (int i = 0; i < W; ++i)
            if (w[i] != o.w[i])
                return w[i] < o.w[i];
        return false;
    }
};

/// The operations that need k: every k-mer handed to them has k bases.
template <int W>
class CKmerOps
{
public:
    explicit CKmerOps(int k)
        : m_k(k),
          m_nLastWord((k - 1) / 32),
          m_lastMask(k % 32 ? ~uint64_t{0} << (64 - 2 * (k % 32)) : ~uint64_t{0}),
          m_nPadBits(2 * (32 * W - k))
    {
    }

    int K() const { return m_k; }

    static int BaseAt(const Kmer<W>& x, int i) { return static_cast<int>(x.w[i >> 5] >> (62 - 2 * (i & 31))) & 3; }

    /// \p x moved one base on: its first base dropped, \p b appended.
    Kmer<W> PushBack(Kmer<W> x, int b) const
    {
        for (int i = 0; i < W; ++i)
            x.w[i] = (x.w[i] << 2) | (i + 1 < W ? x.w[i + 1] >> 62 : 0);
        x.w[m_nLastWord] |= static_cast<uint64_t>(b) << (62 - 2 * ((m_k - 1) & 31));
        return x;
    }

    /// \p x moved one base back: \p b put first, its last base dropped.
    Kmer<W> PushFront(Kmer<W> x, int b) const
    {
        for (int i = W - 1; i >= 0; --i)
            x.w[i] = (x.w[i] >> 2) | (i > 0 ? x.w[i - 1] << 62 : 0);
        x.w[m_nLastWord] &= m_lastMask;
        x.w[0] |= static_cast<uint64_t>(b) << 62;
        return x;
    }

    /// The reverse complement of \p x: the words and the bases within each
    /// reversed, every base complemented, then moved up over the padding.
    Kmer<W> ReverseComplement(const Kmer<W>& x) const
    {
        Kmer<W> y;
        for (int i = 0; i < W; ++i)
            y.w[W - 1 - i] = ~ReverseBases(x.w[i]);
        if (m_nPadBits == 0)
            return y;
        const int nWords = m_nPadBits / 64;
        const int nBits = m_nPadBits % 64;
        for (int i = 0; i < W; ++i) {
            const int j = i + nWords;
            uint64_t v = j < W ? y.w[j] << nBits : 0;
            if (nBits && j + 1 < W)
                v |= y.w[j + 1] >> (64 - nBits);
            y.w[i] = v;
        }
        y.w[m_nLastWord] &= m_lastMask;
        return y;
    }

    /// The k bases at base \p nPos of \p pPacked (packed as a k-mer is, one
    /// word read past them allowed).
    Kmer<W> Extract(const uint64_t* pPacked, uint64_t nPos) const
    {
        Kmer<W> x;
        for (int i = 0; i < W; ++i) {
            const uint64_t nBit = 2 * (nPos + 32 * static_cast<uint64_t>(i));
            const uint64_t q = nBit >> 6;
            const int r = static_cast<int>(nBit & 63);
            x.w[i] = r ? (pPacked[q] << r) | (pPacked[q + 1] >> (64 - r)) : pPacked[q];
        }
        x.w[m_nLastWord] &= m_lastMask;
        for (int i = m_nLastWord + 1; i < W; ++i)
            x.w[i] = 0;
        return x;
    }

    /// The k-mer of the first k letters at \p p.
    Kmer<W> FromText(const char* p) const
    {
        Kmer<W> x;
        for (int i = 0; i < m_k; ++i)
            x.w[i >> 5] |= static_cast<uint64_t>(CountIndex(p[i])) << (62 - 2 * (i & 31));
        return x;
    }

    /// Its letters appended to \p out.
    template <class String>
    void AppendText(const Kmer<W>& x, String& out) const
    {
        for (int i = 0; i < m_k; ++i)
            out.push_back(BaseLetter(BaseAt(x, i)));
    }

    static uint64_t Hash(const Kmer<W>& x)
    {
        uint64_t h = 0x243F6A8885A308D3ull;
        for (int i = 0; i < W; ++i) {
            h ^= x.w[i];
            h *= 0x9E3779B97F4A7C15ull;
            h ^= h >> 32;
        }
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 32);
    }

private:
    // The 32 two-bit groups of \p v in reverse order.
    static uint64_t ReverseBases(uint64_t v)
    {
        v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
        v = ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
        v = ((v >> 8) & 0x00FF00FF00FF00FFull) | ((v & 0x00FF00FF00FF00FFull) << 8);
        v = ((v >> 16) & 0x0000FFFF0000FFFFull) | ((v & 0x0000FFFF0000FFFFull) << 16);
        return (v >> 32) | (v << 32);
    }

    int m_k;
    int m_nLastWord;
    uint64_t m_lastMask;
    int m_nPadBits;
};
