#include "ChartPicture.h"
#include "ExpectedDepths.h"

#include "ChartPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <variant>

namespace {

PictureExtent FixedMeasure(const std::string& text, const PictureFont& font)
{
    return {ChartPictureTextWidth(text), ChartPictureCellHeight(PointsToPixels(font.nPoints))};
}

Picture ChartOf(const ChartPictureCase& c)
{
    const std::vector<int> bins = ChartPictureBins(c.nTarget);
    const HistogramCopier copy = [&bins](int* pOut, int n) {
        for (int i = 0; i < n; ++i)
            pOut[i] = i < static_cast<int>(bins.size()) ? bins[static_cast<std::size_t>(i)] : 0;
        return static_cast<int>(bins.size());
    };
    const ExpectedDepths expected{std::accumulate(bins.begin(), bins.end(), 0), static_cast<double>(c.nTarget)};
    return CoverageChartPicture(c.nWidth, c.nHeight, c.nTarget, copy, &expected, FixedMeasure);
}

// The x labels: the tick texts on the lowest row of tick texts.
std::vector<std::string> XLabelsOf(const Picture& picture)
{
    std::vector<const PictureText*> ticks;
    for (const PictureShape& shape : picture)
        if (const auto* t = std::get_if<PictureText>(&shape); t && t->font == PictureFont{8, false, 0})
            ticks.push_back(t);
    int nRow = 0;
    for (const PictureText* t : ticks)
        nRow = std::max(nRow, t->y);
    std::vector<std::string> labels;
    for (const PictureText* t : ticks)
        if (t->y == nRow)
            labels.push_back(t->text);
    return labels;
}

const PictureLine* ExpectedLineOf(const Picture& picture)
{
    for (const PictureShape& shape : picture)
        if (const auto* line = std::get_if<PictureLine>(&shape); line && line->color == kChartExpected &&
                                                                  line->nWidth == kOverlayPenWidth &&
                                                                  line->points.size() > 2)
            return line;
    return nullptr;
}

class ChartPictureFixtureTest : public ::testing::TestWithParam<ChartPictureCase>
{};

TEST_P(ChartPictureFixtureTest, LabelsAndExpectedCurveAsEveryEditionDrawsThem)
{
    const ChartPictureCase& c = GetParam();
    const Picture picture = ChartOf(c);
    EXPECT_EQ(XLabelsOf(picture), c.xLabels);
    const PictureLine* pExpected = ExpectedLineOf(picture);
    ASSERT_NE(pExpected, nullptr);
    int nTop = pExpected->points.front().y;
    for (const PicturePoint& p : pExpected->points)
        nTop = std::min(nTop, p.y);
    EXPECT_EQ(static_cast<int>(pExpected->points.size()), c.nExpectedCorners);
    EXPECT_EQ(nTop, c.nExpectedTop);
}

std::string NameOf(const ::testing::TestParamInfo<ChartPictureCase>& info)
{
    const ChartPictureCase& c = info.param;
    return std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight) + "Target" + std::to_string(c.nTarget);
}

INSTANTIATE_TEST_SUITE_P(Shared, ChartPictureFixtureTest, ::testing::ValuesIn(LoadChartPictures()), NameOf);

}  // namespace
