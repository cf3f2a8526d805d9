#pragma once

// The tests' one way past the sequencer's public face: its construction and
// run steps one at a time, and its state read and set directly.
#include "KmerIndex.h"
#include "Random.h"
#include "Sequencer.h"

#include <array>
#include <string>

class CSequencerProbe
{
public:
    // ---- Steps ----
    /// A new read as a run draws it (same draws); see GenerateReadInto.
    static std::string GenerateRead(CSequencer& s, int nReadSize, double dErrorScale);
    /// Places one read and counts it where it verified, as a run does.
    static void PlaceRead(CSequencer& s, const std::string& read);
    static void CountPlacement(CSequencer& s, const std::string& read, int nStart);
    static int MismatchBudget(const CSequencer& s, int nReadSize);
    static int CountMismatches(const CSequencer& s);
    static std::string ReverseComplement(const std::string& bases);

    // ---- State ----
    static CRandom& RandomSource(CSequencer& s);
    static const CKmerIndex& Index(const CSequencer& s);
    /// Placed bases \p a (0 A, 1 C, 2 G, 3 T) at position \p q; \p a 4: the depth.
    static int Count(const CSequencer& s, int a, int q);
    /// Sets the four counts at position \p q (A, C, G, T); its depth is their sum.
    static void SetCounts(CSequencer& s, int q, const std::array<int, 4>& counts);
    static void SetScaffoldBase(CSequencer& s, int q, char base);
    /// The consensus of the counts as they stand, whether or not a run completed.
    static std::string Consensus(const CSequencer& s);
};
