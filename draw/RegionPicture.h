#pragma once

// The region view's picture: the true genome, the scaffold and the consensus
// with their errors marked, the depth, and the reads placed there stacked in
// rows, at any zoom from the whole region down to readable letters.
#include "Canvas.h"

#include <QPoint>
#include <QRect>

#include <string>
#include <vector>

/// One read of the picture, as placed.
struct RegionPictureRead
{
    int nStart = 0;
    int nRow = 0;
    bool bReverse = false;
    bool bSeveral = false;  ///< placed at more than one start
    std::string bases;      ///< as placed
    std::vector<int> mismatches;  ///< genome positions where it differs from the scaffold
};

/// What the picture shows: genome positions [nFrom, nTo).
struct RegionPictureData
{
    int nFrom = 0;
    int nTo = 0;
    std::string genome, scaffold, consensus;
    std::vector<int> depth;
    std::vector<RegionPictureRead> reads;
    int nRows = 0;
    /// What the ruler calls each position of [nFrom, nTo): its place in the
    /// genome file, from 1 (empty: the position plus 1).
    std::vector<int> places;
    /// The record the ruler's places are in, written at its left (empty on
    /// a genome of one record).
    std::string record;
};

/// Where the picture is looked at: the genome position at the left edge of
/// the lanes and the pixels a base takes (below 1 when zoomed out).
struct RegionPictureViewport
{
    double dFirst = 0.0;
    double dPixelsPerBase = 1.0;
};

/// What a point of the picture shows.
struct RegionPictureHit
{
    enum Kind { Nothing, Base, Read } kind = Nothing;
    int q = 0;           ///< the genome position under the point (Base and Read)
    int nRead = -1;      ///< index into RegionPictureData::reads (Read)
};

/// \brief Draws and hit-tests the region picture; the lanes' layout is fixed
/// in pixels, so both use the same numbers.
class CRegionPicture
{
public:
    /// Width of the lane labels at the left.
    static constexpr int kLabelWidth = 76;
    /// Pixels a base needs before its letter is written.
    static constexpr double kLetterPixels = 9.0;

    /// The picture's height for \p data (all its rows).
    static int Height(const RegionPictureData& data, const RegionPictureViewport& view);
    static void Draw(CCanvas& canvas, const RegionPictureData& data, const RegionPictureViewport& view);
    static RegionPictureHit HitTest(const RegionPictureData& data, const RegionPictureViewport& view, QPoint point);
    /// The box of a keyboard cursor at position \p q: over the letter lanes
    /// and the depth for \p nRow -1, over that row of reads otherwise.
    static QRect CursorRect(const RegionPictureViewport& view, int q, int nRow);
};
