#include "GenomeMap.h"

#include "Canvas.h"
#include "MapShade.h"
#include "PaintTarget.h"


GenomeMapBounds ComputeGenomeMapBounds(int w, int h)
{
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
    const int p = static_cast<int>((j * r) * nLength);
    return p >= nLength ? nLength - 1 : p;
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

void DrawGenomeMap(CPaintTarget& control, COLORREF background, const CDepthSource* pDepths, int nLength,
                   double dTarget)
{
    const QSize client = control.GetClientSize();
    const int w = client.width();
    const int h = client.height();
    if (w <= 0 || h <= 0)
        return;

    CCanvas canvas(control);
    canvas.SetBkColor(background);
    canvas.SetBkMode(BkMode::Opaque);

    // All of the picture that the control shows is the background.
    canvas.SelectPen(CPen{background, 1});
    canvas.SelectBrush(CBrush{background});
    canvas.Rectangle(0, 0, w - 1, h - 1);

    if (pDepths) {
        const GenomeMapBounds b = ComputeGenomeMapBounds(w, h);
        // The white box reaches 4 pixels beyond the columns on every side.
        canvas.SelectPen(CPen{RGB(255, 255, 255), 1});
        canvas.SelectBrush(CBrush{RGB(255, 255, 255)});
        canvas.Rectangle(b.m_nLeft - 4, b.m_nTop - 4, b.m_nRight + 4, b.m_nBottom + 4);

        // One column per sampled position, rows top to bottom - 1.
        const std::vector<int> shades = GenomeMapShades(*pDepths, nLength, dTarget, b.m_nRight - b.m_nLeft + 1);
        for (std::size_t j = 0; j < shades.size(); ++j) {
            const int x = b.m_nLeft + static_cast<int>(j);
            canvas.SelectPen(CPen{RGB(255, shades[j], shades[j]), 1});
            canvas.MoveTo(x, b.m_nTop);
            canvas.LineTo(x, b.m_nBottom);
        }
    }
    canvas.CopyTo(control);
}
