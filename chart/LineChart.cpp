/*
 * Bridges Qt strings, canvases and paint targets to the chart pictures built elsewhere. Titles and
 * colours are first gathered into one style, a picture is computed from it with text sizes
 * measured on the canvas in use, and the picture is then drawn on that canvas. The full chart is
 * composed on its own canvas and copied to the target at the end, while the frame and overlay
 * functions draw on a canvas the caller owns.
 */
#include "LineChart.h"

#include "Canvas.h"
#include "ChartLayout.h"
#include "DrawPicture.h"
#include "PaintTarget.h"

QString FormatTickLabel(double dValue, int nDecimals)
{
    return QString::fromStdString(TickLabelText(dValue, nDecimals));
}

namespace {

LineChartStyle StyleOf(COLORREF background, COLORREF grid, COLORREF line, COLORREF text, const QString& yTitle,
                       int nYTitleSize, const QString& xTitle, int nXTitleSize, int nTickSize)
{
    return LineChartStyle{.background = background,
                          .grid = grid,
                          .line = line,
                          .text = text,
                          .yTitle = yTitle.toStdString(),
                          .nYTitleSize = nYTitleSize,
                          .xTitle = xTitle.toStdString(),
                          .nXTitleSize = nXTitleSize,
                          .nTickSize = nTickSize};
}

}  // namespace

void DrawOverlayLine(CCanvas& canvas, const ChartLayout& layout, double dPoints, double dYMax,
                     const ChartOverlay& overlay, int nPenWidth)
{
    // The layout must be the one the chart under it was drawn with, such as DrawLineChartFrame()
    // returns, or the line will not meet the grid.
    DrawPicture(canvas, Picture{OverlayLine(layout, dPoints, dYMax, overlay, nPenWidth)});
}

ChartLayout DrawLineChartFrame(CCanvas& canvas, COLORREF background, COLORREF grid, COLORREF text, double dPoints,
                               const QString& yTitle, int nYTitleSize, const QString& xTitle, int nXTitleSize,
                               int nTickSize, double dXMax, double dYMax)
{
    Picture picture;
    // A frame has no data line, so the style's line colour is merely filled with the background.
    const ChartLayout layout = AppendLineChartFrame(
        picture, canvas.Width(), canvas.Height(),
        StyleOf(background, grid, background, text, yTitle, nYTitleSize, xTitle, nXTitleSize, nTickSize), dPoints,
        dXMax, dYMax, CanvasTextMeasure(canvas));
    // What SelectFont() returns here is selected again after drawing, which leaves the caller's
    // canvas with its default font.
    const CPointFont defaultFont = canvas.SelectFont(CPointFont{});
    DrawPicture(canvas, picture);
    canvas.SelectFont(defaultFont);
    return layout;
}

void DrawLineChart(CPaintTarget& frame, COLORREF background, COLORREF grid, COLORREF line, COLORREF text,
                   double dPoints, const double* pValues, const QString& yTitle, int nYTitleSize,
                   const QString& xTitle, int nXTitleSize, int nTickSize, double dXMax, double dYMax)
{
    // Null values become a count of 0, so nothing is read through the pointer; otherwise 12.0
    // points mean 12 values.
    DrawLineChart(frame, background, grid, line, text, dPoints, pValues, pValues ? TruncToInt(dPoints) : 0, yTitle,
                  nYTitleSize, xTitle, nXTitleSize, nTickSize, dXMax, dYMax);
}

void DrawLineChart(CPaintTarget& frame, COLORREF background, COLORREF grid, COLORREF line, COLORREF text,
                   double dPoints, const double* pValues, int nValues, const QString& yTitle, int nYTitleSize,
                   const QString& xTitle, int nXTitleSize, int nTickSize, double dXMax, double dYMax,
                   const ChartOverlay* pOverlay)
{
    const QSize client = frame.GetClientSize();
    // An empty client area ends the call before a canvas is made, leaving the frame untouched.
    if (client.width() <= 0 || client.height() <= 0)
        return;
    CCanvas canvas(frame);
    DrawPicture(canvas, LineChartPicture(client.width(), client.height(),
                                         StyleOf(background, grid, line, text, yTitle, nYTitleSize, xTitle,
                                                 nXTitleSize, nTickSize),
                                         dPoints, pValues, nValues, dXMax, dYMax, pOverlay,
                                         CanvasTextMeasure(canvas)));
    // The frame gets its pixels only here, once the picture is complete, so no half-drawn chart
    // reaches it.
    canvas.CopyTo(frame);
}
