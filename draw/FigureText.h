#pragma once

#include <string>

// The dialog's figures and times as plain text: the window shows them
// through FormatNumber and ElapsedTimeText, the page through the module.

/// \brief A figure as the dialog shows it: \p value rounded to 10
/// significant digits (halves away from zero, on the double's exact decimal
/// value), then cut, never rounded again, to \p decimals places and filled
/// with zeros up to them; no point when \p decimals is 0.
///
/// Always '.' whatever the locale, no thousands separator, no exponent:
/// 2.675 with 2 decimals is "2.67", 99.9999999999 with 0 is "100", 1e6 with 1
/// is "1000000.0". A negative \p decimals counts as 0. An infinity gives
/// "inf" or "-inf" and a not-a-number "nan", whatever the decimals.
/// Keeps no state; any thread.
std::string FigureText(double value, int decimals);

/// \brief An elapsed time as "D : HH : MM : SS . hh" (days, hours, minutes,
/// seconds, hundredths).
///
/// The hundredths are cut from the double's exact value, never rounded:
/// 12.34 s reads "0 : 00 : 00 : 12 . 33". Days take as many digits as they
/// need. A negative or non-finite time reads as 0; times are held to at most
/// a million days.
std::string ElapsedText(double seconds);
