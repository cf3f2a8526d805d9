#include "DataLine.h"

#include <algorithm>

namespace {

/// The points of one pixel column, gathered in order.
class CColumnGroup
{
public:
    explicit CColumnGroup(std::vector<ChartPixel>& corners) : m_corners(corners) {}

    void Add(ChartPixel p)
    {
        if (m_bOpen && p.x != m_x)
            Flush();
        if (!m_bOpen) {
            m_bOpen = true;
            m_x = p.x;
            m_yFirst = m_yTop = m_yBottom = p.y;
        }
        m_yTop = std::min(m_yTop, p.y);
        m_yBottom = std::max(m_yBottom, p.y);
        m_yLast = p.y;
    }

    // First, highest, lowest, last: the column's whole extent, entered where
    // the line comes in and left where it goes on.
    void Flush()
    {
        if (!m_bOpen)
            return;
        for (const int y : {m_yFirst, m_yTop, m_yBottom, m_yLast})
            if (m_corners.empty() || m_corners.back() != ChartPixel{m_x, y})
                m_corners.push_back({m_x, y});
        m_bOpen = false;
    }

private:
    std::vector<ChartPixel>& m_corners;
    bool m_bOpen = false;
    int m_x = 0;
    int m_yFirst = 0;
    int m_yTop = 0;
    int m_yBottom = 0;
    int m_yLast = 0;
};

}  // namespace

std::vector<ChartPixel> DataLineCorners(const ChartLayout& layout, double dPoints, const double* pValues,
                                        int nValues, double dYMax)
{
    std::vector<ChartPixel> corners;
    if (!(dPoints - 2 >= 0))
        return corners;
    const int nPoints = TruncToInt(dPoints);
    nValues = std::clamp(nValues, 0, nPoints);
    const auto valueAt = [&](int i) { return i < nValues ? pValues[i] : 0.0; };

    if (nPoints <= layout.m_nPlotWidth) {
        // Each point has a column of its own: every point is a corner.
        corners.reserve(static_cast<std::size_t>(nPoints));
        for (int i = 0; i < nPoints; ++i)
            corners.push_back(DataPoint(layout, i, dPoints, valueAt(i), dYMax));
        return corners;
    }

    CColumnGroup column(corners);
    for (int i = 0; i < nValues; ++i)
        column.Add(DataPoint(layout, i, dPoints, pValues[i], dYMax));
    if (nValues < nPoints) {
        // Every point from nValues on is 0: they lie on one row, so the first
        // and the last of them stand for all.
        column.Add(DataPoint(layout, nValues, dPoints, 0.0, dYMax));
        column.Add(DataPoint(layout, nPoints - 1, dPoints, 0.0, dYMax));
    }
    column.Flush();
    return corners;
}
