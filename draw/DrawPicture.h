#pragma once

#include "Picture.h"

class CCanvas;

/// \brief Draws \p picture's shapes onto \p canvas in order, with the
/// canvas's own rules (GDI's rectangle and line ends, opaque text cells).
/// Leaves the canvas's pen, brush, font and colours as the last shape set them.
void DrawPicture(CCanvas& canvas, const Picture& picture);

/// \brief Texts measured as \p canvas draws them; the canvas's font is
/// unchanged afterwards. The canvas must outlive the measure.
TextMeasure CanvasTextMeasure(CCanvas& canvas);
