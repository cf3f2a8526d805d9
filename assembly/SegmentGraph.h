#pragma once

// The graph of segments that overlap by k - 1 bases, as the unitigs leave
// it: compaction, cleaning and the canonical form the files show.
#include "Assembly.h"

#include <vector>

/// A segment's two sides: 2 n is the start of segment n, 2 n + 1 its end.
/// Reading n forward leaves by its end; reading it reversed leaves by its
/// start. A link joins the side one leaves by to the side one enters by.
class CSegmentGraph
{
public:
    explicit CSegmentGraph(int nK) : m_nK(nK) {}

    int K() const { return m_nK; }
    int Segments() const { return static_cast<int>(m_segments.size()); }
    const AssemblySegment& Segment(int n) const { return m_segments[static_cast<size_t>(n)]; }
    const std::vector<int>& Neighbours(int nSide) const { return m_adjacent[static_cast<size_t>(nSide)]; }

    int AddSegment(AssemblySegment segment);
    /// Joins side \p a to side \p b (once, however often it is given).
    void AddLink(int a, int b);

    /// \brief Merges every run of segments whose sides meet only each other
    /// into one; the result has no segment that could be merged further.
    CSegmentGraph Compacted() const;

    /// \brief Removes the tips read errors leave: a segment shorter than 2k
    /// with one side free whose other side meets a junction where another
    /// branch is at least kErrorDepthRatio times as deep. Returns how many.
    int RemoveTips();

    /// \brief Removes the weaker path of each bubble read errors make: two
    /// segments shorter than 3k between the same two sides, the shallower at
    /// most 1 / kErrorDepthRatio of the deeper's depth. Returns how many.
    int RemoveBubbles();

    /// \brief Replaces segment \p n by one copy for each of \p pairs, copy i
    /// joined to pairs[i].first at its start and to pairs[i].second at its
    /// end, each with an equal share of n's k-mer count.
    void SplitRepeat(int n, const std::vector<std::pair<int, int>>& pairs);

    bool Removed(int n) const { return m_removed[static_cast<size_t>(n)] != 0; }

    /// \brief The graph as the files show it: each segment oriented so that
    /// its bases are not above their reverse complement, longest first
    /// (equal lengths by their bases), each link once, in order.
    AssemblyGraph Canonical() const;

private:
    double DepthOf(int n) const { return m_segments[static_cast<size_t>(n)].Depth(m_nK); }
    // Removes segment \p n and its links.
    void Remove(int n);
    // The one side \p nSide meets when it meets exactly one other segment's
    // side that meets nothing else; -1 otherwise.
    int MergeableNext(int nSide) const;

    int m_nK;
    std::vector<AssemblySegment> m_segments;
    std::vector<char> m_removed;
    std::vector<std::vector<int>> m_adjacent;
};
