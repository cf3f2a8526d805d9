#pragma once

#include "ColorRef.h"
#include "Picture.h"

#include <array>
#include <string>

// The dialog's framed text panels without a canvas: their colours and where
// the text goes, the same in the window and the page.

/// The colours of the dialog's value panels (figures, file name, genome size
/// and the elapsed time): green text on dark green.
inline constexpr COLORREF kValuePanelBackground = RGB(0, 56, 0);
inline constexpr COLORREF kValuePanelText = RGB(0, 255, 0);
inline constexpr COLORREF kValuePanelFrame = RGB(0, 64, 0);

/// The three colours of a framed text: inside, outline, letters.
struct PanelColours
{
    COLORREF fill;
    COLORREF frame;
    COLORREF text;
};

/// The labels left of the value panels: black on the dialog's grey.
inline constexpr PanelColours kLabelPanelColours{RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0)};

/// Each run state's colours (no genome, loaded, running, finished), shared by
/// the Main Button's faces, the status panel and the two headings, so that
/// the window tells the state at a glance.
inline constexpr std::array<PanelColours, 4> kRunStateColours{{
    {RGB(0, 0, 212), RGB(0, 0, 255), RGB(255, 255, 255)},    // blue: no genome
    {RGB(0, 212, 0), RGB(0, 255, 0), RGB(255, 255, 255)},    // green: loaded
    {RGB(212, 0, 0), RGB(255, 0, 0), RGB(255, 255, 255)},    // red: running
    {RGB(212, 212, 0), RGB(255, 255, 0), RGB(0, 0, 0)},      // yellow: finished
}};

/// \brief One framed panel of w x h: the fill in \p background with its
/// 1-pixel outline in \p frameColor on columns 0 and w-2, rows 0 and h-2,
/// then \p text at \p nPoints points (bold or not) in \p textColor centred
/// both ways, its cell filled with \p background. The centring truncates
/// toward zero, so a text wider than the panel starts left of it. Empty for
/// a control without a client area.
Picture PanelTextPicture(int w, int h, const std::string& text, int nPoints, bool bBold, COLORREF background,
                         COLORREF textColor, COLORREF frameColor, const TextMeasure& measure);
