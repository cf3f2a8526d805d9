#include "GenomeMap.h"
#include "MapShade.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGround = RGB(0, 32, 0);

const PictureColumns& ColumnsOf(const Picture& picture)
{
    static const PictureColumns none;
    for (const PictureShape& shape : picture)
        if (const auto* p = std::get_if<PictureColumns>(&shape))
            return *p;
    ADD_FAILURE() << "a map without columns";
    return none;
}

// The page holds only the depths its snapshot sampled for the map's columns;
// at every target, low ones included, a covered column is never as white as
// an uncovered one.
class SampledMapFloorTest : public ::testing::TestWithParam<double>
{};

TEST_P(SampledMapFloorTest, CoveredColumnsAreNeverWhite)
{
    const std::vector<int> depths{0, 1, 2, 3, 0, 7, 40, 1, 0, 1000};
    const std::vector<int> shades = SampledMapShades(depths, GetParam(), static_cast<int>(depths.size()));
    ASSERT_EQ(shades.size(), depths.size());
    for (std::size_t j = 0; j < depths.size(); ++j) {
        if (depths[j] == 0)
            EXPECT_EQ(shades[j], 255) << "column " << j;
        else
            EXPECT_LE(shades[j], kMapPalestCovered) << "column " << j << " of depth " << depths[j];
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, SampledMapFloorTest, ::testing::Values(0.0, 0.5, 1.0, 2.0, 10.0, 400.0));

// The window samples the genome's positions itself; the page samples them in
// the module's snapshot by the same rule and draws those depths: both give
// one picture, whatever the genome's length against the columns (as many,
// fewer, more, and a count where j / n * n falls below j in doubles).
struct SameMapCase
{
    int w;
    int h;
    int nLength;
};

class SampledMapMatchesWindowTest : public ::testing::TestWithParam<SameMapCase>
{};

TEST_P(SampledMapMatchesWindowTest, SamePicture)
{
    const SameMapCase c = GetParam();
    std::vector<int> genome(static_cast<std::size_t>(c.nLength));
    for (int i = 0; i < c.nLength; ++i)
        genome[static_cast<std::size_t>(i)] = (i * 7) % 5 == 0 ? 0 : (i % 13);
    const CArrayDepthSource source(genome.data());
    const GenomeMapBounds b = ComputeGenomeMapBounds(c.w, c.h);
    const int nColumns = b.m_nRight - b.m_nLeft + 1;
    std::vector<int> sampled;
    for (int j = 0; j < nColumns; ++j)
        sampled.push_back(genome[static_cast<std::size_t>(GenomeMapPosition(j, nColumns, c.nLength))]);

    for (const double target : {1.0, 10.0})
        EXPECT_EQ(GenomeMapPicture(c.w, c.h, kGround, &source, c.nLength, target),
                  SampledGenomeMapPicture(c.w, c.h, kGround, &sampled, target))
            << "target " << target;
}

INSTANTIATE_TEST_SUITE_P(Lengths, SampledMapMatchesWindowTest,
                         ::testing::Values(SameMapCase{997, 84, 48500}, SameMapCase{997, 84, 100},
                                           SameMapCase{997, 84, 949}, SameMapCase{52, 20, 49}));

TEST(SampledMapShadesTest, EachColumnKeepsItsOwnDepthAtTheSameCount)
{
    // 49 columns: (j * (1 / 49.0)) * 49 is below j for some j, so the
    // sampling rule would take the column before; the own depth is kept.
    std::vector<int> depths;
    for (int j = 0; j < 49; ++j)
        depths.push_back(j % 2);
    const std::vector<int> shades = SampledMapShades(depths, 10.0, 49);
    for (int j = 0; j < 49; ++j)
        EXPECT_EQ(shades[static_cast<std::size_t>(j)], j % 2 ? GenomeMapShade(1, 10.0) : 255) << "column " << j;
}

TEST(SampledMapShadesTest, AnotherWidthTakesTheNearestSampledDepth)
{
    const std::vector<int> depths{0, 9, 0, 9};
    EXPECT_EQ(SampledMapShades(depths, 10.0, 8), (std::vector<int>{255, 255, 0, 0, 255, 255, 0, 0}));
    EXPECT_EQ(SampledMapShades(depths, 10.0, 2), (std::vector<int>{255, 255}));
    EXPECT_TRUE(SampledMapShades({}, 10.0, 8).empty());
}

TEST(SampledMapPictureTest, GroundAloneWithoutAGenomeAndAnEmptyBoxWithoutDepths)
{
    EXPECT_EQ(SampledGenomeMapPicture(100, 40, kGround, nullptr, 10.0),
              (Picture{PictureRect{0, 0, 99, 39, kGround, kGround}}));
    const std::vector<int> none;
    const Picture empty = SampledGenomeMapPicture(100, 40, kGround, &none, 10.0);
    ASSERT_EQ(empty.size(), 3u);
    EXPECT_EQ(std::get<PictureRect>(empty[1]), (PictureRect{-2, 2, 101, 38, kWhite, kWhite}));
    EXPECT_TRUE(ColumnsOf(empty).colors.empty());
    EXPECT_TRUE(SampledGenomeMapPicture(0, 40, kGround, &none, 10.0).empty());
}

}  // namespace
