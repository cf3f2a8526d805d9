/*
 * Holds segments and the links between their sides, cleans out what looks like read errors, merges
 * unbranched runs and produces the form for output. Segments are known by index, and removal only
 * marks them, so indices stay valid while the graph is edited; Compacted() builds a new graph with
 * new indices. Each link is stored in the lists of both sides it joins, and the cleaning, merging
 * and splitting steps all rely on that symmetry. Removing or splitting can leave runs that could
 * be merged, which stay separate until Compacted() is called.
 */
#include "SegmentGraph.h"

#include <algorithm>
#include <numeric>

namespace {

// A branch at least this many times as deep as a tip or a bubble's other
// path makes that one a read error's: reads with errors at the rates that
// assemble at all see an error's k-mers once or twice, the genome's a dozen
// times or more.
constexpr double kErrorDepthRatio = 3.0;

// The bases of segment \p bases as read when entering it by side \p nSide.
std::string Oriented(const std::string& bases, int nSide)
{
    // Entering by an end side (odd) reads the segment backwards, hence the reverse complement.
    return nSide % 2 == 0 ? bases : ReverseComplementText(bases);
}

}  // namespace

int CSegmentGraph::AddSegment(AssemblySegment segment)
{
    // The three arrays grow together: one segment, one removed flag and two empty link lists, so
    // sides 2 n and 2 n + 1 exist as soon as the index is returned.
    m_segments.push_back(std::move(segment));
    m_removed.push_back(0);
    m_adjacent.resize(m_adjacent.size() + 2);
    return Segments() - 1;
}

void CSegmentGraph::AddLink(int a, int b)
{
    std::vector<int>& atA = m_adjacent[static_cast<size_t>(a)];
    // Looking in one list is enough, because a link is entered at both sides or not at all. A side
    // linked to itself gets a single entry.
    if (std::find(atA.begin(), atA.end(), b) != atA.end())
        return;
    atA.push_back(b);
    if (a != b)
        m_adjacent[static_cast<size_t>(b)].push_back(a);
}

void CSegmentGraph::Remove(int n)
{
    m_removed[static_cast<size_t>(n)] = 1;
    for (int s = 2 * n; s <= 2 * n + 1; ++s) {
        for (const int t : m_adjacent[static_cast<size_t>(s)]) {
            std::vector<int>& back = m_adjacent[static_cast<size_t>(t)];
            // A link from n to itself is skipped here: its list may be the one being iterated, and
            // both of n's lists are cleared anyway.
            if (t / 2 != n)
                back.erase(std::remove(back.begin(), back.end(), s), back.end());
        }
        m_adjacent[static_cast<size_t>(s)].clear();
    }
}

int CSegmentGraph::MergeableNext(int nSide) const
{
    const std::vector<int>& out = Neighbours(nSide);
    if (out.size() != 1 || out[0] / 2 == nSide / 2)
        return -1;
    // By symmetry, a single entry in the other side's list can only be nSide, so the two sides
    // meet only each other.
    return Neighbours(out[0]).size() == 1 ? out[0] : -1;
}

CSegmentGraph CSegmentGraph::Compacted() const
{
    CSegmentGraph merged(m_nK);
    std::vector<int> newSide(m_adjacent.size(), -1);
    std::vector<char> visited(m_segments.size(), 0);
    // Follows a run from nFirst, entered by nEnterSide. In a segment entered by side t the exit is
    // t ^ 1, its other side. The visited test stops the walk when a cycle comes back to its
    // beginning.
    const auto walk = [&](int nFirst, int nEnterSide) {
        AssemblySegment segment;
        segment.bases = Oriented(Segment(nFirst).bases, nEnterSide);
        segment.nKmerCount = Segment(nFirst).nKmerCount;
        visited[static_cast<size_t>(nFirst)] = 1;
        int nExit = nEnterSide ^ 1;
        for (int t = MergeableNext(nExit); t >= 0 && !visited[static_cast<size_t>(t / 2)]; t = MergeableNext(nExit)) {
            const AssemblySegment& next = Segment(t / 2);
            // The first k - 1 bases repeat the end of what is already there. With k = 31, a
            // 40-base segment adds 10 bases.
            segment.bases.append(Oriented(next.bases, t), static_cast<size_t>(m_nK - 1), std::string::npos);
            segment.nKmerCount += next.nKmerCount;
            visited[static_cast<size_t>(t / 2)] = 1;
            nExit = t ^ 1;
        }
        const int n = merged.AddSegment(std::move(segment));
        // Only the run's two outer sides get a new number; the inner ones stay -1, which drops the
        // links the merge used up. On a cycle the closing link joins the outer sides and so
        // survives.
        newSide[static_cast<size_t>(nEnterSide)] = 2 * n;
        newSide[static_cast<size_t>(nExit)] = 2 * n + 1;
    };
    // Runs with an end first, from that end; what is left lies on cycles.
    for (int n = 0; n < Segments(); ++n) {
        if (m_removed[static_cast<size_t>(n)] || visited[static_cast<size_t>(n)])
            continue;
        // A walk extends one way only, so starting in the middle of a run would cut it in two.
        if (MergeableNext(2 * n) < 0)
            walk(n, 2 * n);
        else if (MergeableNext(2 * n + 1) < 0)
            walk(n, 2 * n + 1);
    }
    for (int n = 0; n < Segments(); ++n)
        if (!m_removed[static_cast<size_t>(n)] && !visited[static_cast<size_t>(n)])
            walk(n, 2 * n);
    for (size_t a = 0; a < m_adjacent.size(); ++a)
        if (newSide[a] >= 0)
            for (const int b : m_adjacent[a])
                if (newSide[static_cast<size_t>(b)] >= 0)
                    merged.AddLink(newSide[a], newSide[static_cast<size_t>(b)]);
    return merged;
}

int CSegmentGraph::RemoveTips()
{
    const size_t nShort = 2 * static_cast<size_t>(m_nK);
    std::vector<int> tips;
    for (int n = 0; n < Segments(); ++n) {
        const size_t d0 = Neighbours(2 * n).size();
        const size_t d1 = Neighbours(2 * n + 1).size();
        // Exactly one side must be free: isolated segments and those linked at both sides stay.
        if (m_removed[static_cast<size_t>(n)] || (d0 == 0) == (d1 == 0) || Segment(n).bases.size() >= nShort)
            continue;
        const int nAttached = d0 ? 2 * n : 2 * n + 1;
        bool bTip = false;
        for (const int t : Neighbours(nAttached))
            for (const int u : Neighbours(t))
                bTip |= u / 2 != n && DepthOf(u / 2) >= kErrorDepthRatio * DepthOf(n);
        if (bTip)
            tips.push_back(n);
    }
    // Removal waits until all are judged, so no decision depends on the order of the segments.
    for (const int n : tips)
        Remove(n);
    return static_cast<int>(tips.size());
}

int CSegmentGraph::RemoveBubbles()
{
    const size_t nShort = 3 * static_cast<size_t>(m_nK);
    const auto isPath = [&](int n) {
        return !m_removed[static_cast<size_t>(n)] && Segment(n).bases.size() < nShort &&
               Neighbours(2 * n).size() == 1 && Neighbours(2 * n + 1).size() == 1 &&
               Neighbours(2 * n)[0] / 2 != n && Neighbours(2 * n + 1)[0] / 2 != n;
    };
    std::vector<int> weaker;
    for (int n = 0; n < Segments(); ++n) {
        if (!isPath(n))
            continue;
        const int a = Neighbours(2 * n)[0];
        const int b = Neighbours(2 * n + 1)[0];
        bool bWeaker = false;
        for (const int x : Neighbours(a)) {
            const int m = x / 2;
            // isPath(m) has to come before the list of x ^ 1 is read, as it guarantees one entry
            // there. Since x is whichever side of m meets a, the match works in either
            // orientation.
            if (m == n || !isPath(m) || Neighbours(x ^ 1)[0] != b)
                continue;
            // Depths 12 and 4 condemn the shallower path; with 10 and 4 both stay.
            bWeaker |= DepthOf(m) >= kErrorDepthRatio * DepthOf(n);
        }
        if (bWeaker)
            weaker.push_back(n);
    }
    for (const int n : weaker)
        Remove(n);
    return static_cast<int>(weaker.size());
}

void CSegmentGraph::SplitRepeat(int n, const std::vector<std::pair<int, int>>& pairs)
{
    // A copy, not a reference: AddSegment() may reallocate the segments while the loop still needs
    // these bases.
    const AssemblySegment repeat = Segment(n);
    const auto nCopies = static_cast<int64_t>(pairs.size());
    Remove(n);
    for (const auto& [nAtStart, nAtEnd] : pairs) {
        // The division rounds down: 101 k-mers over two copies give 50 each. The sides in pairs
        // must belong to segments other than n, whose links are already gone.
        const int c = AddSegment({repeat.bases, repeat.nKmerCount / nCopies});
        AddLink(nAtStart, 2 * c);
        AddLink(2 * c + 1, nAtEnd);
    }
}

AssemblyGraph CSegmentGraph::Canonical() const
{
    AssemblyGraph graph;
    graph.nK = m_nK;
    std::vector<int> order;
    std::vector<char> flipped(m_segments.size(), 0);
    std::vector<std::string> bases(m_segments.size());
    for (int n = 0; n < Segments(); ++n) {
        if (m_removed[static_cast<size_t>(n)])
            continue;
        const std::string& forward = Segment(n).bases;
        std::string reverse = ReverseComplementText(forward);
        // A segment equal to its own reverse complement counts as not flipped.
        flipped[static_cast<size_t>(n)] = reverse < forward;
        bases[static_cast<size_t>(n)] = flipped[static_cast<size_t>(n)] ? std::move(reverse) : forward;
        order.push_back(n);
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const std::string& sa = bases[static_cast<size_t>(a)];
        const std::string& sb = bases[static_cast<size_t>(b)];
        return sa.size() != sb.size() ? sa.size() > sb.size() : sa < sb;
    });
    std::vector<int> newSide(m_adjacent.size(), -1);
    for (size_t i = 0; i < order.size(); ++i) {
        const int n = order[i];
        const int f = flipped[static_cast<size_t>(n)];
        // Flipping swaps the sides: for i = 3 the start becomes 6 and the end 7, or 7 and 6 when
        // flipped.
        newSide[static_cast<size_t>(2 * n)] = static_cast<int>(2 * i) + f;
        newSide[static_cast<size_t>(2 * n + 1)] = static_cast<int>(2 * i) + 1 - f;
        graph.segments.push_back({std::move(bases[static_cast<size_t>(n)]), Segment(n).nKmerCount});
    }
    for (size_t a = 0; a < m_adjacent.size(); ++a) {
        if (newSide[a] < 0)
            continue;
        for (const int b : m_adjacent[a]) {
            const int nA = newSide[a];
            const int nB = newSide[static_cast<size_t>(b)];
            // Each link turns up from both of its sides; the view from the lower new side is kept,
            // and a side linked to itself passes as equal.
            if (nA > nB)
                continue;
            // Leaving by an end is reading forward; entering by a start too.
            graph.links.push_back({nA / 2, nA % 2 == 0, nB / 2, nB % 2 == 1});
        }
    }
    std::sort(graph.links.begin(), graph.links.end());
    // Dropping repeats needs the sort before it, as std::unique compares only neighbouring
    // entries.
    graph.links.erase(std::unique(graph.links.begin(), graph.links.end()), graph.links.end());
    return graph;
}
