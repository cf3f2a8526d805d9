#include "GenomeMap.h"

#include "ImageTarget.h"
#include "PixelTools.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <vector>

namespace {

// Fails the test on any read outside 0..nLength-1 and counts the reads.
class CCheckedDepths : public CDepthSource
{
public:
    explicit CCheckedDepths(std::vector<int> depths) : m_depths(std::move(depths)) {}
    int Depth(int nPos) const override
    {
        ++m_nReads;
        if (nPos < 0 || nPos >= static_cast<int>(m_depths.size())) {
            ADD_FAILURE() << "depth read at " << nPos << " of " << m_depths.size();
            return 0;
        }
        return m_depths[static_cast<std::size_t>(nPos)];
    }
    mutable int m_nReads = 0;

private:
    std::vector<int> m_depths;
};

TEST(GenomeMapColumnsTest, BoundsAreFractionsOfTheControlTruncated)
{
    const GenomeMapBounds b = ComputeGenomeMapBounds(691, 37);
    EXPECT_EQ(b.m_nLeft, 17);     // 17.275
    EXPECT_EQ(b.m_nRight, 673);   // 673.725
    EXPECT_EQ(b.m_nTop, 5);       // 5.55
    EXPECT_EQ(b.m_nBottom, 31);   // 31.45
}

TEST(GenomeMapColumnsTest, FirstColumnShowsPositionZeroAndLastStaysBelowTheLength)
{
    const int nColumns = 657;
    const int nLength = 4938920;
    EXPECT_EQ(GenomeMapPosition(0, nColumns, nLength), 0);
    const int last = GenomeMapPosition(nColumns - 1, nColumns, nLength);
    EXPECT_EQ(last, static_cast<int>((656 * (1.0 / 657)) * 4938920.0));
    EXPECT_LT(last, nLength);
    EXPECT_GE(last, nLength - nLength / nColumns - 1);
}

TEST(GenomeMapColumnsTest, ColumnsSamplePositionsEvenlyAcrossALongGenome)
{
    // 10 columns over 1000 positions: every hundredth position.
    std::vector<int> got;
    for (int j = 0; j < 10; ++j)
        got.push_back(GenomeMapPosition(j, 10, 1000));
    EXPECT_EQ(got, (std::vector<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
}

TEST(GenomeMapColumnsTest, GenomeShorterThanTheMapRepeatsPositionsInRuns)
{
    // 10 columns over 4 positions: runs of two or three columns each.
    std::vector<int> got;
    for (int j = 0; j < 10; ++j)
        got.push_back(GenomeMapPosition(j, 10, 4));
    EXPECT_EQ(got, (std::vector<int>{0, 0, 0, 1, 1, 2, 2, 2, 3, 3}));
}

TEST(GenomeMapColumnsTest, SingleBaseGenomeFillsEveryColumnFromPositionZero)
{
    CCheckedDepths depths({3});
    const std::vector<int> shades = GenomeMapShades(depths, 1, 5, 7);
    EXPECT_EQ(shades, std::vector<int>(7, 92));
}

TEST(GenomeMapColumnsTest, EmptyGenomeReadsNoDepth)
{
    CCheckedDepths depths({});
    EXPECT_TRUE(GenomeMapShades(depths, 0, 5, 100).empty());
    EXPECT_EQ(depths.m_nReads, 0);
}

TEST(GenomeMapColumnsTest, NoColumnsReadNoDepth)
{
    CCheckedDepths depths({1, 2, 3});
    EXPECT_TRUE(GenomeMapShades(depths, 3, 5, 0).empty());
    EXPECT_EQ(depths.m_nReads, 0);
}

TEST(GenomeMapColumnsTest, EachColumnReadsExactlyOnePosition)
{
    // The cost depends on the control's width, not on the genome's length.
    CCheckedDepths depths(std::vector<int>(100000, 1));
    EXPECT_EQ(GenomeMapShades(depths, 100000, 5, 300).size(), 300u);
    EXPECT_EQ(depths.m_nReads, 300);
}

// The map control's client area in the main dialog.
constexpr int kMapW = 997;
constexpr int kMapH = 84;

constexpr COLORREF kWhite = RGB(255, 255, 255);

QImage DrawMap(const CDepthSource* pDepths, int nLength, double dTarget)
{
    CImageTarget control(kMapW, kMapH);
    DrawGenomeMap(control, kGenomeMapBackground, pDepths, nLength, dTarget);
    EXPECT_EQ(control.PresentCount(), 1) << "one finished picture per drawing";
    return control.LastImage();
}

// The shade c of every map column, read from the picture's middle row, after
// checking that the column is RGB(255, c, c) from top to bottom - 1.
std::vector<int> ColumnShades(const QImage& image)
{
    const GenomeMapBounds b = ComputeGenomeMapBounds(kMapW, kMapH);
    std::vector<int> shades;
    for (int x = b.m_nLeft; x <= b.m_nRight; ++x) {
        const COLORREF c = PixelAt(image, x, (b.m_nTop + b.m_nBottom) / 2);
        EXPECT_EQ(GetRValue(c), 255) << "column " << x;
        EXPECT_EQ(GetGValue(c), GetBValue(c)) << "column " << x;
        for (int y = b.m_nTop; y < b.m_nBottom; ++y)
            if (PixelAt(image, x, y) != c) {
                ADD_FAILURE() << "column " << x << " changes colour at row " << y;
                break;
            }
        shades.push_back(GetGValue(c));
    }
    return shades;
}

// Consecutive equal entries folded into one.
std::vector<int> Runs(const std::vector<int>& v)
{
    std::vector<int> out;
    for (const int x : v)
        if (out.empty() || out.back() != x)
            out.push_back(x);
    return out;
}

struct ShadeCase
{
    const char* name;
    double dTarget;
    std::vector<int> depths;   // the genome, left to right
    std::vector<int> shades;   // the colours of the map's column runs, left to right
};

class GenomeMapShadeTest : public ::testing::TestWithParam<ShadeCase>
{
};

TEST_P(GenomeMapShadeTest, ColumnShadesFromWhiteToRed)
{
    const ShadeCase& c = GetParam();
    CCheckedDepths depths(c.depths);
    const QImage map = DrawMap(&depths, static_cast<int>(c.depths.size()), c.dTarget);
    EXPECT_EQ(Runs(ColumnShades(map)), c.shades);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenomeMapShadeTest,
    ::testing::Values(
        // s = 4.5: depth 1 the palest pink, full red from depth 5 (past s) up.
        ShadeCase{"TargetFive", 5, {0, 1, 2, 3, 4, 5, 6, 50}, {255, 216, 154, 92, 30, 0}},
        // s = 9: pure red at depth 9 exactly and beyond.
        ShadeCase{"TargetTen", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1000},
                  {255, 216, 189, 162, 135, 108, 81, 54, 27, 0}},
        // Large targets: depth 1 and 18 of ten million are pale but not white.
        ShadeCase{"TargetTenMillion", 1e7, {0, 1, 18, 0}, {255, 216, 215, 255}},
        // Below 10/9 the saturation would be under 1: it is taken as 1, so
        // every covered column is full red and only depth 0 stays white.
        ShadeCase{"TargetZero", 0, {0, 1, 5, 40}, {255, 0}},
        ShadeCase{"TargetOne", 1, {0, 1, 5, 40}, {255, 0}},
        ShadeCase{"TargetJustBelowTenNinths", 1.11, {0, 1, 5, 40}, {255, 0}},
        ShadeCase{"TargetTenNinthsKeepsItsShades", 10.0 / 9.0, {0, 1, 5}, {255, 0}},
        ShadeCase{"TargetTwoFullRedFromTwo", 2, {0, 1, 2, 3}, {255, 216, 0}},
        ShadeCase{"UnevenDepths", 10, {9, 0, 4, 0, 9}, {0, 255, 135, 255, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GenomeMapDrawTest, WhiteBoxFramesTheColumnsOnDarkGreen)
{
    CCheckedDepths depths(std::vector<int>(5000, 9));
    const QImage map = DrawMap(&depths, 5000, 10);
    const GenomeMapBounds b = ComputeGenomeMapBounds(kMapW, kMapH);
    const QImage shown = VisibleArea(map);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const bool inColumns = x >= b.m_nLeft && x <= b.m_nRight && y >= b.m_nTop && y < b.m_nBottom;
            const bool inBox = x >= b.m_nLeft - 4 && x <= b.m_nRight + 3 && y >= b.m_nTop - 4 && y <= b.m_nBottom + 3;
            const COLORREF expected = inColumns ? RGB(255, 0, 0) : inBox ? kWhite : kGenomeMapBackground;
            ASSERT_EQ(PixelAt(shown, x, y), expected) << x << ", " << y;
        }
}

TEST(GenomeMapDrawTest, NoDepthsDrawsTheBackgroundOnly)
{
    const QImage shown = VisibleArea(DrawMap(nullptr, 0, 0));
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(PixelAt(shown, x, y), kGenomeMapBackground) << x << ", " << y;
}

TEST(GenomeMapDrawTest, EmptyGenomeShowsTheWhiteBoxAlone)
{
    CCheckedDepths depths({});
    const QImage map = DrawMap(&depths, 0, 5);
    EXPECT_EQ(depths.m_nReads, 0);
    const GenomeMapBounds b = ComputeGenomeMapBounds(kMapW, kMapH);
    for (int y = b.m_nTop - 4; y <= b.m_nBottom + 3; ++y)
        for (int x = b.m_nLeft - 4; x <= b.m_nRight + 3; ++x)
            ASSERT_EQ(PixelAt(map, x, y), kWhite) << x << ", " << y;
}

TEST(GenomeMapDrawTest, ShortGenomeSpreadsEachPositionOverARunOfColumns)
{
    CCheckedDepths depths({0, 3, 6, 9});
    const std::vector<int> shades = ColumnShades(DrawMap(&depths, 4, 10));
    ASSERT_EQ(Runs(shades), (std::vector<int>{255, 162, 81, 0}));
    // Four runs of about a quarter of the columns each.
    const int nColumns = static_cast<int>(shades.size());
    for (const int shade : {255, 162, 81, 0}) {
        const int nRun = static_cast<int>(std::count(shades.begin(), shades.end(), shade));
        EXPECT_NEAR(nRun, nColumns / 4.0, 1.0) << "shade " << shade;
    }
}

}  // namespace
