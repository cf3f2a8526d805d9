// The pictures of the page, as the window draws them: the module lays out
// the coverage chart, the genome map and the framed panels as lists of
// shapes, and writes the panels' texts, figures and times; painters.js only
// draws what it is handed. Texts are measured by the page's own canvas, through a
// function it passes in.
#include "ChartPicture.h"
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
#include <vector>

namespace {

using emscripten::val;

val CssOf(COLORREF c)
{
    return val("rgb(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
               std::to_string(GetBValue(c)) + ")");
}

// measure(text, pixels, bold) gives { cx, cy }, the page's width and cell
// height of the text in that font.
TextMeasure MeasureOf(const val& measure)
{
    return [measure](const std::string& text, const PictureFont& font) {
        const val extent = measure(text, PointsToPixels(font.nPoints), font.bBold);
        return PictureExtent{extent["cx"].as<int>(), extent["cy"].as<int>()};
    };
}

val Int32ArrayOf(const std::vector<int32_t>& values)
{
    return val::global("Int32Array").new_(emscripten::typed_memory_view(values.size(), values.data()));
}

struct CShapeWriter
{
    val& out;

    void operator()(const PictureRect& r) const
    {
        val shape = val::object();
        shape.set("kind", "rect");
        shape.set("x1", r.x1);
        shape.set("y1", r.y1);
        shape.set("x2", r.x2);
        shape.set("y2", r.y2);
        shape.set("pen", CssOf(r.pen));
        shape.set("brush", CssOf(r.brush));
        out.call<void>("push", shape);
    }

    void operator()(const PictureLine& line) const
    {
        std::vector<int32_t> xy;
        for (const PicturePoint& p : line.points) {
            xy.push_back(p.x);
            xy.push_back(p.y);
        }
        val shape = val::object();
        shape.set("kind", "line");
        shape.set("points", Int32ArrayOf(xy));
        shape.set("color", CssOf(line.color));
        shape.set("width", line.nWidth);
        out.call<void>("push", shape);
    }

    void operator()(const PictureText& t) const
    {
        val shape = val::object();
        shape.set("kind", "text");
        shape.set("x", t.x);
        shape.set("y", t.y);
        shape.set("text", t.text);
        shape.set("pixels", PointsToPixels(t.font.nPoints));
        shape.set("bold", t.font.bBold);
        shape.set("escapement", t.font.nEscapement);
        shape.set("color", CssOf(t.color));
        shape.set("background", CssOf(t.background));
        out.call<void>("push", shape);
    }

    // The columns' colours as RGBA bytes, ready for an ImageData.
    void operator()(const PictureColumns& columns) const
    {
        std::vector<uint8_t> rgba;
        rgba.reserve(4 * columns.colors.size());
        for (const COLORREF c : columns.colors)
            rgba.insert(rgba.end(), {static_cast<uint8_t>(GetRValue(c)), static_cast<uint8_t>(GetGValue(c)),
                                     static_cast<uint8_t>(GetBValue(c)), 255});
        val shape = val::object();
        shape.set("kind", "columns");
        shape.set("left", columns.nLeft);
        shape.set("top", columns.nTop);
        shape.set("bottom", columns.nBottom);
        shape.set("rgba", val::global("Uint8ClampedArray").new_(emscripten::typed_memory_view(rgba.size(), rgba.data())));
        out.call<void>("push", shape);
    }
};

val ShapesOf(const Picture& picture)
{
    val out = val::array();
    for (const PictureShape& shape : picture)
        std::visit(CShapeWriter{out}, shape);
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
    emscripten::function("mapPicture", &MapPicture);
    emscripten::function("mapBounds", &MapBounds);
    emscripten::function("panelPicture", &PanelPicture);
    emscripten::function("panelColours", &PanelColourTable);
    emscripten::function("statusText", &StatusLine);
    emscripten::function("loadingStatusText", &LoadingStatusLine);
    emscripten::function("statisticsTexts", &StatisticsTexts);
    emscripten::function("fileNamePoints", &FileNamePointsOf);
    emscripten::function("notAvailable", &NotAvailable);
}
