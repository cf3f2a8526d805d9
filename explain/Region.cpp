#include "Region.h"

#include "Formats.h"
#include "ReadSlot.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

CRunPlacements::CRunPlacements(const CSequencer& sequencer, std::atomic<int>* pPercent, const std::atomic<bool>* pStop)
    : m_nReadSize(sequencer.ReadSize())
{
    m_nReads = sequencer.ReadsRead();
    // A first guess: most runs place most reads once.
    m_placements.reserve(static_cast<size_t>(m_nReads));
    sequencer.ReplayReads(ReplaySearch::Placements, [&](const ReplayedRead& read) {
        if (pStop && pStop->load(std::memory_order_relaxed)) {
            m_bComplete = false;
            return false;
        }
        if (pPercent && m_nReads > 0)
            pPercent->store(static_cast<int>(read.nNumber * 100 / m_nReads), std::memory_order_relaxed);
        const auto nStarts = static_cast<uint8_t>(std::min<size_t>(read.starts.size(), 255));
        for (const int nStart : read.starts) {
            KeptPlacement& p = m_placements.emplace_back();
            p.nStart = nStart;
            p.nStateBefore = read.nStateBefore;
            p.nReadLow = static_cast<uint32_t>(read.nNumber);
            p.nReadHigh = static_cast<uint16_t>(read.nNumber >> 32);
            p.nStrand = static_cast<uint8_t>(read.nStrand);
            p.nStarts = nStarts;
        }
        return true;
    });
    if (!m_bComplete) {
        m_placements.clear();
        m_placements.shrink_to_fit();
        return;
    }
    m_placements.shrink_to_fit();
    // Stable: one start's reads stay in the order the run counted them.
    std::stable_sort(m_placements.begin(), m_placements.end(),
                     [](const KeptPlacement& a, const KeptPlacement& b) { return a.nStart < b.nStart; });
}

std::span<const KeptPlacement> CRunPlacements::Overlapping(int nFrom, int nTo) const
{
    if (nTo <= nFrom)
        return {};
    const int nFirst = nFrom - m_nReadSize + 1;
    const auto begin = std::lower_bound(m_placements.begin(), m_placements.end(), nFirst,
                                        [](const KeptPlacement& p, int n) { return p.nStart < n; });
    const auto end = std::lower_bound(begin, m_placements.end(), nTo,
                                      [](const KeptPlacement& p, int n) { return p.nStart < n; });
    return {std::to_address(begin), static_cast<size_t>(end - begin)};
}

namespace {

// Genome positions of the region where \p letters differ from its genome.
std::vector<int> Differences(const RegionView& view, const std::string& letters)
{
    std::vector<int> out;
    for (size_t i = 0; i < view.genome.size(); ++i)
        if (letters[i] != view.genome[i])
            out.push_back(view.nFrom + static_cast<int>(i));
    return out;
}

}  // namespace

std::vector<int> RegionView::ScaffoldErrors() const
{
    return Differences(*this, scaffold);
}

std::vector<int> RegionView::ConsensusErrors() const
{
    return Differences(*this, consensus);
}

RegionView ViewRegion(const CSequencer& sequencer, const CRunPlacements& placements, int nFrom, int nTo)
{
    RegionView view;
    const int L = sequencer.GenomeLength();
    view.nFrom = std::clamp(nFrom, 0, L);
    view.nTo = std::clamp(nTo, view.nFrom, L);
    view.bSolved = sequencer.IsSolved();
    for (int q = view.nFrom; q < view.nTo; ++q) {
        view.genome += sequencer.Genome()[q];
        view.scaffold += sequencer.ScaffoldBase(q);
        view.consensus += sequencer.ConsensusBase(q);
        view.depth.push_back(sequencer.Depth(q));
    }
    const int R = sequencer.ReadSize();
    std::string drawn(static_cast<size_t>(R), 'A');
    std::vector<int> rowEnds;  // the first free position of each row
    for (const KeptPlacement& p : placements.Overlapping(view.nFrom, view.nTo)) {
        RegionRead& read = view.reads.emplace_back();
        read.nRead = p.Read();
        read.nStart = p.nStart;
        read.nStrand = p.nStrand;
        read.nStarts = p.nStarts;
        ReadOrigin origin;
        sequencer.RedrawRead(p.nStateBefore, drawn.data(), origin);
        read.bases = drawn;
        if (p.nStrand)
            ReverseComplementInto(drawn.data(), R, read.bases.data());
        for (int j = 0; j < R; ++j)
            if (read.bases[static_cast<size_t>(j)] != sequencer.ScaffoldBase(p.nStart + j))
                read.mismatches.push_back(p.nStart + j);
        // The first row free a base before the read starts.
        const auto row = std::find_if(rowEnds.begin(), rowEnds.end(), [&](int nEnd) { return nEnd < p.nStart; });
        read.nRow = static_cast<int>(row - rowEnds.begin());
        if (row == rowEnds.end())
            rowEnds.push_back(p.nStart + R);
        else
            *row = p.nStart + R;
    }
    view.nRows = static_cast<int>(rowEnds.size());
    return view;
}

namespace {

// A position as typed: digits with optional thousands commas, 1 or more.
bool ParsePosition(std::string_view text, int& n)
{
    std::string digits;
    for (const char c : text)
        if (c != ',')
            digits += c;
    const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return !digits.empty() && ec == std::errc() && p == digits.data() + digits.size() && n >= 1;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool ParseRegionText(std::string_view text, int nGenomeLength, int& nFrom, int& nTo, std::string& error)
{
    const std::string_view whole = Trimmed(text);
    const size_t nDash = whole.find('-');
    int nFirst = 0, nLast = 0;
    const bool bRead = nDash == std::string_view::npos
                           ? ParsePosition(whole, nFirst) && ParsePosition(whole, nLast)
                           : ParsePosition(Trimmed(whole.substr(0, nDash)), nFirst) &&
                                 ParsePosition(Trimmed(whole.substr(nDash + 1)), nLast);
    if (!bRead) {
        error = "a region is FROM-TO, positions from 1, such as 1000-3000; not '" + std::string(text) + "'";
        return false;
    }
    // Written the other way round, it is the same stretch.
    if (nFirst > nLast)
        std::swap(nFirst, nLast);
    if (nLast > nGenomeLength) {
        error = "the region " + std::to_string(nFirst) + "-" + std::to_string(nLast) +
                " is not within the genome's positions 1-" + std::to_string(nGenomeLength);
        return false;
    }
    nFrom = nFirst - 1;
    nTo = nLast;
    return true;
}

std::string RegionJson(const RegionView& view)
{
    CJsonObject json;
    json.AddInteger("from", view.nFrom);
    json.AddInteger("to", view.nTo);
    json.AddString("genome", view.genome);
    json.AddString("scaffold", view.scaffold);
    json.AddString("consensus", view.consensus);
    json.AddBool("solved", view.bSolved);
    json.AddIntegers("depth", view.depth);
    json.AddIntegers("scaffold_errors", view.ScaffoldErrors());
    json.AddIntegers("consensus_errors", view.ConsensusErrors());
    json.AddInteger("rows", view.nRows);
    std::string reads(1, '[');
    for (const RegionRead& read : view.reads) {
        if (reads.size() > 1)
            reads += ',';
        CJsonObject one;
        one.AddInteger("read", read.nRead);
        one.AddInteger("start", read.nStart);
        one.AddString("strand", read.nStrand ? "r" : "f");
        one.AddInteger("starts", read.nStarts);
        one.AddInteger("row", read.nRow);
        one.AddIntegers("mismatches", read.mismatches);
        reads += one.Text();
    }
    reads += ']';
    json.AddRaw("reads", reads);
    return json.Text();
}

std::string BaseWhy::Rule() const
{
    static constexpr char kLetters[] = "ACGT";
    const char cRuled = CountedBase(counts);
    if (!cRuled)
        return "No read covers it, so the scaffold's " + std::string(1, cScaffold) + " is kept.";
    std::string text = "A " + std::to_string(counts[0]) + ", C " + std::to_string(counts[1]) + ", G " +
                       std::to_string(counts[2]) + ", T " + std::to_string(counts[3]) +
                       ". C, G and T are each weighed against A alone, in that order; ";
    for (int i = 1; i < 4; ++i) {
        if (kLetters[i] == cRuled)
            return text + kLetters[i] + " (" + std::to_string(counts[static_cast<size_t>(i)]) +
                   ") is the first above A (" + std::to_string(counts[0]) + "), so " + kLetters[i] + ".";
    }
    return text + "none is above A, so A.";
}

std::string BaseWhy::Cause() const
{
    if (!Wrong())
        return {};
    if (Depth() == 0)
        return "No coverage: no read was placed here, and the scaffold has " + std::string(1, cScaffold) +
               " where the genome has " + std::string(1, cGenome) + ".";
    const size_t nTrue = static_cast<size_t>(std::string_view("ACGT").find(cGenome));
    const int nTrueCount = counts[nTrue];
    bool bMost = true;
    for (size_t i = 0; i < counts.size(); ++i)
        bMost = bMost && (i == nTrue || counts[i] < nTrueCount);
    if (bMost)
        return "The rule, not the reads: most reads here have the genome's " + std::string(1, cGenome) + " (" +
               std::to_string(nTrueCount) + "), but the rule weighs each letter against A alone and " +
               std::string(1, cConsensus) + " came first.";
    return "The counts: " + std::to_string(counts[nTrue]) + " of the " + std::to_string(Depth()) +
           " reads here have the genome's " + std::string(1, cGenome) +
           ", too few for the rule (reads with errors, or reads placed where they do not belong).";
}

BaseWhy ExplainBase(const CSequencer& sequencer, int q)
{
    BaseWhy why;
    why.q = q;
    why.cGenome = sequencer.Genome()[q];
    why.cScaffold = sequencer.ScaffoldBase(q);
    why.cConsensus = sequencer.ConsensusBase(q);
    why.counts = sequencer.BaseCountsAt(q);
    return why;
}

std::string BaseWhyJson(const BaseWhy& why)
{
    CJsonObject json;
    json.AddInteger("position", why.q);
    json.AddString("genome", std::string(1, why.cGenome));
    json.AddString("scaffold", std::string(1, why.cScaffold));
    json.AddString("consensus", std::string(1, why.cConsensus));
    json.AddIntegers("counts", why.counts);
    json.AddString("rule", why.Rule());
    json.AddString("cause", why.Cause());
    return json.Text();
}
