// The teaching views for the page: the reads under a region, why a base is
// what it is and a read's story, from the explain library as the window and
// the runner have them. The run's placements are collected once per ended
// run (one replay) and kept while it stays the loaded one.
#include "GenomeMap.h"
#include "Places.h"
#include "ReadStory.h"
#include "Region.h"
#include "Sequencer.h"
#include "WebRun.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The reads' letters go to the page with a region up to this long (the
// picture writes them when zoomed in); a longer one sends their places only.
constexpr int kRegionWithLetters = 50000;

struct Collected
{
    uint64_t nLoad = 0;  // LoadNumber() of the run collected from
    int64_t nReads = -1;
    std::unique_ptr<CRunPlacements> pPlacements;
    std::unique_ptr<CGenomePlaces> pPlaces;
};

Collected g_collected;

// The ended run, its placements collected; null with \p error when there is none.
const CSequencer* Readable(std::string& error)
{
    const CSequencer* s = EndedRunSequencer();
    if (!s) {
        error = "Load a genome and run it first: look inside once the run has ended.";
        return nullptr;
    }
    if (!g_collected.pPlacements || g_collected.nLoad != LoadNumber() || g_collected.nReads != s->ReadsRead()) {
        g_collected.pPlacements = std::make_unique<CRunPlacements>(*s);
        g_collected.pPlaces = std::make_unique<CGenomePlaces>(*s);
        g_collected.nLoad = LoadNumber();
        g_collected.nReads = s->ReadsRead();
    }
    return s;
}

emscripten::val Failure(const std::string& error)
{
    emscripten::val out = emscripten::val::object();
    out.set("error", error);
    return out;
}

emscripten::val Integers(const std::vector<int>& values)
{
    emscripten::val out = emscripten::val::array();
    for (const int n : values)
        out.call<void>("push", n);
    return out;
}

// The region at \p place: `json` (the runner's --region object, for the
// table), `range` (the box's text) and `record`, and what the picture paints
// by the run's positions: `from`, `to`, `places` (each base's place, from
// 1), the letters, `depth`, `rows`, `readSize` and `reads` ({read, start,
// row, strand, starts, mismatches} and, in a region of kRegionWithLetters
// bases or fewer, `bases` as placed).
emscripten::val RegionObject(const CSequencer& s, const RegionPlace& place)
{
    const CGenomePlaces& places = *g_collected.pPlaces;
    const RegionView view = ViewRegion(s, *g_collected.pPlacements, places, place);
    emscripten::val out = emscripten::val::object();
    out.set("json", RegionJson(view, places));
    out.set("range", RegionText(places, place));
    out.set("record", places.Several() ? places.Records()[place.nRecord].name : std::string());
    out.set("from", view.nFrom);
    out.set("to", view.nTo);
    std::vector<int> shown;
    for (int q = view.nFrom; q < view.nTo; ++q)
        shown.push_back(static_cast<int>(places.PositionIn(place.nRecord, q)) + 1);
    out.set("places", Integers(shown));
    out.set("genome", view.genome);
    out.set("scaffold", view.scaffold);
    out.set("consensus", view.consensus);
    out.set("depth", Integers(view.depth));
    out.set("rows", view.nRows);
    out.set("readSize", s.ReadSize());
    emscripten::val reads = emscripten::val::array();
    for (const RegionRead& read : view.reads) {
        emscripten::val r = emscripten::val::object();
        r.set("read", static_cast<double>(read.nRead));
        r.set("start", read.nStart);
        r.set("row", read.nRow);
        r.set("strand", read.nStrand);
        r.set("starts", read.nStarts);
        r.set("mismatches", Integers(read.mismatches));
        if (view.nTo - view.nFrom <= kRegionWithLetters)
            r.set("bases", read.bases);
        reads.call<void>("push", r);
    }
    out.set("reads", reads);
    return out;
}

// The region a typed range names, as the window's box takes it.
emscripten::val LookInside(const std::string& text)
{
    std::string error;
    const CSequencer* s = Readable(error);
    RegionPlace place;
    if (!s || !ParseRegionText(text, *g_collected.pPlaces, place, error))
        return Failure(error);
    return RegionObject(*s, place);
}

// The region a click or a drag on the map stands for, from \p nX1 to \p nX2
// of its \p nWidth x \p nHeight design pixels, as the window's map gives it;
// the genome's first bases when both are -1.
emscripten::val LookInsideMap(int nX1, int nX2, int nWidth, int nHeight)
{
    std::string error;
    const CSequencer* s = Readable(error);
    if (!s)
        return Failure(error);
    const auto [nFrom, nTo] = nX1 < 0 ? std::pair<int, int>{0, 1}
                                      : GenomeMapSpan(nX1, nX2, nWidth, nHeight, s->GenomeLength());
    return RegionObject(*s, PlaceAround(*g_collected.pPlaces, nFrom, nTo));
}

// Why the consensus has its letter at the run's position \p q.
emscripten::val ExplainBaseAt(int q)
{
    std::string error;
    const CSequencer* s = Readable(error);
    if (!s)
        return Failure(error);
    if (q < 0 || q >= s->GenomeLength())
        return Failure("no base at that position");
    emscripten::val out = emscripten::val::object();
    out.set("text", BaseWhyText(ExplainBase(*s, q), *g_collected.pPlaces));
    return out;
}

// Read \p dRead's story: `title`, `text` (as the window shows it) and `json`
// (the runner's --explain object).
emscripten::val Story(double dRead)
{
    std::string error;
    const CSequencer* s = Readable(error);
    ReadStory story;
    if (!s || !TellReadStory(*s, static_cast<int64_t>(dRead), story, error))
        return Failure(error);
    emscripten::val out = emscripten::val::object();
    out.set("title", "The Story of Read " + std::to_string(story.nRead + 1));
    out.set("text", ReadStoryText(story));
    out.set("json", ReadStoryJson(story));
    return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(explain)
{
    emscripten::function("lookInside", &LookInside);
    emscripten::function("lookInsideMap", &LookInsideMap);
    emscripten::function("explainBase", &ExplainBaseAt);
    emscripten::function("readStory", &Story);
}
