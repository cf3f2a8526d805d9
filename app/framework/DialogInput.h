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

/// How a box's whole text reads as a number of the box's kind.
enum class DialogNumberForm
{
    Number,      // the whole text is one: value set
    Empty,       // nothing but blanks
    NotANumber,  // anything else than one number of the kind
    OutOfRange,  // the form, but too large for the kind
};

/// \brief A decimal box's whole text, blanks (spaces or tabs) around it
/// allowed: an optional sign, digits with at most one '.', then an optional
/// exponent ('e' or 'E', an optional sign, digits). Text after the number, a
/// comma, hexadecimal, "inf" and "nan" are no decimal numbers. The value is
/// ReadDialogDouble's; OutOfRange past the largest double.
DialogNumberForm ParseDialogDecimal(const QString& text, double& value);

/// \brief A whole-number box's whole text: ReadDialogInt's form (blanks, an
/// optional minus, digits), blanks after it allowed. OutOfRange outside the
/// 32-bit signed range.
DialogNumberForm ParseDialogWhole(const QString& text, int& value);
