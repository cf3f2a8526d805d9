#pragma once

#include "Color.h"
#include "RunState.h"

#include <array>

/// The three colours of a framed text: inside, outline, letters.
struct PanelColours
{
    COLORREF fill;
    COLORREF frame;
    COLORREF text;
};

/// Each state's colours, shared by the Main Button's faces, the status panel
/// and the two headings, so that the window tells the state at a glance.
inline constexpr std::array<PanelColours, kRunStateCount> kStateColours{{
    {RGB(0, 0, 212), RGB(0, 0, 255), RGB(255, 255, 255)},    // blue: no genome
    {RGB(0, 212, 0), RGB(0, 255, 0), RGB(255, 255, 255)},    // green: loaded
    {RGB(212, 0, 0), RGB(255, 0, 0), RGB(255, 255, 255)},    // red: running
    {RGB(212, 212, 0), RGB(255, 255, 0), RGB(0, 0, 0)},      // yellow: finished
}};

/// The word on each state's button face; a '\n' breaks it into lines.
inline constexpr std::array<const char*, kRunStateCount> kButtonWords{
    "LOAD\nGENOME", "SEQ.\nGENOME", "ABORT", "RESET"};

/// Resource names of the button faces, in state order.
inline constexpr std::array<const char*, kRunStateCount> kButtonFaceNames{
    "IDB_LOAD_GENOME", "IDB_SEQ_GENOME", "IDB_ABORT", "IDB_RESET"};
