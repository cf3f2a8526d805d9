#pragma once

#include <QString>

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
QString FormatNumber(double value, int decimals);

/// \brief The file name of a path: what follows its last '/' or '\'; the
/// whole path when it has neither; empty when it ends in one.
QString FileNameFromPath(const QString& path);
