/*
 * Draws text panels into an in-memory image target and checks the resulting pixels, so no window
 * is needed. Each test sends a client size, a text and a colour set through DrawPanelText, takes
 * the last picture handed over, and usually crops it to the part a control shows before looking at
 * pixels. The expected position of the ink comes either from the frame and fill colours or from
 * the same text drawn alone on a canvas of its exact size. The last test shares one target between
 * two threads and compares whole pictures with ones drawn beforehand on a single thread.
 */
#include "Canvas.h"
#include "ImageTarget.h"
#include "PanelText.h"
#include "PixelTools.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>

namespace {

struct PanelColors
{
    // The order here is fill, frame, text, but DrawPanelText takes fill, text, frame. Pass the
    // fields by name, as all three are COLORREF and a swap would still compile.
    COLORREF fill, frame, text;
};

// The dialog's colour sets: label, value, and the four run states.
constexpr PanelColors kLabel{RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0)};
constexpr PanelColors kValue{kValuePanelBackground, kValuePanelFrame, kValuePanelText};
// In each state set the frame is the fill with its 212 channels raised to 255, so a frame pixel
// inside the panel can be told from the fill.
constexpr PanelColors kState0{RGB(0, 0, 212), RGB(0, 0, 255), RGB(255, 255, 255)};
constexpr PanelColors kState1{RGB(0, 212, 0), RGB(0, 255, 0), RGB(255, 255, 255)};
constexpr PanelColors kState2{RGB(212, 0, 0), RGB(255, 0, 0), RGB(255, 255, 255)};
constexpr PanelColors kState3{RGB(212, 212, 0), RGB(255, 255, 0), RGB(0, 0, 0)};

// Returns the whole picture at client size, including the edge that the control hides; callers
// crop it with VisibleArea when they want what the user sees. The target is new on each call, so
// its count starts afresh.
QImage DrawPanel(QSize client, const QString& text, int points, bool bold, const PanelColors& colors)
{
    CImageTarget target(client);
    DrawPanelText(target, text, points, colors.fill, colors.text, colors.frame, bold, 1);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(target.PresentCount(), 1) << "one hand-over per call";
    return target.LastImage();
}

/// The text alone, drawn at its cell's top-left corner (0, 0).
QImage DrawTextAlone(const QString& text, int points, bool bold, const PanelColors& colors)
{
    CCanvas canvas(1, 1);
    // This one-pixel canvas only measures: the size of the real canvas must be known before it is
    // built. The font is selected again on the second canvas, and both must use the same one or
    // the cell would not fit the text.
    canvas.SelectFont(CPointFont{points, bold, 0});
    CCanvas alone(canvas.GetTextExtent(text));
    alone.SelectFont(CPointFont{points, bold, 0});
    alone.SetBkColor(colors.fill);
    alone.SetTextColor(colors.text);
    alone.TextOut(0, 0, text);
    return alone.Image();
}

QSize TextExtent(const QString& text, int points, bool bold)
{
    CCanvas canvas(1, 1);
    canvas.SelectFont(CPointFont{points, bold, 0});
    return canvas.GetTextExtent(text);
}

// ---------------------------------------------------------------- fill and frame lines

struct PanelCase
{
    const char* name;
    QSize client;
    const char* text;
    int points;
    bool bold;
    PanelColors colors;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PanelCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name << " \"" << c.text << '"'; }

class PanelFrameTest : public ::testing::TestWithParam<PanelCase>
{};

TEST_P(PanelFrameTest, FillsThePanelWithFrameLinesAtTopAndLeftOnly)
{
    const PanelCase& c = GetParam();
    const QImage whole = DrawPanel(c.client, QString::fromUtf8(c.text), c.points, c.bold, c.colors);
    ASSERT_EQ(whole.size(), c.client);
    const QImage shown = VisibleArea(whole);
    const int w = shown.width();
    const int h = shown.height();
    // A 112 x 24 client shows 110 x 22 pixels, columns 0 to 109, so the outline's right line at
    // column 110 falls just outside.
    ASSERT_EQ(shown.size(), c.client - QSize(2, 2));

    // The frame row and column must be unbroken, so a case added to this suite needs a text whose
    // cell fits inside the panel without reaching row 0 or column 0.
    for (int x = 0; x < w; ++x) EXPECT_EQ(PixelAt(shown, x, 0), c.colors.frame) << c.name << " top row, x " << x;
    for (int y = 0; y < h; ++y) EXPECT_EQ(PixelAt(shown, 0, y), c.colors.frame) << c.name << " left column, y " << y;
    int ink = 0;
    for (int y = 1; y < h; ++y) {
        for (int x = 1; x < w; ++x) {
            const COLORREF pixel = PixelAt(shown, x, y);
            // Only the two exact colours pass, so smoothed glyph edges would fail here as well as
            // misplaced frame lines. The first stray pixel ends the test instead of reporting
            // thousands.
            ASSERT_TRUE(pixel == c.colors.fill || pixel == c.colors.text)
                << c.name << ": a stray colour at " << x << "," << y << " (frame lines only at top and left)";
            ink += pixel == c.colors.text;
        }
    }
    // Ink must appear exactly when the text is not empty; the empty case thus proves that nothing
    // but fill is drawn inside.
    EXPECT_EQ(ink > 0, *c.text != '\0') << c.name;

    // The outline's right and bottom lines are drawn, one pixel inside the
    // picture's edge, where the control does not show them.
    EXPECT_EQ(PixelAt(whole, c.client.width() - 2, c.client.height() / 2), c.colors.frame);
    EXPECT_EQ(PixelAt(whole, c.client.width() / 2, c.client.height() - 2), c.colors.frame);
}

// GoogleTest allows no spaces in test names, so the generator below maps the two names that have
// them; another such name needs its own mapping. The std::string wrappers make the comparisons go
// by content, not by pointer.
INSTANTIATE_TEST_SUITE_P(
    ColourSets, PanelFrameTest,
    ::testing::Values(PanelCase{"label", QSize(112, 24), "Status:", 14, true, kLabel},
                      PanelCase{"value", QSize(150, 30), "4938920", 16, true, kValue},
                      PanelCase{"state0", QSize(460, 32), "No Genome Loaded", 16, true, kState0},
                      PanelCase{"state1", QSize(460, 32), "Genome Loaded & Ready For Assembly", 16, true, kState1},
                      PanelCase{"state2", QSize(460, 32), "Scaffold Consensus Algorithm Running", 16, true, kState2},
                      PanelCase{"state3", QSize(460, 32), "The Genome Was Solved: 99.987% Accurate.", 16, true, kState3},
                      PanelCase{"small", QSize(200, 20), "a_rather_long_file_name_here.fa", 8, true, kValue},
                      PanelCase{"regular weight", QSize(112, 24), "Cache Hits:", 14, false, kLabel},
                      PanelCase{"empty text", QSize(90, 24), "", 14, true, kValue}),
    [](const auto& info) { return std::string(info.param.name == std::string("regular weight") ? "regular"
                                              : info.param.name == std::string("empty text")   ? "empty"
                                                                                               : info.param.name); });

// ---------------------------------------------------------------- centring

struct CentringCase
{
    int extraWidth;   // panel width (after the hidden column pair) minus the text width
    int extraHeight;  // the same for the height
    // Counted in the visible picture; negative when the text begins left of or above it.
    int x, y;         // where the text cell's top-left corner must be
};

void PrintTo(const CentringCase& c, std::ostream* os)
{
    *os << "room " << c.extraWidth << " x " << c.extraHeight << " -> (" << c.x << ", " << c.y << ")";
}

class PanelCentringTest : public ::testing::TestWithParam<CentringCase>
{};

// x = (w − cx) / 2 and y = (h − cy) / 2, each truncated toward zero: the ink
// in the panel is the lone text's ink moved to (x, y), cut at the panel's
// edges, whatever it covers of the frame lines.
TEST_P(PanelCentringTest, PutsTheTextCellAtHalfTheFreeRoomTruncatedTowardZero)
{
    const CentringCase& c = GetParam();
    const QString text = QStringLiteral("Genome Loaded & Ready For Assembly");
    const QSize extent = TextExtent(text, 16, true);
    // The room is added to the full client size, not to the visible one. With room 2 the visible
    // area is exactly as wide as the text, which starts at 1 and so loses its last column.
    const QSize client(extent.width() + c.extraWidth, extent.height() + c.extraHeight);
    const QImage shown = VisibleArea(DrawPanel(client, text, 16, true, kState1));
    const QImage alone = DrawTextAlone(text, 16, true, kState1);
    ASSERT_EQ(alone.size(), extent);

    int ink = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Maps a panel pixel back into the lone text: with x = -30, panel column 0 is text
            // column 30. The contains() test must come first, since the point can lie outside the
            // lone image.
            const QPoint inText(x - c.x, y - c.y);
            const bool expected = alone.rect().contains(inText) && PixelAt(alone, inText.x(), inText.y()) == kState1.text;
            const bool actual = PixelAt(shown, x, y) == kState1.text;
            ASSERT_EQ(actual, expected) << "at " << x << "," << y << " for a panel of " << client.width() << " x "
                                        << client.height();
            ink += actual;
        }
    }
    // Without this, two blank pictures would agree and pass.
    EXPECT_GT(ink, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, PanelCentringTest,
    ::testing::Values(CentringCase{21, 11, 10, 5},   // halves of odd room are cut
                      CentringCase{40, 12, 20, 6},   // even room splits evenly
                      CentringCase{2, 2, 1, 1},
                      CentringCase{1, 1, 0, 0},      // one pixel narrower than the panel: starts at 0
                      CentringCase{0, 0, 0, 0},
                      CentringCase{-1, -1, 0, 0},    // -0.5 truncates toward zero, to 0
                      CentringCase{-2, -2, -1, -1},  // wider than the panel: cut on both sides
                      CentringCase{-3, 8, -1, 4},    // -1.5 truncates to -1, not -2
                      CentringCase{-60, 8, -30, 4}));

TEST(PanelText, AWideTextCoversTheLeftFrameLineWithItsOpaqueCell)
{
    const QString text = QStringLiteral("The Genome Was Not Solved. Sequencing Aborted.");
    const QSize extent = TextExtent(text, 16, true);
    // Half the text's width leaves negative room, so the cell starts left of the panel and crosses
    // column 0. The 10 extra rows put its top at 10 / 2 = 5, with frame still visible above and
    // below.
    const QImage shown = VisibleArea(DrawPanel(QSize(extent.width() / 2, extent.height() + 10), text, 16, true, kState3));
    const int y = 5;  // the cell's rows are y .. y + cy - 1
    for (int row = y; row < y + extent.height(); ++row)
        EXPECT_NE(PixelAt(shown, 0, row), kState3.frame) << "row " << row;
    EXPECT_EQ(PixelAt(shown, 0, y - 1), kState3.frame);
    EXPECT_EQ(PixelAt(shown, 0, y + extent.height()), kState3.frame);
}

TEST(PanelText, PanelsOfEqualHeightShowTheirTextsOnTheSameLine)
{
    // Same font and same height of 26 give the same vertical offset; only the widths and texts
    // differ.
    const QImage narrow = VisibleArea(DrawPanel(QSize(90, 26), QStringLiteral("Matches:"), 14, false, kLabel));
    const QImage wide = VisibleArea(DrawPanel(QSize(230, 26), QStringLiteral("Reads Read:"), 14, false, kLabel));
    const QRect a = BoxOfColor(narrow, kLabel.text);
    const QRect b = BoxOfColor(wide, kLabel.text);
    // Both texts have capitals and no descender: the same top and bottom.
    EXPECT_EQ(a.top(), b.top());
    EXPECT_EQ(a.bottom(), b.bottom());
}

TEST(PanelText, DrawingTheSamePanelTwiceGivesTheSamePixels)
{
    const QSize client(240, 30);
    const QString text = QStringLiteral("0 : 01 : 02 : 05 . 50");
    const QImage first = DrawPanel(client, text, 14, true, kValue);
    const QImage second = DrawPanel(client, text, 14, true, kValue);
    EXPECT_EQ(first, second);
    // One changed digit must change the picture, which shows that the equality above is not met by
    // any two panels of this size.
    EXPECT_NE(first, DrawPanel(client, QStringLiteral("0 : 01 : 02 : 05 . 51"), 14, true, kValue));
}

TEST(PanelText, AControlWithoutAClientAreaGetsNoPicture)
{
    for (const QSize size : {QSize(0, 20), QSize(40, 0), QSize(-3, -3)}) {
        // A new target for each size keeps the counts apart. One dimension of zero is enough to
        // suppress the picture.
        CImageTarget target(size);
        DrawPanelText(target, QStringLiteral("x"), 14, kValue.fill, kValue.text, kValue.frame, true, 1);
        EXPECT_EQ(target.PresentCount(), 0);
    }
}

// The dialog's thread and the ticker draw the same panel at once: every
// picture handed over is whole, and the last one stays.
TEST(PanelText, TwoThreadsDrawingTheSamePanelHandOverWholePictures)
{
    const QSize client(240, 30);
    const QString texts[2] = {QStringLiteral("0 : 00 : 00 : 12 . 33"), QStringLiteral("Reads Mapped:")};
    const QImage expected[2] = {DrawPanel(client, texts[0], 14, true, kValue),
                                DrawPanel(client, texts[1], 14, true, kValue)};
    // The two pictures must differ, or the threads' results could not be told apart.
    ASSERT_NE(expected[0], expected[1]);

    CImageTarget target(client);
    std::atomic<bool> torn{false};
    constexpr int kRounds = 60;
    auto draw = [&](int which) {
        for (int i = 0; i < kRounds; ++i) {
            DrawPanelText(target, texts[which], 14, kValue.fill, kValue.text, kValue.frame, true, 1);
            // This may already be the other thread's picture, so either expected one is accepted.
            // A mismatch only sets the flag, and the assertion runs once on the main thread.
            const QImage last = target.LastImage();
            if (last != expected[0] && last != expected[1]) torn = true;
        }
    };
    std::thread first(draw, 0);
    std::thread second(draw, 1);
    // Both joins must come before the checks and before the locals that the lambda captures by
    // reference go out of scope.
    first.join();
    second.join();
    EXPECT_FALSE(torn);
    // Two threads of 60 rounds must give 120 hand-overs: none is dropped or merged when the draws
    // collide.
    EXPECT_EQ(target.PresentCount(), 2 * kRounds);
    EXPECT_TRUE(target.LastImage() == expected[0] || target.LastImage() == expected[1]);
}

}  // namespace
