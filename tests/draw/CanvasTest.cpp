/*
 * Drives CCanvas through its drawing calls and checks the outcome pixel by pixel. A test selects a
 * pen, brush, font or colours, draws, then takes Image() and compares single pixels or the
 * bounding box of a colour with values worked out by hand. A new canvas is black, so any other
 * colour marks what a call has touched. CopyTo hands the picture to a CImageTarget and leaves the
 * canvas without one, so a test that needs the canvas's own image must take it first. The last
 * tests repeat the checks on a canvas whose picture is smaller than its layout.
 */
#include "Canvas.h"
#include "ImageTarget.h"
#include "PixelTools.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTransform>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace {

// Doubles as the untouched background: a shape drawn in black shows up only on top of another
// colour.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// ---------------------------------------------------------------- colours

struct ColorCase
{
    int r, g, b;
    // Written as a literal in most cases, so RGB is checked against a number it did not produce
    // itself.
    COLORREF packed;
};

void PrintTo(const ColorCase& c, std::ostream* os) { *os << "RGB(" << c.r << "," << c.g << "," << c.b << ")"; }

class ColorRefTest : public ::testing::TestWithParam<ColorCase>
{};

TEST_P(ColorRefTest, PacksRedInTheLowByte)
{
    const ColorCase& c = GetParam();
    EXPECT_EQ(RGB(c.r, c.g, c.b), c.packed);
    // QRgb keeps red above blue, the opposite of COLORREF, so passing the number through unchanged
    // would swap the two. Going there and back shows that both conversions reorder the channels.
    const QColor q = ToQColor(c.packed);
    EXPECT_EQ(q.red(), c.r);
    EXPECT_EQ(q.green(), c.g);
    EXPECT_EQ(q.blue(), c.b);
    EXPECT_EQ(FromQRgb(q.rgb()), c.packed);
}

// The last case has three different channels, so any swap shows: 200 is 0xC8, 208 is 0xD0 and 212
// is 0xD4, with blue leading in 0xC8D0D4.
INSTANTIATE_TEST_SUITE_P(Colours, ColorRefTest,
                         ::testing::Values(ColorCase{0, 56, 0, 0x3800}, ColorCase{0, 255, 0, 0xFF00},
                                           ColorCase{0, 64, 0, 0x4000}, ColorCase{0, 32, 0, 0x2000},
                                           ColorCase{255, 0, 0, 0xFF}, ColorCase{0, 0, 212, 0xD40000},
                                           ColorCase{255, 29, 29, 29 * 0x10100 + 0xFF},
                                           ColorCase{212, 208, 200, 0xC8D0D4}));

// ---------------------------------------------------------------- rectangles

struct RectangleCase
{
    const char* name;
    int x1, y1, x2, y2;
    // A QRect made from two points includes both of them, while the call leaves out its far edges:
    // corners (2,1) and (8,7) cover (2,1) to (7,6).
    QRect covered;  // pixels the call must touch; empty: none
};

void PrintTo(const RectangleCase& c, std::ostream* os)
{
    *os << c.name << " (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}

class RectangleTest : public ::testing::TestWithParam<RectangleCase>
{};

// On a black 12 × 10 canvas with a red pen and a blue brush, every pixel is
// red on the covered area's border, blue inside it and black outside it.
TEST_P(RectangleTest, OutlinesWithThePenAndFillsWithTheBrushUpToButNotIncludingTheSecondCorner)
{
    const RectangleCase& c = GetParam();
    CCanvas canvas(12, 10);
    canvas.SelectPen(CPen{kRed, 1});
    canvas.SelectBrush(CBrush{kBlue});
    canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    const QImage image = canvas.Image();
    // An image can only show what lies on it, so the box to compare with is clipped: (-3,-2) to
    // (3,2) becomes (0,0) to (3,2).
    const QRect covered = c.covered & image.rect();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            COLORREF expected = kBlack;
            // The border comes from the unclipped area. In "partly outside" only column 3 and row
            // 2 are red, and pixel (0,0) is blue, because the left and top edges lie off the
            // canvas.
            if (c.covered.contains(x, y)) {
                const bool border = x == c.covered.left() || x == c.covered.right() || y == c.covered.top() ||
                                    y == c.covered.bottom();
                expected = border ? kRed : kBlue;
            }
            // Stops at the first wrong pixel, as one misplaced edge could otherwise report dozens
            // of them.
            ASSERT_EQ(PixelAt(image, x, y), expected) << c.name << " at " << x << "," << y;
        }
    }
    EXPECT_EQ(BoxOfColor(image, kRed) | BoxOfColor(image, kBlue), covered) << c.name;
}

// "corners swapped" expects the same pixels as "plain": the edges left out are the right and
// bottom ones, whichever corner is passed first. With one or two columns every pixel is border, so
// no blue appears.
INSTANTIATE_TEST_SUITE_P(
    Corners, RectangleTest,
    ::testing::Values(RectangleCase{"plain", 2, 1, 8, 7, QRect(QPoint(2, 1), QPoint(7, 6))},
                      RectangleCase{"panel outline", 0, 0, 11, 9, QRect(QPoint(0, 0), QPoint(10, 8))},
                      RectangleCase{"corners swapped", 8, 7, 2, 1, QRect(QPoint(2, 1), QPoint(7, 6))},
                      RectangleCase{"one column", 4, 2, 5, 8, QRect(QPoint(4, 2), QPoint(4, 7))},
                      RectangleCase{"two columns, no inside", 4, 2, 6, 8, QRect(QPoint(4, 2), QPoint(5, 7))},
                      RectangleCase{"partly outside", -3, -2, 4, 3, QRect(QPoint(-3, -2), QPoint(3, 2))},
                      RectangleCase{"no width", 5, 2, 5, 8, QRect()}),
    [](const auto& info) {
        std::string name = info.param.name;
        // Test names may hold only letters, digits and underscores, so "two columns, no inside"
        // turns into two_columns__no_inside. The cast is needed because isalnum is undefined for
        // negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// ---------------------------------------------------------------- lines

using Pixels = std::set<std::pair<int, int>>;

// Collects positions into a set, so the order of drawing does not matter and a pixel painted twice
// counts once. Whatever falls outside the image cannot appear.
Pixels PixelsOfColor(const QImage& image, COLORREF color)
{
    Pixels pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (PixelAt(image, x, y) == color) pixels.insert({x, y});
    return pixels;
}

struct PolylineCase
{
    const char* name;
    std::vector<QPoint> points;  // MoveTo the first, LineTo the others
    Pixels drawn;
};

void PrintTo(const PolylineCase& c, std::ostream* os) { *os << c.name; }

class LineToTest : public ::testing::TestWithParam<PolylineCase>
{};

TEST_P(LineToTest, DrawsUpToButNotIncludingTheEndPoint)
{
    const PolylineCase& c = GetParam();
    CCanvas canvas(10, 10);
    canvas.SelectPen(CPen{kRed, 1});
    canvas.MoveTo(c.points.front().x(), c.points.front().y());
    // Each call starts from the position the previous one left, so a polyline needs only one
    // MoveTo.
    for (std::size_t i = 1; i < c.points.size(); ++i) canvas.LineTo(c.points[i].x(), c.points[i].y());
    // The position moves to the end point although that pixel is not drawn, and even when it lies
    // off the canvas, as (12,5) does here.
    EXPECT_EQ(canvas.CurrentPosition(), c.points.back());
    EXPECT_EQ(PixelsOfColor(canvas.Image(), kRed), c.drawn) << c.name;
}

// Leaving out the end point makes direction matter: "down" draws (3,2) but not (3,6), "up" the
// reverse. In "corner" the pixel (5,1) is skipped by the first segment and drawn by the second,
// giving 4 + 3 pixels without a hole. The tests are numbered, since these labels hold characters a
// test name may not.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineToTest,
    ::testing::Values(
        PolylineCase{"down", {{3, 2}, {3, 6}}, {{3, 2}, {3, 3}, {3, 4}, {3, 5}}},
        PolylineCase{"up", {{3, 6}, {3, 2}}, {{3, 6}, {3, 5}, {3, 4}, {3, 3}}},
        PolylineCase{"right", {{1, 4}, {5, 4}}, {{1, 4}, {2, 4}, {3, 4}, {4, 4}}},
        PolylineCase{"left", {{5, 4}, {1, 4}}, {{5, 4}, {4, 4}, {3, 4}, {2, 4}}},
        PolylineCase{"diagonal", {{0, 0}, {4, 4}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        PolylineCase{"anti-diagonal", {{6, 1}, {2, 5}}, {{6, 1}, {5, 2}, {4, 3}, {3, 4}}},
        PolylineCase{"zero length", {{4, 4}, {4, 4}}, {}},
        PolylineCase{"single step", {{4, 4}, {4, 5}}, {{4, 4}}},
        PolylineCase{"corner: each segment starts where the last one stopped",
                     {{1, 1}, {5, 1}, {5, 4}},
                     {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {5, 2}, {5, 3}}},
        PolylineCase{"leaves the canvas", {{7, 5}, {12, 5}}, {{7, 5}, {8, 5}, {9, 5}}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// A steep or shallow line has one pixel per step along its longer axis, from
// its start up to the step before its end.
TEST(LineToSlopes, OnePixelPerStepAlongTheLongerAxisWithoutTheEndPoint)
{
    // The first two lines join the same points in opposite directions, the third is steep and the
    // fourth nearly diagonal, so both choices of longer axis occur.
    const std::vector<std::pair<QPoint, QPoint>> lines = {
        {{0, 0}, {9, 3}}, {{9, 3}, {0, 0}}, {{2, 9}, {5, 0}}, {{8, 1}, {1, 7}}};
    for (const auto& [from, to] : lines) {
        CCanvas canvas(10, 10);
        canvas.SelectPen(CPen{kRed, 1});
        canvas.MoveTo(from.x(), from.y());
        canvas.LineTo(to.x(), to.y());
        const Pixels drawn = PixelsOfColor(canvas.Image(), kRed);
        // From (8,1) to (1,7) the distances are 7 and 6, so seven pixels are expected.
        const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
        EXPECT_EQ(static_cast<int>(drawn.size()), steps);
        EXPECT_TRUE(drawn.count({from.x(), from.y()}));
        EXPECT_FALSE(drawn.count({to.x(), to.y()}));
        const bool shallow = std::abs(to.x() - from.x()) >= std::abs(to.y() - from.y());
        // Keeps only the coordinate along the longer axis. Two pixels sharing one step would merge
        // here and leave fewer entries than steps, even where the total number of pixels is right.
        std::set<int> along;
        for (const auto& [x, y] : drawn) along.insert(shallow ? x : y);
        EXPECT_EQ(static_cast<int>(along.size()), steps) << "a gap or a doubled step";
    }
}

TEST(WidePen, DrawsEightPixelsAcrossWithRoundEnds)
{
    CCanvas canvas(60, 40);
    canvas.SelectPen(CPen{kRed, 8});
    canvas.MoveTo(10, 20);
    canvas.LineTo(40, 20);
    const QImage image = canvas.Image();
    int across = 0;
    // Column 25 lies midway between the ends at 10 and 40, far from the round caps, so it counts
    // the bare width of the pen.
    for (int y = 0; y < image.height(); ++y) across += PixelAt(image, 25, y) == kRed;
    EXPECT_EQ(across, 8);
    // The end reaches beyond the end point on the line's axis...
    EXPECT_EQ(PixelAt(image, 43, 20), kRed);
    // ...but a square end's corner stays empty.
    EXPECT_EQ(PixelAt(image, 43, 17), kBlack);
    // The same check at the start of the line: this pixel is 4 left of and 3 below (10,20), a
    // distance of 5, past the cap's radius of 4.
    EXPECT_EQ(PixelAt(image, 6, 23), kBlack);
    EXPECT_EQ(canvas.CurrentPosition(), QPoint(40, 20));
}

// ---------------------------------------------------------------- fonts

struct FontCase
{
    int points;
    // All four cases fit points * 96 / 72 cut to a whole number: 14 points give 18.67, hence 18.
    int pixels;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.points << " pt"; }

class PointFontTest : public ::testing::TestWithParam<FontCase>
{};

TEST_P(PointFontTest, IsDrawnAtItsFixedPixelHeightInAnArialMetricFace)
{
    const FontCase& c = GetParam();
    EXPECT_EQ(PointsToPixels(c.points), c.pixels);
    for (const bool bold : {false, true}) {
        const QFont font = CreatePointFont(CPointFont{c.points, bold, 0});
        // QFontInfo describes the font actually found, whereas QFont only repeats what was asked
        // for. Without that font installed the family check fails, and measured sizes elsewhere
        // could shift too.
        const QFontInfo info(font);
        EXPECT_EQ(info.pixelSize(), c.pixels);
        EXPECT_EQ(info.bold(), bold);
        EXPECT_EQ(info.family(), QStringLiteral("Liberation Sans")) << "\"Arial\" must resolve to its metric twin";
    }

    // A capital reaches up about seven tenths of the character height and
    // sits inside the measured cell.
    CCanvas canvas(60, 40);
    canvas.SelectFont(CPointFont{c.points, false, 0});
    canvas.SetBkColor(kWhite);
    canvas.SetTextColor(kBlack);
    canvas.TextOut(5, 5, QStringLiteral("H"));
    const QSize cell = canvas.GetTextExtent(QStringLiteral("H"));
    const QImage image = canvas.Image();
    // The text is as black as the untouched canvas, so the search is cropped to the cell, where
    // the white background makes the letter stand out.
    const QRect ink = InkBox(image.copy(QRect(QPoint(5, 5), cell)), [](COLORREF c) { return c == kBlack; });
    ASSERT_FALSE(ink.isEmpty());
    // For 14 points, 18 pixels, integer division allows an ink height of 10 to 15 and a cell
    // height of 19 to 22.
    EXPECT_GE(ink.height(), c.pixels * 6 / 10);
    EXPECT_LE(ink.height(), c.pixels * 8 / 10 + 1);
    EXPECT_GT(cell.height(), c.pixels);
    EXPECT_LE(cell.height(), c.pixels * 5 / 4);
}

INSTANTIATE_TEST_SUITE_P(PointSizes, PointFontTest,
                         ::testing::Values(FontCase{8, 10}, FontCase{10, 13}, FontCase{14, 18}, FontCase{16, 21}));

// ---------------------------------------------------------------- text

TEST(TextOut, OpaqueTextFillsItsWholeCellAndNothingElse)
{
    CCanvas canvas(120, 40);
    canvas.SelectFont(CPointFont{14, true, 0});
    canvas.SetBkColor(kWhite);
    canvas.SetTextColor(kRed);
    const QString text = QStringLiteral("Status: ij");
    const QSize extent = canvas.GetTextExtent(text);
    canvas.TextOut(7, 9, text);
    const QImage image = canvas.Image();
    const QRect cell(QPoint(7, 9), extent);
    // Anything not black was painted by TextOut, so equality proves both that the background fills
    // the cell to its edges and that nothing spills over.
    EXPECT_EQ(InkBox(image, [](COLORREF c) { return c != kBlack; }), cell);
    const QRect ink = BoxOfColor(image, kRed);
    EXPECT_TRUE(cell.contains(ink)) << "ink outside the measured cell";
    EXPECT_EQ(PixelAt(image, cell.left(), cell.top()), kWhite);
}

// A text's width is the plain sum of its characters' widths: no pair is
// drawn closer together, as kerning would.
TEST(TextExtent, IsTheSumOfTheCharactersWidths)
{
    CCanvas canvas(10, 10);
    for (const int points : {8, 14, 16}) {
        canvas.SelectFont(CPointFont{points, true, 0});
        // Holds pairs such as AV, To and Wa that fonts commonly kern; with kerning on, the whole
        // text would measure less than the sum. The small canvas is no obstacle, as nothing is
        // drawn.
        const QString text = QStringLiteral("AVATAR To Ty, Wa. 12.34");
        int sum = 0;
        for (const QChar ch : text) sum += canvas.GetTextExtent(QString(ch)).width();
        EXPECT_EQ(canvas.GetTextExtent(text).width(), sum) << points << " points";
    }
}

TEST(TextOut, TransparentTextLeavesTheCellAsItWas)
{
    CCanvas canvas(120, 40);
    canvas.SetBkMode(BkMode::Transparent);
    // Set on purpose although the mode ignores it: if the cell were filled after all, white pixels
    // would give it away.
    canvas.SetBkColor(kWhite);
    canvas.SetTextColor(kRed);
    canvas.TextOut(3, 3, QStringLiteral("Coverage"));
    const QImage image = canvas.Image();
    EXPECT_TRUE(BoxOfColor(image, kWhite).isEmpty());
    EXPECT_FALSE(BoxOfColor(image, kRed).isEmpty());
}

TEST(TextOut, EmptyTextMeasuresNoWidthAndDrawsNothing)
{
    CCanvas canvas(30, 30);
    canvas.SetBkColor(kWhite);
    EXPECT_EQ(canvas.GetTextExtent(QString()).width(), 0);
    // The height belongs to the font rather than to the characters, so it stays positive for an
    // empty text.
    EXPECT_GT(canvas.GetTextExtent(QString()).height(), 0);
    canvas.TextOut(3, 3, QString());
    EXPECT_TRUE(InkBox(canvas.Image(), [](COLORREF c) { return c != kBlack; }).isEmpty());
}

// A text turned 90° counter-clockwise is the level text's picture turned:
// its cell stands on the reference point, the text reading upward.
TEST(TextOut, TurnedTextIsTheLevelTextTurnedAboutTheCellsCorner)
{
    const QString text = QStringLiteral("Coverage Count");
    CCanvas level(200, 40);
    level.SelectFont(CPointFont{10, false, 0});
    level.SetBkColor(kWhite);
    level.SetTextColor(kRed);
    const QSize extent = level.GetTextExtent(text);
    level.TextOut(0, 0, text);
    // Cut to the cell, so that once turned it has the same size as the piece compared with it
    // below.
    const QImage levelCell = level.Image().copy(QRect(QPoint(0, 0), extent));

    CCanvas turned(60, 200);
    // The angle is in tenths of a degree, so 900 is a quarter turn.
    turned.SelectFont(CPointFont{10, false, 900});
    turned.SetBkColor(kWhite);
    turned.SetTextColor(kRed);
    EXPECT_EQ(turned.GetTextExtent(text), extent) << "the extent is measured along the text";
    const QPoint reference(12, 150);
    turned.TextOut(reference.x(), reference.y(), text);
    const QImage image = turned.Image();

    // Turning swaps the sides: the cell is as wide as the text is high. It starts at the reference
    // column and ends on row 149, just above the reference point, so the text must measure no more
    // than 150 pixels to fit.
    const QRect cell(reference.x(), reference.y() - extent.width(), extent.height(), extent.width());
    EXPECT_EQ(InkBox(image, [](COLORREF c) { return c != kBlack; }), cell);
    // With y running downwards, a rotation by -90 is counter-clockwise. The pictures must match in
    // every pixel, so glyphs rendered afresh at an angle would fail.
    EXPECT_EQ(image.copy(cell), levelCell.transformed(QTransform().rotate(-90)));
}

// ---------------------------------------------------------------- hand-over

TEST(CanvasHandOver, AFreshCanvasIsBlackAndTheWholePictureIsHandedOver)
{
    CImageTarget target(30, 20);
    CCanvas canvas(target.GetClientSize());
    EXPECT_EQ(InkBox(canvas.Image(), [](COLORREF c) { return c != kBlack; }), QRect());
    canvas.SelectPen(CPen{kRed, 1});
    canvas.MoveTo(0, 19);
    // Ends one past the last column, because the end point is left out and column 29 must still be
    // drawn.
    canvas.LineTo(30, 19);
    canvas.CopyTo(target);
    ASSERT_EQ(target.PresentCount(), 1);
    EXPECT_EQ(target.LastImage().size(), QSize(30, 20));
    EXPECT_EQ(PixelAt(target.LastImage(), 29, 19), kRed);

    // The control shows the top-left (w-2) x (h-2): the red bottom row is not among it.
    const QImage shown = target.Shown();
    // Rows 0 to 17 remain, while the red line is on row 19.
    EXPECT_EQ(shown.size(), QSize(28, 18));
    EXPECT_EQ(BoxOfColor(shown, kRed), QRect());

    // The picture went over whole: the canvas keeps nothing, and a call
    // after the hand-over changes nothing that was handed over.
    EXPECT_TRUE(canvas.Image().isNull());
    // The red pen is still selected, so this line would colour (5,0) if the canvas still shared
    // its pixels with the target.
    canvas.MoveTo(0, 0);
    canvas.LineTo(30, 0);
    EXPECT_EQ(PixelAt(target.LastImage(), 5, 0), kBlack);
}

TEST(CanvasHandOver, AnEmptyCanvasTakesEveryCallWithoutEffect)
{
    // One zero side is enough to leave the canvas without a picture, whatever the other side is.
    CCanvas canvas(0, 15);
    canvas.Rectangle(0, 0, 5, 5);
    canvas.LineTo(4, 4);
    canvas.TextOut(0, 0, QStringLiteral("x"));
    EXPECT_TRUE(canvas.Image().isNull());
    EXPECT_TRUE(VisibleArea(canvas.Image()).isNull());
}

}  // namespace

// ---- A picture of fewer pixels than the canvas is laid out in. ----

class ScaledCanvasTest : public ::testing::TestWithParam<double>
{
};

// Everything is drawn at one scale: a rectangle lands where its corners
// scale to, a text's cell shrinks with it, and the layout's own numbers
// (width, height, text extents) stay those of the full size.
TEST_P(ScaledCanvasTest, DrawsTheLayoutScaledToThePicture)
{
    const double dZoom = GetParam();
    const QSize laidOut(300, 120);
    // At a zoom of 0.75 the 300 x 120 layout gets a picture of 225 x 90 pixels.
    const QSize pixels(static_cast<int>(300 * dZoom), static_cast<int>(120 * dZoom));
    CCanvas canvas(laidOut, pixels);
    // Serves only as the reference for text extents; nothing is drawn on it.
    CCanvas full(laidOut);
    EXPECT_EQ(canvas.Width(), 300);
    EXPECT_EQ(canvas.Height(), 120);
    canvas.SelectPen(CPen{kWhite, 1});
    canvas.SelectBrush(CBrush{kWhite});
    // Pen and brush are both white, so this gives one solid block of 100 x 50 layout units without
    // a separate border to look for.
    canvas.Rectangle(20, 10, 120, 60);
    canvas.SelectFont(CPointFont{16, true, 0});
    full.SelectFont(CPointFont{16, true, 0});
    const QString text = QStringLiteral("Status: Running");
    EXPECT_EQ(canvas.GetTextExtent(text), full.GetTextExtent(text));
    canvas.SetBkColor(kWhite);
    canvas.SetTextColor(kRed);
    canvas.TextOut(100, 70, text);
    const QImage image = canvas.Image();
    ASSERT_EQ(image.size(), pixels);

    const auto near = [dZoom](const QRect& got, const QRect& laid) {
        // QRect::right() is the last column inside, QRectF::right() the edge after it, hence the +
        // 1 below. At a zoom of 0.5 the block should span 10 to 60 across, so a last column of 58
        // to 60 passes.
        const QRectF want(laid.x() * dZoom, laid.y() * dZoom, laid.width() * dZoom, laid.height() * dZoom);
        return std::abs(got.left() - want.left()) <= 1 && std::abs(got.top() - want.top()) <= 1 &&
               std::abs(got.right() + 1 - want.right()) <= 1 && std::abs(got.bottom() + 1 - want.bottom()) <= 1;
    };
    // The text's background is white too. Cropping at layout row 65, between the block's end at 60
    // and the text's start at 70, keeps it out of the box.
    const QRect box = InkBox(image.copy(0, 0, image.width(), static_cast<int>(65 * dZoom)),
                             [](COLORREF c) { return c == kWhite; });
    EXPECT_TRUE(near(box, QRect(20, 10, 100, 50))) << box.x() << "," << box.y() << " " << box.width() << "x"
                                                   << box.height();
    // The text in red inside its scaled cell, drawn at the smaller size (its
    // ink no taller than the scaled cell), not cut off at the full size.
    const QRect cell(QPoint(100, 70), full.GetTextExtent(text));
    const QRect ink = BoxOfColor(image, kRed);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), static_cast<int>(cell.left() * dZoom) - 1);
    EXPECT_LE(ink.right(), static_cast<int>((cell.right() + 1) * dZoom) + 1);
    EXPECT_LE(ink.bottom(), static_cast<int>((cell.bottom() + 1) * dZoom) + 1);
    // The limits above would also hold for a text cut short, so the ink must fill most of the
    // scaled cell's width.
    EXPECT_GT(ink.width(), cell.width() * dZoom * 0.8) << "the whole text, at the smaller size";
}

INSTANTIATE_TEST_SUITE_P(Zooms, ScaledCanvasTest, ::testing::Values(1.0, 0.9, 0.75, 0.5));
