// The genome map's geometry and colours, without a canvas: GenomeMap.cpp
// draws it in the window, the module hands it to the page.
#include "GenomeMap.h"

#include "MapShade.h"

#include <algorithm>

GenomeMapBounds ComputeGenomeMapBounds(int w, int h)
{
    // Products are cut toward zero, so the margins stay whole pixels: a control 100 wide and 50
    // high gives columns 2 to 97 and rows 7 up to 42.
    GenomeMapBounds b;
    b.m_nLeft = static_cast<int>(w * 0.025);
    b.m_nRight = static_cast<int>(w * 0.975);
    b.m_nTop = static_cast<int>(h * 0.15);
    b.m_nBottom = static_cast<int>(h * 0.85);
    return b;
}

int GenomeMapPosition(int j, int nColumns, int nLength)
{
    const double r = 1.0 / nColumns;
    // Column 3 of 4 over 10 positions gives 0.75 * 10 = 7.5, so position 7. With more columns than
    // positions, neighbours repeat a position.
    const int p = static_cast<int>((j * r) * nLength);
    // Holds the result below nLength should the product round up to it. A length of 0 would give
    // -1, so the shade loops return before calling this.
    return p >= nLength ? nLength - 1 : p;
}

std::pair<int, int> GenomeMapSpan(int nX1, int nX2, int nWidth, int nHeight, int nLength)
{
    const GenomeMapBounds b = ComputeGenomeMapBounds(nWidth, nHeight);
    // At least one column, so that the clamp's range and the division in GenomeMapPosition stay
    // valid on a control too narrow for a map.
    const int nColumns = std::max(1, b.m_nRight - b.m_nLeft);
    const auto at = [&](int x) { return GenomeMapPosition(std::clamp(x - b.m_nLeft, 0, nColumns - 1), nColumns, nLength); };
    // Ordering the two ends makes the drag's direction irrelevant; the + 1 turns the last sampled
    // position into an exclusive end, so a click still spans one position.
    return {at(std::min(nX1, nX2)), std::min(nLength, at(std::max(nX1, nX2)) + 1)};
}

int GenomeMapShade(int nDepth, double dTarget)
{
    return MapShade(nDepth, dTarget);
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

std::vector<int> SampledMapShades(const std::vector<int>& columnDepths, double dTarget, int nColumns)
{
    std::vector<int> shades;
    const int nDepths = static_cast<int>(columnDepths.size());
    if (nDepths <= 0 || nColumns <= 0)
        return shades;
    shades.reserve(static_cast<std::size_t>(nColumns));
    for (int j = 0; j < nColumns; ++j) {
        // The sampled depths stand in for the genome, their count for its length: column 5 of 8
        // over 4 depths reads depth 2. Equal counts skip the formula because its rounding can slip
        // a column: 1 * (1.0 / 49) * 49 falls just under 1 and would read depth 0.
        const int at = nDepths == nColumns ? j : GenomeMapPosition(j, nColumns, nDepths);
        shades.push_back(GenomeMapShade(columnDepths[static_cast<std::size_t>(at)], dTarget));
    }
    return shades;
}

namespace {

// The background, and with shades the white box and one column per shade.
template <class TShadesOf>
Picture MapPictureOf(int w, int h, COLORREF background, bool bGenome, const TShadesOf& shadesOf)
{
    Picture picture;
    if (w <= 0 || h <= 0)
        return picture;
    // All of the picture that the control shows is the background.
    picture.push_back(PictureRect{0, 0, w - 1, h - 1, background, background});
    if (!bGenome)
        return picture;
    const GenomeMapBounds b = ComputeGenomeMapBounds(w, h);
    // The white box reaches 4 pixels beyond the columns on every side.
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    picture.push_back(PictureRect{b.m_nLeft - 4, b.m_nTop - 4, b.m_nRight + 4, b.m_nBottom + 4, kWhite, kWhite});
    // One column per sampled position, rows top to bottom - 1.
    PictureColumns columns{b.m_nLeft, b.m_nTop, b.m_nBottom, {}};
    // The + 1 counts m_nRight itself: edges 2 and 97 make 96 columns.
    for (const int c : shadesOf(b.m_nRight - b.m_nLeft + 1))
        columns.colors.push_back(RGB(255, c, c));
    picture.push_back(std::move(columns));
    return picture;
}

}  // namespace

Picture GenomeMapPicture(int w, int h, COLORREF background, const CDepthSource* pDepths, int nLength, double dTarget)
{
    // The lambda runs only when bGenome is true, so a null pDepths is never dereferenced.
    return MapPictureOf(w, h, background, pDepths != nullptr, [&](int nColumns) {
        return GenomeMapShades(*pDepths, nLength, dTarget, nColumns);
    });
}

Picture SampledGenomeMapPicture(int w, int h, COLORREF background, const std::vector<int>* pColumnDepths,
                                double dTarget)
{
    // Null and empty differ: null leaves the bare background, an empty vector still gets the white
    // box, without columns.
    return MapPictureOf(w, h, background, pColumnDepths != nullptr, [&](int nColumns) {
        return SampledMapShades(*pColumnDepths, dTarget, nColumns);
    });
}
