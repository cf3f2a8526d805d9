/*
 * Turns a genome's depths into one shade per pixel column: each column picks one position, and the
 * depth there sets its shade.
 */
#include "GenomeMapColumns.h"

#include <algorithm>
#include <cmath>

GenomeMapBounds ComputeGenomeMapBounds(int w, int h)
{
    GenomeMapBounds b;
    // Products are cut toward zero: a width of 500 gives columns 12 to 487, both included.
    b.m_nLeft = static_cast<int>(w * 0.025);
    b.m_nRight = static_cast<int>(w * 0.975);
    b.m_nTop = static_cast<int>(h * 0.15);
    b.m_nBottom = static_cast<int>(h * 0.85);
    return b;
}

int GenomeMapPosition(int j, int nColumns, int nLength)
{
    const double r = 1.0 / nColumns;
    const int p = static_cast<int>((j * r) * nLength);
    return p >= nLength ? nLength - 1 : p;
}

int GenomeMapShade(int nDepth, double dTarget)
{
    // With a target of 10 the cap is 9, so depth 1 gives t = 28 and shade 227.
    const double s = dTarget - dTarget * 0.1;
    double d = nDepth;
    if (d > s)
        d = std::trunc(s);
    // Tested after the cap, so a target of 0 returns here before 1.0 / s divides by zero.
    if (d == 0)
        return 255;
    const double q = 1.0 / s;
    const int t = static_cast<int>((d * q) * 255.0);
    // For a depth of 0 or more d <= s, so t lies in 0..255; the clamp only
    // keeps a nonsensical negative depth from making an invalid colour.
    return 255 - std::clamp(t, 0, 255);
}

std::vector<int> GenomeMapShades(const CDepthSource& depths, int nLength, double dTarget, int nColumns)
{
    std::vector<int> shades;
    if (nLength <= 0 || nColumns <= 0)
        return shades;
    shades.reserve(static_cast<std::size_t>(nColumns));
    for (int j = 0; j < nColumns; ++j)
        shades.push_back(GenomeMapShade(depths.Depth(GenomeMapPosition(j, nColumns, nLength)), dTarget));
    return shades;
}
