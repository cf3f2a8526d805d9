#pragma once

#include "Color.h"

#include <QImage>
#include <QRect>

#include <functional>

/// The pixels of \p image for which \p isInk holds, as their bounding box
/// (an empty QRect when there are none).
inline QRect InkBox(const QImage& image, const std::function<bool(COLORREF)>& isInk)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(FromQRgb(image.pixel(x, y)))) box |= QRect(x, y, 1, 1);
    return box;
}

/// The pixels of \p image that have the colour \p color.
inline QRect BoxOfColor(const QImage& image, COLORREF color)
{
    return InkBox(image, [color](COLORREF c) { return c == color; });
}

inline COLORREF PixelAt(const QImage& image, int x, int y) { return FromQRgb(image.pixel(x, y)); }
