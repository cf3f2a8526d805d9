#pragma once

#include <QString>

class CPaintTarget;

/// \brief An elapsed time as "D : HH : MM : SS . hh" (days, hours, minutes,
/// seconds, hundredths).
///
/// The hundredths are cut from the double's exact value, never rounded:
/// 12.34 s reads "0 : 00 : 00 : 12 . 33". Days take as many digits as they
/// need. A negative or non-finite time reads as 0; times are held to at most
/// a million days.
QString ElapsedTimeText(double seconds);

/// \brief Draws ElapsedTimeText(\p seconds) into the elapsed-time panel: 14
/// points, bold, centred, in the value panels' colours. Any thread.
void DrawElapsedTime(CPaintTarget& control, double seconds);
