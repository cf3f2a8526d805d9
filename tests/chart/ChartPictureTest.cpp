/*
 * Checks the shape lists that the coverage chart and the comparison chart produce, without drawing
 * them. A case's size and target give the bins, the helpers build a picture from these with a
 * fixed text measure, and the tests then pick out labels, lines and curves by font, colour, pen
 * width and number of points. Both charts run over the same table of cases, so the comparison is
 * held to the coverage chart's labels, corner count and top row. The last two tests build their
 * own case to check drawing order, legend placement and empty input.
 */
#include "ChartPicture.h"
#include "ComparisonPicture.h"
#include "ExpectedDepths.h"

#include "ChartPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <tuple>
#include <utility>
#include <variant>

namespace {

// Width comes from the text alone and height from the point size alone, so no other font field
// changes the measured layout.
PictureExtent FixedMeasure(const std::string& text, const PictureFont& font)
{
    return {ChartPictureTextWidth(text), ChartPictureCellHeight(PointsToPixels(font.nPoints))};
}

// The copier holds a reference to the local bins, so it is usable only until this function
// returns.
Picture ChartOf(const ChartPictureCase& c)
{
    const std::vector<int> bins = ChartPictureBins(c.nTarget);
    const HistogramCopier copy = [&bins](int* pOut, int n) {
        // Slots past the last bin are zeroed, but the full bin count is returned whatever n is:
        // with 11 bins and n = 4, four values are written and 11 is returned, which tells the
        // caller that its buffer was short.
        for (int i = 0; i < n; ++i)
            pOut[i] = i < static_cast<int>(bins.size()) ? bins[static_cast<std::size_t>(i)] : 0;
        return static_cast<int>(bins.size());
    };
    // The expectation covers as many positions as the bins hold in total, with the target as mean
    // depth.
    const ExpectedDepths expected{std::accumulate(bins.begin(), bins.end(), 0), static_cast<double>(c.nTarget)};
    return CoverageChartPicture(c.nWidth, c.nHeight, c.nTarget, copy, &expected, FixedMeasure);
}

// The x labels: the tick texts on the lowest row of tick texts.
std::vector<std::string> XLabelsOf(const Picture& picture)
{
    // These pointers refer into the picture; the labels are copied out before returning, so the
    // result does not depend on it.
    std::vector<const PictureText*> ticks;
    for (const PictureShape& shape : picture)
        if (const auto* t = std::get_if<PictureText>(&shape); t && t->font == PictureFont{8, false, 0})
            ticks.push_back(t);
    // Rows grow downward, so the lowest row is the largest y. With no ticks the result is simply
    // empty.
    int nRow = 0;
    for (const PictureText* t : ticks)
        nRow = std::max(nRow, t->y);
    std::vector<std::string> labels;
    for (const PictureText* t : ticks)
        if (t->y == nRow)
            labels.push_back(t->text);
    return labels;
}

// Finds the expected curve by its look: the first line in its colour and pen width with more than
// two points, so a two-point segment in the same style is not mistaken for it. The result points
// into the picture, or is null if nothing matches.
const PictureLine* ExpectedLineOf(const Picture& picture)
{
    for (const PictureShape& shape : picture)
        if (const auto* line = std::get_if<PictureLine>(&shape); line && line->color == kChartExpected &&
                                                                  line->nWidth == kOverlayPenWidth &&
                                                                  line->points.size() > 2)
            return line;
    return nullptr;
}

// Holds no state; it exists so that both parameterized tests below run over the same cases.
class ChartPictureFixtureTest : public ::testing::TestWithParam<ChartPictureCase>
{};

TEST_P(ChartPictureFixtureTest, LabelsAndExpectedCurveAsEveryEditionDrawsThem)
{
    const ChartPictureCase& c = GetParam();
    const Picture picture = ChartOf(c);
    EXPECT_EQ(XLabelsOf(picture), c.xLabels);
    const PictureLine* pExpected = ExpectedLineOf(picture);
    ASSERT_NE(pExpected, nullptr);
    // Taking front() is valid because ExpectedLineOf only returns lines of more than two points.
    // The smallest y is the highest point of the curve.
    int nTop = pExpected->points.front().y;
    for (const PicturePoint& p : pExpected->points)
        nTop = std::min(nTop, p.y);
    EXPECT_EQ(static_cast<int>(pExpected->points.size()), c.nExpectedCorners);
    EXPECT_EQ(nTop, c.nExpectedTop);
}

// Gives names such as 463x362Target5. GoogleTest needs unique names within a suite, so two cases
// must not share width, height and target.
std::string NameOf(const ::testing::TestParamInfo<ChartPictureCase>& info)
{
    const ChartPictureCase& c = info.param;
    return std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight) + "Target" + std::to_string(c.nTarget);
}

// Applies to every TEST_P of the fixture, including the one defined further down.
INSTANTIATE_TEST_SUITE_P(Shared, ChartPictureFixtureTest, ::testing::ValuesIn(LoadChartPictures()), NameOf);

// Two runs compared, each as the table's chart: the second with half the
// positions at every depth, so the y axis (1.2 x the largest count) is the one
// the coverage chart of the same bins gets.
std::vector<ComparisonSeries> ComparedRunsOf(const ChartPictureCase& c, bool bExpected)
{
    const std::vector<int> bins = ChartPictureBins(c.nTarget);
    // Summed from the full bins and used for both runs, even the halved one. Both expected curves
    // therefore have the same corners and top, which lets one set of table values check each run.
    const int nGenome = std::accumulate(bins.begin(), bins.end(), 0);
    std::vector<ComparisonSeries> series;
    for (const auto& [color, dShare, legend] : {std::tuple{RGB(255, 255, 0), 1.0, "#1 coverage 5"},
                                                std::tuple{RGB(0, 200, 255), 0.5, "#2 coverage 10, errors yes"}}) {
        ComparisonSeries s;
        s.color = color;
        s.legend = legend;
        for (const int n : bins)
            s.values.push_back(dShare * n);
        // Left unset otherwise, which is how a run without an expected curve is requested.
        if (bExpected)
            s.expected = ExpectedDepths{nGenome, static_cast<double>(c.nTarget)};
        series.push_back(std::move(s));
    }
    return series;
}

// Target 5 passes 11 points and a last depth of 10. The y maximum comes from the bins and not from
// the series, so a picture with no runs keeps the same axis as one with runs. There must be at
// least one bin, since the result of max_element is dereferenced.
Picture ComparisonOf(const ChartPictureCase& c, const std::vector<ComparisonSeries>& series)
{
    Picture picture;
    const std::vector<int> bins = ChartPictureBins(c.nTarget);
    const int nLargest = *std::max_element(bins.begin(), bins.end());
    AppendComparisonChart(picture, c.nWidth, c.nHeight, 2 * c.nTarget + 1, 2 * c.nTarget, 1.2 * nLargest, series,
                          FixedMeasure);
    return picture;
}

// Returns copies, so the lines can be compared by value between two pictures.
std::vector<PictureLine> LinesOf(const Picture& picture, COLORREF color, int nWidth)
{
    std::vector<PictureLine> lines;
    for (const PictureShape& shape : picture)
        if (const auto* line = std::get_if<PictureLine>(&shape); line && line->color == color && line->nWidth == nWidth)
            lines.push_back(*line);
    return lines;
}

// The comparison is the coverage chart's frame with the same x labels, and
// each run's expected curve is the coverage chart's, in the run's colour.
TEST_P(ChartPictureFixtureTest, ComparisonHasTheChartsLabelsAndEachRunsExpectedCurve)
{
    const ChartPictureCase& c = GetParam();
    const std::vector<ComparisonSeries> series = ComparedRunsOf(c, true);
    const Picture picture = ComparisonOf(c, series);
    EXPECT_EQ(XLabelsOf(picture), c.xLabels);
    for (const ComparisonSeries& s : series) {
        // Within a run's colour, pen width 1 singles out the expected curve; the run's own line
        // uses kComparisonPenWidth.
        const std::vector<PictureLine> curves = LinesOf(picture, s.color, 1);
        ASSERT_EQ(curves.size(), 1u) << s.legend;
        EXPECT_EQ(static_cast<int>(curves[0].points.size()), c.nExpectedCorners) << s.legend;
        int nTop = curves[0].points.front().y;
        for (const PicturePoint& p : curves[0].points)
            nTop = std::min(nTop, p.y);
        EXPECT_EQ(nTop, c.nExpectedTop) << s.legend;
    }
    // Without the expected depths, no curves; the lines and legends stay.
    const Picture without = ComparisonOf(c, ComparedRunsOf(c, false));
    for (const ComparisonSeries& s : series) {
        EXPECT_TRUE(LinesOf(without, s.color, 1).empty()) << s.legend;
        EXPECT_TRUE(LinesOf(without, s.color, kComparisonPenWidth) == LinesOf(picture, s.color, kComparisonPenWidth))
            << s.legend;
    }
}

// Each run's line in its colour in order, every curve over every line, and
// over both a legend line per run down the plot's corner: its text
// right-aligned, one cell under the last, a sample of the line just before it.
TEST(ComparisonPicture, LinesInOrderThenCurvesThenTheLegend)
{
    // Only the three fields that the helpers read are set; the expected labels and corners play no
    // part here.
    ChartPictureCase c;
    c.nWidth = 463;
    c.nHeight = 362;
    c.nTarget = 5;
    const std::vector<ComparisonSeries> series = ComparedRunsOf(c, true);
    const Picture picture = ComparisonOf(c, series);
    std::vector<std::string> order;
    std::vector<const PictureText*> legends;
    // Walks by index because a legend text is checked together with the shape right after it.
    for (size_t i = 0; i < picture.size(); ++i) {
        for (const ComparisonSeries& s : series) {
            // Colour tells which run a shape belongs to, so the runs need distinct colours. Width
            // 1 means a curve; of the wider lines, one with exactly two points is a legend sample
            // and any other is the run's line.
            if (const auto* line = std::get_if<PictureLine>(&picture[i]); line && line->color == s.color)
                order.push_back((line->nWidth == 1 ? "curve " : line->points.size() == 2 ? "sample " : "line ") +
                                s.legend);
            if (const auto* text = std::get_if<PictureText>(&picture[i]); text && text->color == s.color) {
                order.push_back("legend " + s.legend);
                legends.push_back(text);
                // Must stop the test here, as the next line reads the shape at i + 1.
                ASSERT_LT(i + 1, picture.size());
                const auto* sample = std::get_if<PictureLine>(&picture[i + 1]);
                ASSERT_NE(sample, nullptr);
                // The sample is level with the middle of the text's cell: the text's y plus half
                // the cell height, in whole pixels.
                const int nMiddle = text->y + ChartPictureCellHeight(PointsToPixels(8)) / 2;
                EXPECT_EQ(sample->points, (std::vector<PicturePoint>{
                                              {text->x - kComparisonLegendGap - kComparisonLegendSample, nMiddle},
                                              {text->x - kComparisonLegendGap, nMiddle}}));
            }
        }
    }
    const std::string a = series[0].legend, b = series[1].legend;
    // Later shapes cover earlier ones, so this sequence is also the stacking order.
    EXPECT_EQ(order, (std::vector<std::string>{"line " + a, "line " + b, "curve " + a, "curve " + b, "legend " + a,
                                               "sample " + a, "legend " + b, "sample " + b}));
    ASSERT_EQ(legends.size(), 2u);
    EXPECT_EQ(legends[0]->text, a);
    // The legends differ in length, so equal right edges show right alignment and not merely a
    // shared x.
    EXPECT_EQ(legends[0]->x + ChartPictureTextWidth(a), legends[1]->x + ChartPictureTextWidth(b));
    EXPECT_EQ(legends[1]->y - legends[0]->y, ChartPictureCellHeight(PointsToPixels(8)));
    EXPECT_EQ(legends[0]->background, kChartBackground);
}

// A size with either side zero or negative must add no shapes, whereas an empty list of runs still
// gives the labelled frame.
TEST(ComparisonPicture, NothingWithoutAreaAndAFrameWithoutRuns)
{
    ChartPictureCase c;
    c.nWidth = 463;
    c.nHeight = 362;
    c.nTarget = 5;
    for (const auto& [w, h] : {std::pair{0, 362}, std::pair{463, 0}, std::pair{-1, -1}}) {
        Picture picture;
        // Runs are passed in, so only the size can be the reason for an empty picture.
        AppendComparisonChart(picture, w, h, 11, 10, 120, ComparedRunsOf(c, true), FixedMeasure);
        EXPECT_TRUE(picture.empty()) << w << " x " << h;
    }
    // Without runs: the same frame, no line but the grid's.
    const Picture frame = ComparisonOf(c, {});
    EXPECT_EQ(XLabelsOf(frame), XLabelsOf(ComparisonOf(c, ComparedRunsOf(c, true))));
    // Without this, the comparison above would also pass if both pictures had no labels.
    EXPECT_FALSE(XLabelsOf(frame).empty());
    // Relies on the frame's own lines being at most one pixel wide; anything wider would be a
    // run's line.
    EXPECT_FALSE(std::any_of(frame.begin(), frame.end(), [](const PictureShape& shape) {
        const auto* line = std::get_if<PictureLine>(&shape);
        return line && line->nWidth > 1;
    }));
}

}  // namespace
