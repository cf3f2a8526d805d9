#pragma once

#include "ColorRef.h"

#include <QColor>

/// \brief The same colour as Qt sees it (opaque).
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

/// \brief The COLORREF of a pixel read back from an image (alpha ignored).
inline COLORREF FromQRgb(QRgb pixel) { return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)); }
