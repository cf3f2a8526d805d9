#include "FigureText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string_view>
#include <version>

namespace {

constexpr int kSignificantDigits = 10;

// A double's exact decimal value never has more than 767 significant digits,
// so scientific notation with this many places after the point is exact.
constexpr int kExactPlaces = 770;

/// \p value in scientific notation with kExactPlaces places, written into
/// \p buffer: its exact decimal expansion.
std::string_view ExactScientific(double value, char* buffer, std::size_t nSize)
{
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(buffer, buffer + nSize, value, std::chars_format::scientific, kExactPlaces);
    return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
#else
    // The browser's C++ library has no floating-point to_chars; its printf
    // writes the same exact digits, and the module runs in the "C" locale.
    const int n = std::snprintf(buffer, nSize, "%.*e", kExactPlaces, value);
    return {buffer, static_cast<std::size_t>(n)};
#endif
}

/// The digits of |value| as the plain decimal text "III.FFF": rounded to ten
/// significant digits, halves away from zero, trailing fraction zeros
/// removed, the point always kept.
std::string GeneralText(double value)
{
    if (value == 0) return "0.";  // -0 too: it is not negative

    char buffer[kExactPlaces + 16];
    // buffer holds "d.ddd…de±XX": the exact decimal expansion, not rounded.
    const std::string_view text = ExactScientific(std::fabs(value), buffer, sizeof buffer);
    const std::size_t ePos = text.find('e');
    std::string digits(1, text[0]);
    digits.append(text.substr(2, ePos - 2));
    int exponent = 0;
    std::from_chars(text.data() + ePos + 2, text.data() + text.size(), exponent);
    if (text[ePos + 1] == '-') exponent = -exponent;

    // Away from zero on a half: only the eleventh digit decides, since the
    // digits are exact.
    std::string significant = digits.substr(0, kSignificantDigits);
    if (digits[kSignificantDigits] >= '5') {
        int i = kSignificantDigits - 1;
        while (i >= 0 && significant[i] == '9') significant[i--] = '0';
        if (i >= 0) {
            ++significant[i];
        } else {  // 9999999999 became 10000000000: one more integer digit
            significant.insert(significant.begin(), '1');
            significant.pop_back();
            ++exponent;
        }
    }

    std::string out = value < 0 ? "-" : "";
    if (exponent >= 0) {
        const int integerDigits = exponent + 1;
        if (integerDigits >= kSignificantDigits) {
            out += significant;
            out.append(static_cast<std::size_t>(integerDigits - kSignificantDigits), '0');
            out += '.';
        } else {
            out.append(significant, 0, static_cast<std::size_t>(integerDigits));
            out += '.';
            out.append(significant, static_cast<std::size_t>(integerDigits));
        }
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += significant;
    }
    while (out.back() == '0') out.pop_back();  // stops at the point at the latest
    return out;
}

}  // namespace

std::string FigureText(double value, int decimals)
{
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (decimals < 0) decimals = 0;

    std::string text = GeneralText(value);
    const std::size_t point = text.find('.');
    const int places = static_cast<int>(text.size() - point - 1);
    if (decimals == 0)
        text.resize(point);
    else if (places < decimals)
        text.append(static_cast<std::size_t>(decimals - places), '0');
    else
        text.resize(point + 1 + static_cast<std::size_t>(decimals));  // cuts, never rounds
    return text;
}

namespace {

// A million days: far beyond any run, and small enough that every whole
// number below stays exact in a double and fits the integer fields.
constexpr double kLongestSeconds = 1e6 * 86400.0;

/// Two digits at least: a field below 10 gets a leading "0".
std::string TwoDigits(std::int64_t field)
{
    const std::string digits = FigureText(static_cast<double>(field), 0);
    return field < 10 ? "0" + digits : digits;
}

}  // namespace

std::string ElapsedText(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    if (seconds > kLongestSeconds) seconds = kLongestSeconds;

    const auto wholeSeconds = static_cast<std::int64_t>(seconds);
    const std::int64_t totalMinutes = wholeSeconds / 60;
    const std::int64_t totalHours = totalMinutes / 60;
    const std::int64_t days = totalHours / 24;
    const std::int64_t hours = totalHours - 24 * days;
    const std::int64_t minutes = totalMinutes - 60 * totalHours;

    // The seconds within the minute keep their fraction; the hundredths are
    // cut from it.
    const double withinMinute = seconds - 60.0 * static_cast<double>(totalMinutes);
    const auto sec = static_cast<std::int64_t>(withinMinute);
    const auto hundredths = static_cast<std::int64_t>((withinMinute - static_cast<double>(sec)) * 100.0);

    return FigureText(static_cast<double>(days), 0) + " : " + TwoDigits(hours) + " : " + TwoDigits(minutes) + " : " +
           TwoDigits(sec) + " . " + TwoDigits(hundredths);
}

