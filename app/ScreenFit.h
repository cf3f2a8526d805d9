#pragma once

#include <QRect>
#include <QSize>

/// \brief The least zoom the window is drawn at to fit a screen: below it
/// the texts would be too small to read (the inputs' 11-pixel font under
/// 8 pixels), and the dialog shows at its natural size in a scroll area
/// instead (a 1024 x 600 netbook, about 0.7 with its title bar).
inline constexpr double kLeastWindowZoom = 0.75;

/// \brief The zoom that fits a dialog of \p natural pixels into \p room: 1
/// where it fits as it is, else the larger of the two ratios that would not
/// fit. The whole dialog keeps its proportions.
double WindowZoom(const QSize& natural, const QSize& room);

/// \brief A laid-out rectangle at \p dZoom: each edge scaled and rounded on
/// its own, so controls that met still meet and none grows past the
/// dialog's own zoomed edge.
QRect ZoomedRect(const QRect& laidOut, double dZoom);
