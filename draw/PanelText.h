#pragma once

#include "Color.h"
#include "PanelPicture.h"

#include <QString>

class CPaintTarget;

/// \brief Draws one line of text, centred both ways, into one framed panel
/// (PanelTextPicture).
///
/// Composes the panel's whole inside off screen: the fill in \p background
/// with a 1-pixel line in \p frameColor along its top and left inner edges
/// (the right and bottom lines of the outline fall outside what the control
/// shows), then the text in "Arial" at \p pointSize points (bold: weight
/// 700), its cell filled with \p background. A text wider than the panel is
/// cut on both sides. The finished picture is handed to \p control in one
/// step, so a panel redrawn every tick never flickers.
///
/// \p alignment 1 centres the text; it is the only alignment there is.
/// Keeps no state: any thread, also two at once for the same control (the
/// later picture stays).
void DrawPanelText(CPaintTarget& control, const QString& text, int pointSize, COLORREF background,
                   COLORREF textColor, COLORREF frameColor, bool bold, int alignment = 1);
