// The pictures of the page, as the window draws them: the module lays out
// the coverage chart, the runs comparison chart, the genome map and the
// framed panels as lists of shapes, and writes the panels' texts, figures and
// times; painters.js only draws what it is handed. Texts are measured by the
// page's own canvas, through a function it passes in.
#include "ChartPicture.h"
#include "ComparisonPicture.h"
#include "DialogTexts.h"
#include "ExpectedDepths.h"
#include "GenomeMap.h"
#include "FigureText.h"
#include "PanelPicture.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using emscripten::val;

// measure(text, pixels, bold) gives { cx, cy }, the page's width and cell
// height of the text in that font.
TextMeasure MeasureOf(const val& measure)
{
    return [measure](const std::string& text, const PictureFont& font) {
        const val extent = measure(text, PointsToPixels(font.nPoints), font.bBold);
        return PictureExtent{extent["cx"].as<int>(), extent["cy"].as<int>()};
    };
}

// A picture goes to the page in one piece: its shapes as numbers in an
// Int32Array, each its kind and then its fields, and its texts as strings
// beside them, in order (painters.js reads them so). Colours are COLORREFs.
//   0 rect: x1 y1 x2 y2 pen brush
//   1 line: colour width n, then n points as x y
//   2 text: x y pixels bold escapement colour background (its string the next)
//   3 columns: left top bottom n, then n colours
enum ShapeKind : int32_t
{
    kRect = 0,
    kLine = 1,
    kText = 2,
    kColumns = 3,
};

struct CShapeEncoder
{
    std::vector<int32_t>& codes;
    std::vector<std::string>& texts;

    static int32_t Code(COLORREF c) { return static_cast<int32_t>(c); }

    void operator()(const PictureRect& r) const
    {
        codes.insert(codes.end(), {kRect, r.x1, r.y1, r.x2, r.y2, Code(r.pen), Code(r.brush)});
    }

    void operator()(const PictureLine& line) const
    {
        codes.insert(codes.end(), {kLine, Code(line.color), line.nWidth, static_cast<int32_t>(line.points.size())});
        for (const PicturePoint& p : line.points)
            codes.insert(codes.end(), {p.x, p.y});
    }

    void operator()(const PictureText& t) const
    {
        codes.insert(codes.end(), {kText, t.x, t.y, PointsToPixels(t.font.nPoints), t.font.bBold ? 1 : 0,
                                   t.font.nEscapement, Code(t.color), Code(t.background)});
        texts.push_back(t.text);
    }

    void operator()(const PictureColumns& columns) const
    {
        codes.insert(codes.end(), {kColumns, columns.nLeft, columns.nTop, columns.nBottom,
                                   static_cast<int32_t>(columns.colors.size())});
        for (const COLORREF c : columns.colors)
            codes.push_back(Code(c));
    }
};

// { codes, texts }
val ShapesOf(const Picture& picture)
{
    std::vector<int32_t> codes;
    std::vector<std::string> texts;
    for (const PictureShape& shape : picture)
        std::visit(CShapeEncoder{codes, texts}, shape);
    val out = val::object();
    out.set("codes", val::global("Int32Array").new_(emscripten::typed_memory_view(codes.size(), codes.data())));
    val strings = val::array();
    for (const std::string& text : texts)
        strings.call<void>("push", text);
    out.set("texts", strings);
    return out;
}

std::vector<int> IntsOf(const val& array)
{
    return emscripten::convertJSArrayToNumberVector<int>(array);
}

// chart: null before a run, else { target, histogram, expected } with
// expected null or { genomeLength, meanDepth }.
val ChartPicture(int w, int h, const val& chart, const val& measure)
{
    if (chart.isNull() || chart.isUndefined())
        return ShapesOf(EmptyCoverageChartPicture(w, h, MeasureOf(measure)));
    const std::vector<int> bins = IntsOf(chart["histogram"]);
    const HistogramCopier copy = [&bins](int* pOut, int nMax) {
        const int n = std::min(nMax, static_cast<int>(bins.size()));
        std::copy_n(bins.begin(), n, pOut);
        std::fill(pOut + n, pOut + nMax, 0);
        return static_cast<int>(bins.size());
    };
    const val expected = chart["expected"];
    ExpectedDepths depths;
    const bool bExpected = !expected.isNull() && !expected.isUndefined();
    if (bExpected) {
        depths.nGenomeLength = expected["genomeLength"].as<int>();
        depths.dMeanDepth = expected["meanDepth"].as<double>();
    }
    return ShapesOf(CoverageChartPicture(w, h, chart["target"].as<double>(), copy, bExpected ? &depths : nullptr,
                                         MeasureOf(measure)));
}

// comparison: what compareRuns gives, { points, xMax, yMax, runs } with each
// run { color, legend, values, genomeLength, meanDepth }; with \p bExpected
// each run's expected depths over the lines.
val ComparisonPicture(int w, int h, const val& comparison, bool bExpected, const val& measure)
{
    std::vector<ComparisonSeries> series;
    const val runs = comparison["runs"];
    const int nRuns = runs["length"].as<int>();
    for (int i = 0; i < nRuns; ++i) {
        const val run = runs[i];
        ComparisonSeries s;
        s.color = run["color"].as<COLORREF>();
        s.legend = run["legend"].as<std::string>();
        s.values = emscripten::convertJSArrayToNumberVector<double>(run["values"]);
        if (bExpected)
            s.expected =
                ExpectedDepths{static_cast<int>(run["genomeLength"].as<double>()), run["meanDepth"].as<double>()};
        series.push_back(std::move(s));
    }
    Picture picture;
    AppendComparisonChart(picture, w, h, comparison["points"].as<double>(), comparison["xMax"].as<double>(),
                          comparison["yMax"].as<double>(), series, MeasureOf(measure));
    return ShapesOf(picture);
}

// map: null without a genome, else { depths (sampled for the map's
// columns), target }.
val MapPicture(int w, int h, const val& map)
{
    if (map.isNull() || map.isUndefined())
        return ShapesOf(SampledGenomeMapPicture(w, h, kGenomeMapBackground, nullptr, 0));
    const std::vector<int> depths = IntsOf(map["depths"]);
    return ShapesOf(SampledGenomeMapPicture(w, h, kGenomeMapBackground, &depths, map["target"].as<double>()));
}

val MapBounds(int w, int h)
{
    const GenomeMapBounds b = ComputeGenomeMapBounds(w, h);
    val out = val::object();
    out.set("left", b.m_nLeft);
    out.set("right", b.m_nRight);
    out.set("top", b.m_nTop);
    out.set("bottom", b.m_nBottom);
    return out;
}

val PanelPicture(int w, int h, const std::string& text, int nPoints, bool bBold, double fill, double textColor,
                 double frame, const val& measure)
{
    return ShapesOf(PanelTextPicture(w, h, text, nPoints, bBold, static_cast<COLORREF>(fill),
                                     static_cast<COLORREF>(textColor), static_cast<COLORREF>(frame),
                                     MeasureOf(measure)));
}

val ColoursOf(const PanelColours& c)
{
    val out = val::object();
    out.set("fill", c.fill);
    out.set("frame", c.frame);
    out.set("text", c.text);
    return out;
}

// The panels' colours as COLORREFs (0x00BBGGRR), for panelPicture.
val PanelColourTable()
{
    val out = val::object();
    out.set("value", ColoursOf({kValuePanelBackground, kValuePanelFrame, kValuePanelText}));
    out.set("label", ColoursOf(kLabelPanelColours));
    val states = val::array();
    for (const PanelColours& c : kRunStateColours)
        states.call<void>("push", ColoursOf(c));
    out.set("states", states);
    return out;
}

// figures: { coverage, cacheHits, matches, readsRead, readsMapped } as
// numbers; the statistics grid's five texts under the same names.
val StatisticsTexts(const val& figures)
{
    StatisticsFigures f;
    f.coverage = figures["coverage"].as<double>();
    f.cacheHits = static_cast<int64_t>(figures["cacheHits"].as<double>());
    f.matches = static_cast<int64_t>(figures["matches"].as<double>());
    f.readsRead = static_cast<int64_t>(figures["readsRead"].as<double>());
    f.readsMapped = static_cast<int64_t>(figures["readsMapped"].as<double>());
    const StatisticsLines lines = MakeStatisticsLines(f);
    val out = val::object();
    out.set("coverage", lines.coverage);
    out.set("cacheHits", lines.cacheHits);
    out.set("matches", lines.matches);
    out.set("readsRead", lines.readsRead);
    out.set("readsMapped", lines.readsMapped);
    return out;
}

// A file name of \p dLength characters (as JavaScript counts them).
int FileNamePointsOf(double dLength)
{
    return FileNamePoints(static_cast<std::size_t>(std::max(0.0, dLength)));
}

// The status line of a run with its reads read and placed so far (whole
// numbers that JavaScript holds as doubles).
std::string RunStatusLineOf(int state, bool bSolved, double accuracy, double dReadsRead, double dReadsMapped)
{
    return RunStatusLine(state, bSolved, accuracy, static_cast<int64_t>(dReadsRead), static_cast<int64_t>(dReadsMapped));
}

std::string NotAvailable()
{
    return kNotAvailable;
}

}  // namespace

EMSCRIPTEN_BINDINGS(pictures)
{
    emscripten::function("formatNumber", &FigureText);
    emscripten::function("elapsedTimeText", &ElapsedText);
    emscripten::function("chartPicture", &ChartPicture);
    emscripten::function("comparisonPicture", &ComparisonPicture);
    emscripten::function("mapPicture", &MapPicture);
    emscripten::function("mapBounds", &MapBounds);
    emscripten::function("panelPicture", &PanelPicture);
    emscripten::function("panelColours", &PanelColourTable);
    emscripten::function("statusText", &RunStatusLineOf);
    emscripten::function("loadingStatusText", &LoadingStatusLine);
    emscripten::function("statisticsTexts", &StatisticsTexts);
    emscripten::function("fileNamePoints", &FileNamePointsOf);
    emscripten::function("notAvailable", &NotAvailable);
    emscripten::function("fileName", &FileNameOfPath);
}
