#pragma once

/// \brief Wall-clock milliseconds since the program started.
///
/// This is the program's `clock()`: the run's seed and the elapsed time are
/// read from it. C's own clock() counts CPU time on Linux, which would stop
/// while the program waits, so a steady clock from a start stamp taken when
/// the program loads is used instead.
long ClockMs();
