/*
 * Text is measured on the same canvas that then paints the picture, so the label positions worked
 * out from those extents fit the drawn text.
 */
#include "ComparisonChart.h"

#include "Canvas.h"
#include "DrawPicture.h"
#include "PaintTarget.h"

void DrawComparisonChart(CPaintTarget& frame, double dPoints, double dXMax, double dYMax,
                         const std::vector<ComparisonSeries>& series)
{
    const QSize client = frame.GetClientSize();
    // A frame without area is left untouched.
    if (client.width() <= 0 || client.height() <= 0)
        return;
    CCanvas canvas(client);
    Picture picture;
    AppendComparisonChart(picture, client.width(), client.height(), dPoints, dXMax, dYMax, series,
                          CanvasTextMeasure(canvas));
    DrawPicture(canvas, picture);
    canvas.CopyTo(frame);
}
