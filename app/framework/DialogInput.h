#pragma once

#include <QString>

/// \brief A decimal input read as C's atof does in the "C" locale: leading
/// blanks skipped, then the longest leading part that reads as a number (a
/// sign, digits with a '.', an exponent; "inf", "nan" and hexadecimal too);
/// 0.0 when there is none. Never follows the process's locale.
double ReadDialogDouble(const QString& text);

/// \brief A whole-number input: leading blanks (spaces or tabs), an optional
/// minus sign, then one or more digits '0'-'9' up to the end. Any other
/// text, the empty text, and a number outside the 32-bit signed range give 0.
int ReadDialogInt(const QString& text);

/// \brief True when \p text has the form ReadDialogInt reads (blanks, an
/// optional minus, digits) but its number lies outside the 32-bit signed
/// range, which ReadDialogInt reads as 0.
bool IsDialogIntOutOfRange(const QString& text);
