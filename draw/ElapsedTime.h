#pragma once

#include <QString>

class CPaintTarget;

/// \brief ElapsedText (FigureText.h) as a QString: "D : HH : MM : SS . hh".
QString ElapsedTimeText(double seconds);

/// \brief Draws ElapsedTimeText(\p seconds) into the elapsed-time panel: 14
/// points, bold, centred, in the value panels' colours. Any thread.
void DrawElapsedTime(CPaintTarget& control, double seconds);
