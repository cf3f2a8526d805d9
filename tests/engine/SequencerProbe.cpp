/*
 * Gives tests a way into a sequencer through static methods that keep nothing of their own: every
 * read or change lands in the CSequencer passed in, so effects carry over to the next call on it.
 * Most forward to one member; the scaffold setter and the consensus do work here.
 */
#include "SequencerProbe.h"

#include "ReadSlot.h"

std::string CSequencerProbe::GenerateRead(CSequencer& s, int nReadSize, double dErrorScale)
{
    std::string read(static_cast<size_t>(nReadSize), '\0');
    ReadOrigin origin;
    s.GenerateReadInto(s.m_random, read.data(), nReadSize, dErrorScale, origin);
    return read;
}

void CSequencerProbe::PlaceRead(CSequencer& s, const std::string& read)
{
    s.PlaceRead(read.data(), static_cast<int>(read.size()));
}

void CSequencerProbe::CountPlacement(CSequencer& s, const std::string& read, int nStart)
{
    s.CountPlacement(read.data(), static_cast<int>(read.size()), nStart);
}

int CSequencerProbe::MismatchBudget(const CSequencer& s, int nReadSize)
{
    return s.MismatchBudget(nReadSize);
}

int CSequencerProbe::CountMismatches(const CSequencer& s)
{
    return s.CountMismatches();
}

std::string CSequencerProbe::ReverseComplement(const std::string& bases)
{
    std::string out(bases.size(), '\0');
    ReverseComplementInto(bases.data(), static_cast<int>(bases.size()), out.data());
    return out;
}

CRandom& CSequencerProbe::RandomSource(CSequencer& s)
{
    return s.m_random;
}

const CKmerIndex& CSequencerProbe::Index(const CSequencer& s)
{
    return s.m_index;
}

int CSequencerProbe::Count(const CSequencer& s, int a, int q)
{
    // The depth is no fifth base count, so 4 is caught before the value could reach Count as a
    // base.
    if (a == 4)
        return s.Depth(q);
    return s.m_counts.Count(q, a);
}

void CSequencerProbe::SetCounts(CSequencer& s, int q, const std::array<int, 4>& counts)
{
    s.m_counts.Set(q, counts);
}

void CSequencerProbe::SetScaffoldBase(CSequencer& s, int q, char base)
{
    // Only the planes change; the index's entries keep the old base's k-mers.
    const unsigned code = static_cast<unsigned>(PlaneCode(base));
    // A word covers 64 positions: q = 70 is bit 6 of word 1.
    const size_t w = static_cast<size_t>(q) >> 6;
    const uint64_t bit = uint64_t{1} << (static_cast<unsigned>(q) & 63u);
    for (unsigned p = 0; p < 2; ++p) {
        uint64_t& word = s.m_index.m_pPlanes[p][w];
        // Each plane takes one bit of the code, so code 2 clears the bit in plane 0 and sets it in
        // plane 1. The other 63 positions keep theirs.
        word = (code >> p) & 1u ? word | bit : word & ~bit;
    }
}

std::string CSequencerProbe::Consensus(const CSequencer& s)
{
    std::string text(static_cast<size_t>(s.GenomeLength()), 'A');
    for (int q = 0; q < s.GenomeLength(); ++q)
        text[static_cast<size_t>(q)] = s.ConsensusBase(q);
    return text;
}
