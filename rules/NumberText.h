#pragma once

#include <string>
#include <string_view>

/// \brief A decimal text read as C's atof does in the "C" locale: leading
/// blanks skipped, then the longest leading part that reads as a number (a
/// sign, digits with a '.', an exponent; "inf", "nan" and hexadecimal too);
/// 0.0 when there is none. Never follows the process's locale.
double ReadDecimalText(std::string_view text);

/// \brief A whole-number text: leading blanks (spaces or tabs), an optional
/// minus sign, then one or more digits '0'-'9' up to the end. Any other
/// text, the empty text, and a number outside the 32-bit signed range give 0.
int ReadWholeText(std::string_view text);

/// \brief True when \p text has the form ReadWholeText reads (blanks, an
/// optional minus, digits) but its number lies outside the 32-bit signed
/// range, which ReadWholeText reads as 0.
bool IsWholeTextOutOfRange(std::string_view text);

/// How a box's whole text reads as a number of the box's kind.
enum class NumberForm
{
    Number,      // the whole text is one: value set
    Empty,       // nothing but blanks
    NotANumber,  // anything else than one number of the kind
    OutOfRange,  // the form, but too large for the kind
};

/// \brief A decimal text as a whole, blanks (spaces or tabs) around it
/// allowed: an optional sign, digits with at most one '.', then an optional
/// exponent ('e' or 'E', an optional sign, digits). Text after the number, a
/// comma, hexadecimal, "inf" and "nan" are no decimal numbers. The value is
/// ReadDecimalText's; OutOfRange past the largest double.
NumberForm ParseDecimalText(std::string_view text, double& value);

/// \brief A whole-number text as a whole: ReadWholeText's form (blanks, an
/// optional minus, digits), blanks after it allowed. OutOfRange outside the
/// 32-bit signed range.
NumberForm ParseWholeText(std::string_view text, int& value);

/// \brief The text without the blanks (spaces, tabs) around it.
std::string_view TrimBlanks(std::string_view text);

/// \brief The number a text that is none most likely meant, written as the
/// box wants it, or "" when there is no such number: a decimal comma read as
/// a point ("0,3": 0.3), thousands set apart by commas in a whole number
/// ("1,000": 1000), a whole number written as a decimal ("5e2": 500), and a
/// number followed by letters or signs without a digit ("0.5abc": 0.5,
/// "5x": 5). A text whose tail holds digits ("0x10") meant something else.
std::string NumberLikelyMeant(std::string_view text, bool bWhole);
