#pragma once

#include "ColorRef.h"
#include "Picture.h"

#include <utility>
#include <vector>

class CPaintTarget;

// The genome coverage map: one pixel column per sampled genome position, from
// white (not covered) through a visible pink (covered once) to red (covered to
// nine tenths of the target or more).

/// \brief Per-position depths as the map reads them, one position at a time.
/// The sequencer's depths change while the map reads them; a source only has
/// to give some recent value for each position it is asked about.
class CDepthSource
{
public:
    virtual ~CDepthSource() = default;
    /// Depth at nPos, 0 <= nPos < the length the map was given.
    virtual int Depth(int nPos) const = 0;
};

/// \brief Any object with an `int Depth(int) const` (the sequencer) as a depth
/// source; it must outlive this one.
template <class TDepths>
class CDepthsOf : public CDepthSource
{
public:
    explicit CDepthsOf(const TDepths& depths) : m_depths(depths) {}
    int Depth(int nPos) const override { return m_depths.Depth(nPos); }

private:
    const TDepths& m_depths;
};

/// \brief A plain int array as a depth source.
class CArrayDepthSource : public CDepthSource
{
public:
    explicit CArrayDepthSource(const int* pDepths) : m_pDepths(pDepths) {}
    int Depth(int nPos) const override { return m_pDepths[nPos]; }

private:
    const int* m_pDepths;
};

/// \brief The map's edges inside a w x h control: its columns run from
/// m_nLeft to m_nRight inclusive, each from row m_nTop to m_nBottom - 1.
struct GenomeMapBounds
{
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nTop = 0;
    int m_nBottom = 0;
};

GenomeMapBounds ComputeGenomeMapBounds(int w, int h);

/// \brief The genome position that column j of nColumns shows:
/// int((j * (1 / nColumns)) * nLength), at most nLength - 1. Only called
/// with nLength > 0.
int GenomeMapPosition(int j, int nColumns, int nLength);

/// \brief The genome positions [first, second) of the columns a click
/// (\p nX1 == \p nX2) or a drag from \p nX1 to \p nX2 went over, whichever
/// way, on the map's \p nWidth x \p nHeight pixels of a genome of \p nLength
/// bases; a point off the columns counts as the nearest.
std::pair<int, int> GenomeMapSpan(int nX1, int nX2, int nWidth, int nHeight, int nLength);

/// \brief The green and blue level c of a column of depth nDepth, for the
/// colour RGB(255, c, c): the map's colour rule (MapShade.h), white only
/// where nothing is covered, full red from nine tenths of the target.
int GenomeMapShade(int nDepth, double dTarget);

/// \brief The shade of every one of nColumns columns for a genome of nLength
/// positions. Empty when there is no position to sample (nLength <= 0) or no
/// column.
std::vector<int> GenomeMapShades(const CDepthSource& depths, int nLength, double dTarget, int nColumns);

/// The dark green around the map.
inline constexpr COLORREF kGenomeMapBackground = RGB(0, 32, 0);

/// \brief The genome map of a w x h control: all of it \p background; when
/// \p pDepths is given a white box 4 pixels beyond the map's columns on every
/// side, and each column in the shade of the depth at the one position it
/// samples (see GenomeMapShade). A genome of length 0 has no position to
/// sample: the white box stays empty. Reads \p pDepths at most once per
/// column and only at 0..nLength-1. Qt-free: the window and the page draw it.
Picture GenomeMapPicture(int w, int h, COLORREF background, const CDepthSource* pDepths, int nLength, double dTarget);

/// \brief The shades of nColumns columns from depths already sampled for a
/// map's columns (one per column, by GenomeMapPosition): each column its
/// own when there are as many, else the nearest by the same rule (a picture
/// of another width). Empty without depths.
std::vector<int> SampledMapShades(const std::vector<int>& columnDepths, double dTarget, int nColumns);

/// \brief GenomeMapPicture for depths already sampled for the map's columns
/// (the page's, which holds only those): no white box without \p pColumnDepths.
Picture SampledGenomeMapPicture(int w, int h, COLORREF background, const std::vector<int>* pColumnDepths,
                                double dTarget);

/// \brief Draws the genome map into \p control and hands it over in one step.
///
/// The picture GenomeMapPicture gives. Keeps no state: any thread, also two
/// at once for the same control.
void DrawGenomeMap(CPaintTarget& control, COLORREF background, const CDepthSource* pDepths, int nLength,
                   double dTarget);
