/*
 * Shows a stretch of the genome with the reads placed over it, and explains how one consensus base
 * came out. CRunPlacements replays the run once and keeps a compact list of placements sorted by
 * start; ViewRegion picks the overlapping ones from it and redraws their letters from a saved
 * state instead of storing them. A typed range or a stretch of the run becomes a RegionPlace,
 * which holds the stretch twice: as letters of a record and as positions of the run. The two can
 * differ in length, since a record may have letters the run dropped. ExplainBase gathers the
 * counts at one position, and BaseWhy turns them into sentences.
 */
#include "Region.h"

#include "Formats.h"
#include "ReadSlot.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

// Makes one entry for each start, so a read placed at three starts gives three entries and a read
// without a start gives none. Both pointers may be null, for a caller that needs neither progress
// nor a way to stop.
CRunPlacements::CRunPlacements(const CSequencer& sequencer, std::atomic<int>* pPercent, const std::atomic<bool>* pStop)
    : m_nReadSize(sequencer.ReadSize())
{
    m_nReads = sequencer.ReadsRead();
    // A first guess: most runs place most reads once.
    m_placements.reserve(static_cast<size_t>(m_nReads));
    sequencer.ReplayReads(ReplaySearch::Placements, [&](const ReplayedRead& read) {
        // Looked at before each read's entries are added. Relaxed order is enough, because no
        // other data here is read on the strength of the flag.
        if (pStop && pStop->load(std::memory_order_relaxed)) {
            m_bComplete = false;
            return false;
        }
        // The test of m_nReads guards the division. Read number 250 of 1000 stores 25.
        if (pPercent && m_nReads > 0)
            pPercent->store(static_cast<int>(read.nNumber * 100 / m_nReads), std::memory_order_relaxed);
        // Capped to fit one byte, so 255 stands for 255 starts or more; without the cap 256 would
        // wrap to 0.
        const auto nStarts = static_cast<uint8_t>(std::min<size_t>(read.starts.size(), 255));
        for (const int nStart : read.starts) {
            KeptPlacement& p = m_placements.emplace_back();
            p.nStart = nStart;
            p.nStateBefore = read.nStateBefore;
            // The read number is split into 32 low and 16 high bits, which holds numbers below 2
            // to the 48th. Read 5,000,000,000 is kept as high 1 and low 705,032,704.
            p.nReadLow = static_cast<uint32_t>(read.nNumber);
            p.nReadHigh = static_cast<uint16_t>(read.nNumber >> 32);
            p.nStrand = static_cast<uint8_t>(read.nStrand);
            p.nStarts = nStarts;
        }
        return true;
    });
    // A stopped replay keeps nothing rather than a part, since a partial list would look like a
    // run whose later reads were not placed.
    if (!m_bComplete) {
        m_placements.clear();
        m_placements.shrink_to_fit();
        return;
    }
    // The reserve is too large when many reads had no start. The surplus can go back before the
    // sort, which may take a buffer of its own.
    m_placements.shrink_to_fit();
    // Stable: one start's reads stay in the order the run counted them.
    std::stable_sort(m_placements.begin(), m_placements.end(),
                     [](const KeptPlacement& a, const KeptPlacement& b) { return a.nStart < b.nStart; });
}

// Two binary searches, which depend on the list being sorted by start. The span points into
// m_placements, so it must not outlive this object. An empty or reversed range gives an empty
// span.
std::span<const KeptPlacement> CRunPlacements::Overlapping(int nFrom, int nTo) const
{
    if (nTo <= nFrom)
        return {};
    // The earliest start whose read still reaches nFrom. With reads of 100 bases and the region
    // [1000, 1200), starts 901 to 1199 qualify: the read at 901 has base 1000 as its last.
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
    // letters must be at least as long as view.genome, whose length drives the loop. Index 5 in a
    // region from 1000 is reported as 1005.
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

namespace {

// The region [nFrom, nTo) (clamped to the genome) with the reads \p overlapping.
RegionView FillRegion(const CSequencer& sequencer, std::span<const KeptPlacement> overlapping, int nFrom, int nTo)
{
    RegionView view;
    const int L = sequencer.GenomeLength();
    view.nFrom = std::clamp(nFrom, 0, L);
    // Clamped against the nFrom already clamped, so a reversed or outlying range becomes empty and
    // not negative: on a genome of 5000, [6000, 7000) turns into [5000, 5000).
    view.nTo = std::clamp(nTo, view.nFrom, L);
    // For a caller without places: record 0, with the run's positions standing as its letters. The
    // ViewRegion that is given a place puts that one here instead.
    view.place = {0, view.nFrom, view.nTo, view.nFrom, view.nTo};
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
    for (const KeptPlacement& p : overlapping) {
        RegionRead& read = view.reads.emplace_back();
        read.nRead = p.Read();
        read.nStart = p.nStart;
        read.nStrand = p.nStrand;
        read.nStarts = p.nStarts;
        ReadOrigin origin;
        // The placement kept only the state before the draw, so the letters are drawn again from
        // it, into one buffer used for each read in turn.
        sequencer.RedrawRead(p.nStateBefore, drawn.data(), origin);
        read.bases = drawn;
        // A read placed on strand 1 is turned to the scaffold's direction; otherwise base j could
        // not be set against scaffold position nStart + j.
        if (p.nStrand)
            ReverseComplementInto(drawn.data(), R, read.bases.data());
        // The whole read is compared, also where it reaches past the region, so mismatches can lie
        // outside [view.nFrom, view.nTo).
        for (int j = 0; j < R; ++j)
            if (read.bases[static_cast<size_t>(j)] != sequencer.ScaffoldBase(p.nStart + j))
                read.mismatches.push_back(p.nStart + j);
        // The first row free a base before the read starts.
        const auto row = std::find_if(rowEnds.begin(), rowEnds.end(), [&](int nEnd) { return nEnd < p.nStart; });
        // Reads come sorted by start, so the end of its last read is all a row needs. With reads
        // of 100, the read at 0 leaves 100 in its row: a read at 100 would touch it and needs
        // another row, one at 101 fits. When no row is free, this index is that of the row
        // appended below.
        read.nRow = static_cast<int>(row - rowEnds.begin());
        if (row == rowEnds.end())
            rowEnds.push_back(p.nStart + R);
        else
            *row = p.nStart + R;
    }
    view.nRows = static_cast<int>(rowEnds.size());
    return view;
}

}  // namespace

RegionView ViewRegion(const CSequencer& sequencer, const CRunPlacements& placements, int nFrom, int nTo)
{
    return FillRegion(sequencer, placements.Overlapping(nFrom, nTo), nFrom, nTo);
}

RegionView ViewRegion(const CSequencer& sequencer, const CRunPlacements& placements, const CGenomePlaces& places,
                      const RegionPlace& place)
{
    std::span<const KeptPlacement> overlapping = placements.Overlapping(place.nRunFrom, place.nRunTo);
    if (place.nRunFrom == place.nRunTo && place.nRunFrom > 0) {
        // Letters the run dropped alone: the reads with a base on either side
        // span them in the placements file (a deletion), unless they lie
        // between two records.
        overlapping = placements.Overlapping(place.nRunFrom - 1, place.nRunFrom);
        // The lookup found the reads with base nRunFrom - 1; those without base nRunFrom are taken
        // off. With reads of 100 and nRunFrom 500 it gave starts 400 to 499, and 400 goes because
        // that read ends on base 499. As the list is sorted, testing the front is enough.
        const int nFirst = place.nRunFrom - sequencer.ReadSize() + 1;
        while (!overlapping.empty() && overlapping.front().nStart < nFirst)
            overlapping = overlapping.subspan(1);
        const GenomeRecord& record = places.Records()[place.nRecord];
        if (place.nRunFrom == record.nStart || place.nRunFrom == record.nStart + record.nLength)
            overlapping = {};
    }
    RegionView view = FillRegion(sequencer, overlapping, place.nRunFrom, place.nRunTo);
    view.place = place;
    return view;
}

// Widens a short range about its middle to kFirstRegionBases. Near nLow the end is counted from
// the clamped start; near nHigh the start is counted back from the clamped end, so the window
// shifts inward and keeps its width. If the bounds are closer together than that, the result is
// all of [nLow, nHigh). A range already wide enough comes back unchanged, without a look at the
// bounds.
std::pair<int, int> WidenRun(int nFrom, int nTo, int nLow, int nHigh)
{
    if (nTo - nFrom >= kFirstRegionBases)
        return {nFrom, nTo};
    const int nMiddle = (nFrom + nTo) / 2;
    nFrom = std::max(nLow, nMiddle - kFirstRegionBases / 2);
    nTo = std::min(nHigh, nFrom + kFirstRegionBases);
    return {std::max(nLow, nTo - kFirstRegionBases), nTo};
}

RegionPlace PlaceAround(const CGenomePlaces& places, int nFrom, int nTo)
{
    // Takes the record of the middle base: for [100, 201) that is base 150. The max keeps an empty
    // range at nFrom instead of one base before it.
    const GenomeRecord& record = places.Records()[places.RecordOf((nFrom + std::max(nFrom, nTo - 1)) / 2)];
    const auto nLow = static_cast<int>(record.nStart), nHigh = static_cast<int>(record.nStart + record.nLength);
    // The start is held to nHigh - 1 because PlaceOfRun picks the record by the start, and nHigh
    // is already past this record's last base.
    const auto [nFirst, nEnd] = WidenRun(std::clamp(nFrom, nLow, nHigh - 1), std::clamp(nTo, nLow, nHigh), nLow, nHigh);
    return PlaceOfRun(places, nFirst, nEnd);
}

RegionPlace PlaceOfRun(const CGenomePlaces& places, int nFrom, int nTo)
{
    RegionPlace place;
    place.nRecord = places.RecordOf(nFrom);
    const GenomeRecord& record = places.Records()[place.nRecord];
    place.nRunFrom = nFrom;
    // Cut at the end of the record that holds nFrom, so a place stays within one record.
    place.nRunTo = static_cast<int>(std::clamp<int64_t>(nTo, nFrom, record.nStart + record.nLength));
    place.nFrom = places.PositionIn(place.nRecord, nFrom);
    // One past the last base, and not the position of nRunTo: letters dropped after the last base
    // would otherwise be counted in.
    place.nTo = place.nRunTo > nFrom ? places.PositionIn(place.nRecord, place.nRunTo - 1) + 1 : place.nFrom;
    return place;
}

namespace {

// A position as typed: digits with optional thousands commas, 1 or more.
bool ParsePosition(std::string_view text, int& n)
{
    // Commas go wherever they stand, so 1,500 and 15,00 both read as 1500. The number must use up
    // all the text, so 12x fails, and one too large for an int comes back from from_chars as an
    // error.
    std::string digits;
    for (const char c : text)
        if (c != ',')
            digits += c;
    const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return !digits.empty() && ec == std::errc() && p == digits.data() + digits.size() && n >= 1;
}

// Takes off spaces only; a tab stays and then fails as part of a number.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

}  // namespace

namespace {

// Ends in an open quote: the callers append the typed text and the closing quote.
constexpr const char* kRegionForm = "a region is FROM-TO, positions from 1, such as 1000-3000 (RECORD:FROM-TO on a "
                                    "genome of several records); not '";

// A typed range split into its record (empty when not named) and its first
// and last positions (1-based, inclusive); false when its form is not one.
bool SplitRegionText(std::string_view text, std::string& record, int64_t& nFirst, int64_t& nLast)
{
    std::string_view whole = Trimmed(text);
    // The last colon splits, so a record's name may hold colons itself: a:b:5-9 is the range 5-9
    // of record a:b.
    const size_t nColon = whole.rfind(':');
    record.clear();
    if (nColon != std::string_view::npos) {
        record = std::string(Trimmed(whole.substr(0, nColon)));
        whole = Trimmed(whole.substr(nColon + 1));
        if (record.empty())
            return false;
    }
    const size_t nDash = whole.find('-');
    int nFirstTyped = 0, nLastTyped = 0;
    // Without a dash the one number is both first and last, so 1500 is a region of one letter. A
    // text such as -5 fails, having nothing before the dash.
    const bool bRead = nDash == std::string_view::npos
                           ? ParsePosition(whole, nFirstTyped) && ParsePosition(whole, nLastTyped)
                           : ParsePosition(Trimmed(whole.substr(0, nDash)), nFirstTyped) &&
                                 ParsePosition(Trimmed(whole.substr(nDash + 1)), nLastTyped);
    nFirst = nFirstTyped;
    nLast = nLastTyped;
    return bRead;
}

}  // namespace

// Judges the form alone and needs no genome. A reversed range, an unknown record or an end past
// the record passes here and is left to ParseRegionText.
bool CheckRegionForm(std::string_view text, std::string& error)
{
    std::string record;
    int64_t nFirst = 0, nLast = 0;
    if (SplitRegionText(text, record, nFirst, nLast))
        return true;
    error = kRegionForm + std::string(text) + "'";
    return false;
}

// Writes to place only after all checks have passed; on false it is untouched and error says why.
// A record may be left out only on a genome of one.
bool ParseRegionText(std::string_view text, const CGenomePlaces& places, RegionPlace& place, std::string& error)
{
    std::string record;
    int64_t nFirst = 0, nLast = 0;
    if (!SplitRegionText(text, record, nFirst, nLast)) {
        error = kRegionForm + std::string(text) + "'";
        return false;
    }
    size_t nRecord = 0;
    if (!record.empty()) {
        nRecord = places.Find(record);
        if (nRecord == places.Records().size()) {
            error = "the genome has no record '" + record + "': its records are " + places.Names();
            return false;
        }
    } else if (places.Several()) {
        error = "the genome has " + std::to_string(places.Records().size()) + " records (" + places.Names() +
                "): name one, as " + places.Records().front().name + ":" + std::string(Trimmed(text));
        return false;
    }
    // Written the other way round, it is the same stretch.
    if (nFirst > nLast)
        std::swap(nFirst, nLast);
    // The limit is InputLength() and not nLength, because typed positions count the record's
    // letters, those the run dropped included.
    const int64_t nLength = places.Records()[nRecord].InputLength();
    if (nLast > nLength) {
        const std::string prefix = places.Prefix(nRecord);
        error = "the region " + prefix + std::to_string(nFirst) + "-" + std::to_string(nLast) + " is not within " +
                (places.Several() ? record + "'s" : std::string("the genome's")) + " positions 1-" +
                std::to_string(nLength);
        return false;
    }
    place.nRecord = nRecord;
    // From 1-based inclusive to 0-based half-open: 1000-3000 becomes [999, 3000), so only the
    // first position is lowered.
    place.nFrom = nFirst - 1;
    place.nTo = nLast;
    // The run range can be empty though the typed one is not, when the run dropped all of its
    // letters; ViewRegion has a case for that.
    const auto [nRunFrom, nRunTo] = places.RunRange(nRecord, place.nFrom, place.nTo);
    place.nRunFrom = static_cast<int>(nRunFrom);
    place.nRunTo = static_cast<int>(nRunTo);
    return true;
}

std::string RegionText(const CGenomePlaces& places, const RegionPlace& place)
{
    // The reverse of the step in ParseRegionText: [999, 3000) is written 1000-3000.
    return places.Prefix(place.nRecord) + std::to_string(place.nFrom + 1) + "-" + std::to_string(place.nTo);
}

std::string RegionJson(const RegionView& view, const CGenomePlaces& places)
{
    const size_t r = view.place.nRecord;
    // Counts each position in the region's own record, even where a read reaches over its edge.
    // PositionIn goes on counting past the ends, so a result can be negative.
    const auto positions = [&](const std::vector<int>& run) {
        std::vector<int> out;
        out.reserve(run.size());
        for (const int q : run)
            out.push_back(static_cast<int>(places.PositionIn(r, q)));
        return out;
    };
    CJsonObject json;
    if (places.Several())
        json.AddString("record", places.Records()[r].name);
    // These two count the record's letters, while the strings and depth below have one entry for
    // each base the run kept and may be shorter than to - from.
    json.AddInteger("from", view.place.nFrom);
    json.AddInteger("to", view.place.nTo);
    json.AddString("genome", view.genome);
    json.AddString("scaffold", view.scaffold);
    json.AddString("consensus", view.consensus);
    json.AddBool("solved", view.bSolved);
    json.AddIntegers("depth", view.depth);
    json.AddIntegers("scaffold_errors", positions(view.ScaffoldErrors()));
    json.AddIntegers("consensus_errors", positions(view.ConsensusErrors()));
    json.AddInteger("rows", view.nRows);
    std::string reads(1, '[');
    for (const RegionRead& read : view.reads) {
        if (reads.size() > 1)
            reads += ',';
        CJsonObject one;
        one.AddInteger("read", read.nRead);
        one.AddInteger("start", places.PositionIn(r, read.nStart));
        one.AddString("strand", read.nStrand ? "r" : "f");
        one.AddInteger("starts", read.nStarts);
        one.AddInteger("row", read.nRow);
        one.AddIntegers("mismatches", positions(read.mismatches));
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
    // Finds where the ruled letter stands in the order C, G, T. If CountedBase gives C for A 3, C
    // 4, G 9, the text names C (4) as the first above A (3), although G has more. An A falls
    // through to the last line.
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
    // Used as an index into counts, so the genome's letter has to be A, C, G or T.
    const size_t nTrue = static_cast<size_t>(std::string_view("ACGT").find(cGenome));
    const int nTrueCount = counts[nTrue];
    // Holds only if the genome's letter beats each other letter outright; a tie makes it false.
    // With genome G, consensus C and counts A 2, C 3, G 5 the rule is the cause. With genome C,
    // consensus A and counts A 4, C 4 it is the counts.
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

// q is a position of the run from 0 and has to lie on the genome, as it indexes it directly.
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

std::string BaseWhyText(const BaseWhy& why, const CGenomePlaces& places)
{
    // The place is counted from 1 in the record of the base, with the record's name before it on a
    // genome of several.
    const size_t r = places.RecordOf(why.q);
    std::string text = "Position " + places.Prefix(r) + std::to_string(places.PositionIn(r, why.q) + 1) +
                       ": genome " + why.cGenome + ", scaffold " + why.cScaffold + ", consensus " + why.cConsensus +
                       ". " + why.Rule();
    if (why.Wrong())
        text += " Wrong here. " + why.Cause();
    return text;
}

std::string BaseWhyJson(const BaseWhy& why)
{
    CJsonObject json;
    // The run's own position from 0, unlike the place from 1 in BaseWhyText.
    json.AddInteger("position", why.q);
    json.AddString("genome", std::string(1, why.cGenome));
    json.AddString("scaffold", std::string(1, why.cScaffold));
    json.AddString("consensus", std::string(1, why.cConsensus));
    json.AddIntegers("counts", why.counts);
    json.AddString("rule", why.Rule());
    // Empty when the consensus is not wrong here, since Cause returns no text then.
    json.AddString("cause", why.Cause());
    return json.Text();
}
