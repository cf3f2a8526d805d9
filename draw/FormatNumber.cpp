#include "FormatNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

constexpr int kSignificantDigits = 10;

// A double's exact decimal value never has more than 767 significant digits,
// so scientific notation with this many places after the point is exact.
constexpr int kExactPlaces = 770;

/// The digits of |value| as the plain decimal text "III.FFF": rounded to ten
/// significant digits, halves away from zero, trailing fraction zeros
/// removed, the point always kept.
std::string GeneralText(double value)
{
    if (value == 0) return "0.";  // -0 too: it is not negative

    char buffer[kExactPlaces + 16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, kExactPlaces);
    // buffer holds "d.ddd…de±XX": the exact decimal expansion, not rounded.
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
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

QString FormatNumber(double value, int decimals)
{
    if (std::isnan(value)) return QStringLiteral("nan");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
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
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString FileNameFromPath(const QString& path)
{
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(separator + 1);
}
