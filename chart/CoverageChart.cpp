/*
 * Both entry points pass a picture builder to one template, which gives it the client size and the
 * canvas's text measure, paints the result and copies it to the frame.
 */
#include "CoverageChart.h"

#include "Canvas.h"
#include "DrawPicture.h"
#include "PaintTarget.h"

namespace {

template <class TPictureOf>
void DrawChart(CPaintTarget& frame, const TPictureOf& pictureOf)
{
    const QSize client = frame.GetClientSize();
    if (client.width() <= 0 || client.height() <= 0)
        return;
    CCanvas canvas(frame);
    DrawPicture(canvas, pictureOf(client.width(), client.height(), CanvasTextMeasure(canvas)));
    canvas.CopyTo(frame);
}

}  // namespace

void DrawEmptyCoverageChart(CPaintTarget& frame)
{
    DrawChart(frame, EmptyCoverageChartPicture);
}

void DrawCoverageChart(CPaintTarget& frame, double dTargetCoverage, const HistogramCopier& copy,
                       const ExpectedDepths* pExpected)
{
    // Capturing by reference works because DrawChart calls the lambda before it returns.
    DrawChart(frame, [&](int W, int H, const TextMeasure& measure) {
        return CoverageChartPicture(W, H, dTargetCoverage, copy, pExpected, measure);
    });
}
