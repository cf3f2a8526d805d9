#include "RegionPicture.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// Twenty bases, a scaffold error at 105, two reads on two rows (the second
// reverse, placed at two starts, with a mismatch at 112).
RegionPictureData SmallRegion()
{
    RegionPictureData data;
    data.nFrom = 100;
    data.nTo = 120;
    data.genome = "ACGTACGTACGTACGTACGT";
    data.scaffold = data.genome;
    data.scaffold[5] = 'G';
    data.consensus = data.genome;
    data.depth.assign(20, 1);
    data.reads = {{96, 0, false, false, "ACGTACGTACGT", {105}}, {104, 1, true, true, "ACGTACGTACGT", {112}}};
    data.nRows = 2;
    return data;
}

constexpr COLORREF kRed = RGB(220, 0, 0);

// The middle pixel of genome position q's column.
int MidX(const RegionPictureViewport& view, int q)
{
    return CRegionPicture::kLabelWidth + static_cast<int>((q + 0.5 - view.dFirst) * view.dPixelsPerBase);
}

}  // namespace

// At every zoom a point over a read is that read, a point over the letter
// lanes is that base, the label column and past the region nothing; the
// errors are red where the hit test puts their base.
TEST(RegionPicture, DrawsAndHitsTheSamePlaces)
{
    const RegionPictureData data = SmallRegion();
    for (const double dPixels : {3.0, 10.0, 16.0}) {
        SCOPED_TRACE(dPixels);
        const RegionPictureViewport view{100.0, dPixels};
        CCanvas canvas(CRegionPicture::kLabelWidth + static_cast<int>(20 * dPixels) + 4,
                       CRegionPicture::Height(data, view));
        CRegionPicture::Draw(canvas, data, view);
        const QImage image = canvas.Image();

        // The scaffold's error: find its lane by hitting down the column.
        int nScaffoldY = -1, nReadY[2] = {-1, -1};
        for (int y = 0; y < image.height(); ++y) {
            const RegionPictureHit hit = CRegionPicture::HitTest(data, view, QPoint(MidX(view, 105), y));
            if (hit.kind == RegionPictureHit::Base && FromQRgb(image.pixel(MidX(view, 105), y)) == kRed)
                nScaffoldY = y;
            const RegionPictureHit readHit = CRegionPicture::HitTest(data, view, QPoint(MidX(view, 112), y));
            if (readHit.kind == RegionPictureHit::Read && nReadY[readHit.nRead] < 0)
                nReadY[readHit.nRead] = y;
        }
        EXPECT_GE(nScaffoldY, 0) << "the scaffold's error is drawn red in a base lane";
        ASSERT_GE(nReadY[1], 0);
        EXPECT_EQ(nReadY[0], -1) << "the first read ends at 108";
        EXPECT_EQ(FromQRgb(image.pixel(MidX(view, 112), nReadY[1] + 2)), kRed) << "the second read's mismatch";
        const RegionPictureHit read1 = CRegionPicture::HitTest(data, view, QPoint(MidX(view, 106), nReadY[1] + 2));
        EXPECT_EQ(read1.kind, RegionPictureHit::Read);
        EXPECT_EQ(read1.q, 106);
        EXPECT_EQ(CRegionPicture::HitTest(data, view, QPoint(MidX(view, 119), nReadY[1] + 2)).kind,
                  RegionPictureHit::Nothing);
        EXPECT_EQ(CRegionPicture::HitTest(data, view, QPoint(10, nScaffoldY)).kind, RegionPictureHit::Nothing);
        EXPECT_EQ(CRegionPicture::HitTest(data, view, QPoint(MidX(view, 120), nScaffoldY)).kind,
                  RegionPictureHit::Nothing);
        const RegionPictureHit base = CRegionPicture::HitTest(data, view, QPoint(MidX(view, 100), nScaffoldY));
        EXPECT_EQ(base.kind, RegionPictureHit::Base);
        EXPECT_EQ(base.q, 100);
    }
}

namespace {

int RedPixelsInColumn(const QImage& image, int x)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += FromQRgb(image.pixel(x, y)) == kRed ? 1 : 0;
    return n;
}

}  // namespace

// A position no read covers is red in the depth lane, at every zoom, also
// where the whole region is uncovered; a covered one is not.
TEST(RegionPicture, ZeroDepthIsRed)
{
    for (const double dPixels : {3.0, 10.0, 16.0}) {
        SCOPED_TRACE(dPixels);
        const RegionPictureViewport view{100.0, dPixels};
        for (const bool bAllUncovered : {false, true}) {
            RegionPictureData data = SmallRegion();
            data.depth.assign(20, bAllUncovered ? 0 : 3);
            data.depth[10] = 0;  // position 110: no error, no mismatch there
            CCanvas canvas(CRegionPicture::kLabelWidth + static_cast<int>(20 * dPixels) + 4,
                           CRegionPicture::Height(data, view));
            CRegionPicture::Draw(canvas, data, view);
            const QImage image = canvas.Image();
            EXPECT_GT(RedPixelsInColumn(image, MidX(view, 110)), 0);
            EXPECT_EQ(RedPixelsInColumn(image, MidX(view, 108)) > 0, bAllUncovered);
        }
    }
}

// Zoomed out to several bases a pixel, each column still shows what its
// bases hold: an uncovered position, a scaffold error and a read's mismatch
// are red in their columns, and the columns around them are not.
TEST(RegionPicture, ZoomedOutColumnsKeepTheirMarks)
{
    RegionPictureData data;
    data.nFrom = 0;
    data.nTo = 4000;
    data.genome.assign(4000, 'A');
    data.scaffold = data.genome;
    data.scaffold[1000] = 'C';
    data.consensus = data.genome;
    data.depth.assign(4000, 3);
    data.depth[2000] = 0;
    for (int nStart = 0; nStart + 500 <= 4000; nStart += 250)
        data.reads.push_back({nStart, (nStart / 250) % 2, false, false, std::string(500, 'A'),
                              nStart == 2750 ? std::vector<int>{3000} : std::vector<int>{}});
    data.nRows = 2;
    const RegionPictureViewport view{0.0, 0.25};
    CCanvas canvas(CRegionPicture::kLabelWidth + 1000, CRegionPicture::Height(data, view));
    CRegionPicture::Draw(canvas, data, view);
    const QImage image = canvas.Image();
    for (const int q : {1000, 2000, 3000}) {
        SCOPED_TRACE(q);
        EXPECT_GT(RedPixelsInColumn(image, MidX(view, q)), 0);
        EXPECT_EQ(RedPixelsInColumn(image, MidX(view, q + 200)), 0);
    }
}
