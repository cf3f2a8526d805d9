#pragma once

#include "ChartPicture.h"
#include "Color.h"

#include <QString>

class CCanvas;
class CPaintTarget;
struct ChartLayout;

/// \brief TickLabelText (ChartPicture.h) as a QString.
QString FormatTickLabel(double dValue, int nDecimals);

/// \brief Draws a line chart into \p frame and hands it over in one step.
///
/// On a \p background ground: the x title at the bottom, the y title turned to
/// read upward at the left, tick labels in \p text colour, a 1-pixel grid in
/// \p grid colour and the data as an 8-pixel line in \p line colour. The x axis
/// runs over point indices 0 .. dPoints - 1: one label per point up to 11
/// points, else eleven labels at tenths of \p dXMax. The y axis runs from 0 to
/// \p dYMax in tenths. \p pValues holds int(dPoints) values, or is null for a
/// chart without data (then no line is drawn). Keeps no state: any thread,
/// also two at once for the same frame.
void DrawLineChart(CPaintTarget& frame, COLORREF background, COLORREF grid, COLORREF line, COLORREF text,
                   double dPoints, const double* pValues, const QString& yTitle, int nYTitleSize,
                   const QString& xTitle, int nXTitleSize, int nTickSize, double dXMax, double dYMax);

/// \brief The same chart for a series whose points from \p nValues on are
/// all 0: \p pValues holds only the first nValues. Its cost does not grow
/// with dPoints: points that share a pixel column of the plot are drawn as
/// that column's extent (see DataLineCorners). With \p pOverlay, its line
/// and legend are drawn last (only over a chart with data); without, nothing
/// else changes. The picture is LineChartPicture's.
void DrawLineChart(CPaintTarget& frame, COLORREF background, COLORREF grid, COLORREF line, COLORREF text,
                   double dPoints, const double* pValues, int nValues, const QString& yTitle, int nYTitleSize,
                   const QString& xTitle, int nXTitleSize, int nTickSize, double dXMax, double dYMax,
                   const ChartOverlay* pOverlay = nullptr);

/// \brief The line chart without its data: fills \p canvas with \p background,
/// draws the titles, the tick labels and the grid as DrawLineChart() does,
/// and returns the layout the data is drawn in. The canvas's font is its
/// default again afterwards.
ChartLayout DrawLineChartFrame(CCanvas& canvas, COLORREF background, COLORREF grid, COLORREF text, double dPoints,
                               const QString& yTitle, int nYTitleSize, const QString& xTitle, int nXTitleSize,
                               int nTickSize, double dXMax, double dYMax);

/// \brief An overlay's line (not its legend) over a chart of \p layout, with a
/// pen \p nPenWidth pixels wide (OverlayLine).
void DrawOverlayLine(CCanvas& canvas, const ChartLayout& layout, double dPoints, double dYMax,
                     const ChartOverlay& overlay, int nPenWidth);
