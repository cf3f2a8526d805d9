#pragma once

#include "Color.h"
#include "PanelPicture.h"
#include "RunState.h"

#include <array>

/// Each state's colours (PanelPicture.h), by run state.
inline constexpr const std::array<PanelColours, kRunStateCount>& kStateColours = kRunStateColours;

/// The word on each state's button face; a '\n' breaks it into lines.
inline constexpr std::array<const char*, kRunStateCount> kButtonWords{
    "LOAD\nGENOME", "SEQ.\nGENOME", "ABORT", "RESET"};

/// Resource names of the button faces, in state order.
inline constexpr std::array<const char*, kRunStateCount> kButtonFaceNames{
    "IDB_LOAD_GENOME", "IDB_SEQ_GENOME", "IDB_ABORT", "IDB_RESET"};
