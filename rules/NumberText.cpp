#include "NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

// The "C" locale, made once: strtod_l reads with it whatever locale the
// process has set.
locale_t CLocale()
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class IntForm
{
    Number,      // fits: value set
    NotANumber,  // not blanks, optional minus and digits
    OutOfRange,  // the form, but beyond the 32-bit range
};

IntForm ParseInt(std::string_view text, int& value)
{
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    const bool negative = i < n && text[i] == '-';
    if (negative) ++i;
    if (i == n) return IntForm::NotANumber;  // no digit at all

    // Magnitudes up to 2^31 fit the signed range for one sign or the other;
    // past it only the form is still checked.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    bool tooLarge = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (!IsDigit(c)) return IntForm::NotANumber;
        if (!tooLarge) {
            magnitude = magnitude * 10 + (c - '0');
            tooLarge = magnitude > kLimit;
        }
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (tooLarge || signedValue > std::numeric_limits<int>::max()) return IntForm::OutOfRange;
    value = static_cast<int>(signedValue);
    return IntForm::Number;
}

// Skips digits from \p i; returns how many.
size_t SkipDigits(std::string_view text, size_t& i)
{
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i - start;
}

// The length of the decimal number at the start of \p text (sign, digits with
// at most one '.', an exponent with digits); 0 when none starts there.
size_t DecimalPrefix(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = SkipDigits(text, i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        digits += SkipDigits(text, i);
    }
    if (digits == 0) return 0;
    size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (SkipDigits(text, i) > 0) end = i;
    }
    return end;
}

bool IsDecimalForm(std::string_view text) { return !text.empty() && DecimalPrefix(text) == text.size(); }

// A whole number with its thousands set apart by commas: "1,000", "12,345,678".
bool IsGroupedWhole(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    const size_t lead = SkipDigits(text, i);
    if (lead == 0 || lead > 3 || i == text.size()) return false;
    while (i < text.size()) {
        if (text[i] != ',') return false;
        ++i;
        if (SkipDigits(text, i) != 3) return false;
    }
    return true;
}

// \p dMeant written as the box wants it, or "" when a whole box cannot take it.
std::string WriteMeant(std::string_view mended, double dMeant, bool bWhole)
{
    if (!bWhole) return std::string(mended);
    if (dMeant == std::trunc(dMeant) && std::fabs(dMeant) <= std::numeric_limits<int>::max())
        return std::to_string(static_cast<int>(dMeant));
    return {};
}

}  // namespace

double ReadDecimalText(std::string_view text)
{
    const std::string terminated(text);
    return strtod_l(terminated.c_str(), nullptr, CLocale());
}

int ReadWholeText(std::string_view text)
{
    int value = 0;
    return ParseInt(text, value) == IntForm::Number ? value : 0;
}

bool IsWholeTextOutOfRange(std::string_view text)
{
    int value = 0;
    return ParseInt(text, value) == IntForm::OutOfRange;
}

std::string_view TrimBlanks(std::string_view text)
{
    size_t first = 0;
    size_t end = text.size();
    while (first < end && IsBlank(text[first])) ++first;
    while (end > first && IsBlank(text[end - 1])) --end;
    return text.substr(first, end - first);
}

NumberForm ParseDecimalText(std::string_view text, double& value)
{
    const std::string_view number = TrimBlanks(text);
    if (number.empty()) return NumberForm::Empty;
    if (!IsDecimalForm(number)) return NumberForm::NotANumber;
    const double read = ReadDecimalText(number);
    if (std::isinf(read)) return NumberForm::OutOfRange;
    value = read;
    return NumberForm::Number;
}

NumberForm ParseWholeText(std::string_view text, int& value)
{
    const std::string_view number = TrimBlanks(text);
    if (number.empty()) return NumberForm::Empty;
    switch (ParseInt(number, value)) {
    case IntForm::Number: return NumberForm::Number;
    case IntForm::OutOfRange: return NumberForm::OutOfRange;
    case IntForm::NotANumber: break;
    }
    return NumberForm::NotANumber;
}

std::string NumberLikelyMeant(std::string_view text, bool bWhole)
{
    const std::string_view trimmed = TrimBlanks(text);
    std::string mended(trimmed);
    if (bWhole && IsGroupedWhole(trimmed))
        std::erase(mended, ',');
    else
        for (char& c : mended)
            if (c == ',') c = '.';
    double dMeant = 0.0;
    if (ParseDecimalText(mended, dMeant) == NumberForm::Number) return WriteMeant(mended, dMeant, bWhole);
    // A number with a unit or a slip after it: the tail holds no digit.
    const size_t nNumber = DecimalPrefix(mended);
    if (nNumber == 0) return {};
    for (size_t i = nNumber; i < mended.size(); ++i)
        if (IsDigit(mended[i])) return {};
    mended.resize(nNumber);
    if (ParseDecimalText(mended, dMeant) != NumberForm::Number) return {};
    return WriteMeant(mended, dMeant, bWhole);
}
