#include "SequencerProbe.h"

#include "ReadSlot.h"

std::string CSequencerProbe::GenerateRead(CSequencer& s, int nReadSize, double dErrorScale)
{
    std::string read(static_cast<size_t>(nReadSize), '\0');
    s.GenerateReadInto(read.data(), nReadSize, dErrorScale);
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

void CSequencerProbe::BuildConsensus(CSequencer& s)
{
    s.BuildConsensus();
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
    if (a == 4)
        return s.Depth(q);
    return s.m_pCounts[4 * static_cast<size_t>(q) + static_cast<size_t>(a)].load(std::memory_order_relaxed);
}

void CSequencerProbe::SetCounts(CSequencer& s, int q, const std::array<int, 4>& counts)
{
    for (size_t a = 0; a < 4; ++a)
        s.m_pCounts[4 * static_cast<size_t>(q) + a].store(counts[a]);
}

void CSequencerProbe::SetScaffoldBase(CSequencer& s, int q, char base)
{
    s.m_pScaffold[q] = base;
}

const char* CSequencerProbe::BuiltConsensus(const CSequencer& s)
{
    return s.m_pConsensus.get();
}
