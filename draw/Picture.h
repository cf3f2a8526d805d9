#pragma once

#include "ColorRef.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

// A picture as a list of shapes in drawing order, in the pixels of the
// control it is drawn for: what the window's canvas and the page's canvas
// each draw, so that both editions place every pixel by the same rules.

/// \brief Character height in pixels of a font of \p points points:
/// 96 · 10 · N / 720, whole (8, 10, 14 and 16 points give 10, 13, 18, 21).
constexpr int PointsToPixels(int points) { return 96 * 10 * points / 720; }

/// \brief A text's font: "Arial" at a point size, bold or not, turned by
/// the escapement (tenths of a degree counter-clockwise; 900 reads upward).
struct PictureFont
{
    int nPoints = 10;
    bool bBold = false;
    int nEscapement = 0;
    bool operator==(const PictureFont&) const = default;
};

/// \brief A text's width along it and its cell's height, in pixels.
struct PictureExtent
{
    int cx = 0;
    int cy = 0;
    bool operator==(const PictureExtent&) const = default;
};

/// \brief How wide and high a text is in a font: each edition measures
/// with its own font machinery; the layout takes the numbers.
using TextMeasure = std::function<PictureExtent(const std::string& text, const PictureFont& font)>;

/// \brief x1..x2-1 by y1..y2-1 with a 1-pixel outline in the pen's colour
/// and the inside in the brush's.
struct PictureRect
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    COLORREF pen = 0;
    COLORREF brush = 0;
    bool operator==(const PictureRect&) const = default;
};

/// \brief A point of a line, in pixels (y grows down).
struct PicturePoint
{
    int x = 0;
    int y = 0;
    bool operator==(const PicturePoint&) const = default;
};

/// \brief Lines from each point to the next. A 1-pixel line covers the
/// pixels from its start up to, not including, its end; a wider one is
/// drawn with round ends and joins.
struct PictureLine
{
    std::vector<PicturePoint> points;
    COLORREF color = 0;
    int nWidth = 1;
    bool operator==(const PictureLine&) const = default;
};

/// \brief One line of text (UTF-8) with its cell's top-left at (x, y)
/// (turned texts turn about it), the cell filled with the background first.
struct PictureText
{
    int x = 0;
    int y = 0;
    std::string text;
    PictureFont font;
    COLORREF color = 0;
    COLORREF background = 0;
    bool operator==(const PictureText&) const = default;
};

/// \brief Columns of one pixel each from x = nLeft on, every one from row
/// nTop to nBottom - 1 in its own colour.
struct PictureColumns
{
    int nLeft = 0;
    int nTop = 0;
    int nBottom = 0;
    std::vector<COLORREF> colors;
    bool operator==(const PictureColumns&) const = default;
};

using PictureShape = std::variant<PictureRect, PictureLine, PictureText, PictureColumns>;

/// \brief The shapes of one picture, later ones over earlier ones.
using Picture = std::vector<PictureShape>;
