/*
 * Composes the genome map on an off-screen canvas, then hands the whole picture to the control in
 * one step. An empty client area leaves the control untouched.
 */
#include "GenomeMap.h"

#include "Canvas.h"
#include "DrawPicture.h"
#include "PaintTarget.h"


void DrawGenomeMap(CPaintTarget& control, COLORREF background, const CDepthSource* pDepths, int nLength,
                   double dTarget)
{
    const QSize client = control.GetClientSize();
    const int w = client.width();
    const int h = client.height();
    if (w <= 0 || h <= 0)
        return;

    CCanvas canvas(control);
    DrawPicture(canvas, GenomeMapPicture(w, h, background, pDepths, nLength, dTarget));
    canvas.CopyTo(control);
}
