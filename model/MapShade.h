#pragma once

// The genome map's colour rule: one column per sampled position, white where
// the position is not covered, red RGB(255, c, c) where it is, the redder
// the deeper. Plain arithmetic on numbers, shared by every edition's map.

/// \brief The green and blue level of the palest covered column: a pink the
/// eye tells from the map's white box at any target, so a covered position
/// is never drawn like an uncovered one.
inline constexpr int kMapPalestCovered = 216;

/// \brief The depth from which a column is full red: nine tenths of the
/// target, or 1 where that is below 1 (targets under 10/9).
inline double MapSaturationDepth(double dTarget)
{
    const double s = dTarget - dTarget * 0.1;
    return s > 1.0 ? s : 1.0;
}

/// \brief The level c of RGB(255, c, c) for a column of depth \p nDepth at
/// target \p dTarget: 255 (white) for depth 0 (or a nonsensical negative
/// one); 0 (full red) from the saturation depth s up; in between falling
/// linearly from kMapPalestCovered at depth 1 towards 0 at s, truncated, so
/// a deeper column is never paler than a shallower one.
inline int MapShade(int nDepth, double dTarget)
{
    if (nDepth <= 0)
        return 255;
    const double s = MapSaturationDepth(dTarget);
    if (nDepth >= s)
        return 0;
    // Here 1 <= nDepth < s, so s > 1 and the share lies in (0, 1].
    return static_cast<int>(kMapPalestCovered * ((s - nDepth) / (s - 1.0)));
}
