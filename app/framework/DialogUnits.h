#pragma once

#include <QRect>

/// Dialog units to pixels with the base units of an 8-point dialog font at
/// 96 pixels per inch (6 × 13 pixels per 4 × 8 units), truncated.
constexpr int DialogUnitsToPixelsX(int x) { return x * 6 / 4; }
constexpr int DialogUnitsToPixelsY(int y) { return y * 13 / 8; }

/// \brief A control's place and size in pixels from its place and size in
/// dialog units; each of the four is converted on its own.
constexpr QRect DialogRectToPixels(int x, int y, int width, int height)
{
    return QRect(DialogUnitsToPixelsX(x), DialogUnitsToPixelsY(y), DialogUnitsToPixelsX(width),
                 DialogUnitsToPixelsY(height));
}
