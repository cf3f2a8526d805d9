#pragma once

#include <cstdint>

// Colours as the pictures keep them, without any drawing library: the window
// converts them for Qt (Color.h), the page's module writes them as CSS.

/// A colour as the drawing code keeps it: 0x00BBGGRR, red in the low byte.
using COLORREF = std::uint32_t;

/// \brief Packs red, green and blue (each 0..255) into a COLORREF.
constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>(r & 0xFF) | (static_cast<COLORREF>(g & 0xFF) << 8) |
           (static_cast<COLORREF>(b & 0xFF) << 16);
}

constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
