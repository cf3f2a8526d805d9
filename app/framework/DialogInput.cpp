/*
 * Turns the text of dialog inputs into numbers, at two levels of strictness. The Read functions
 * hand back a plain number and fall back to 0 when the text yields none, while the ParseDialog
 * functions for decimals and whole numbers trim blanks, check the whole text and report which form
 * it had. Both levels share the same converters, so an accepted text gives the same value either
 * way.
 */
#include "DialogInput.h"

#include <QByteArray>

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
    // A function-local static is initialised once even when several threads call first; the locale
    // is kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return cLocale;
}

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

// Takes the longest numeric prefix, as strtod does: "12abc" gives 12 and "abc" gives 0. Callers
// that must refuse such text check its form first.
double ReadDialogDouble(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return strtod_l(bytes.constData(), nullptr, CLocale());
}

namespace {

enum class IntForm
{
    Number,      // fits: value set
    NotANumber,  // not blanks, optional minus and digits
    OutOfRange,  // the form, but beyond the 32-bit range
};

// Skips leading blanks only, so "5 " is NotANumber unless the caller trims it; a plus sign is
// refused too. Sets value only when it returns Number.
IntForm ParseDialogInt(const QString& text, int& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i])) ++i;
    const bool negative = i < n && text[i] == QLatin1Char('-');
    if (negative) ++i;
    if (i == n) return IntForm::NotANumber;  // no digit at all

    // Magnitudes up to 2^31 fit the signed range for one sign or the other;
    // past it only the form is still checked.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    bool tooLarge = false;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') return IntForm::NotANumber;
        if (!tooLarge) {
            magnitude = magnitude * 10 + (c - u'0');
            // Once set, this stops the accumulation, so magnitude never exceeds about ten times
            // 2^31 and cannot overflow 64 bits. The loop still runs on, so "99999999999x" is
            // NotANumber, not OutOfRange.
            tooLarge = magnitude > kLimit;
        }
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    // The limit is lopsided: "-2147483648" passes, while "2147483648" gets through the loop and is
    // refused here.
    if (tooLarge || signedValue > std::numeric_limits<int>::max()) return IntForm::OutOfRange;
    value = static_cast<int>(signedValue);
    return IntForm::Number;
}

}  // namespace

int ReadDialogInt(const QString& text)
{
    int value = 0;
    return ParseDialogInt(text, value) == IntForm::Number ? value : 0;
}

bool IsDialogIntOutOfRange(const QString& text)
{
    int value = 0;
    return ParseDialogInt(text, value) == IntForm::OutOfRange;
}

namespace {

QString TrimBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && IsBlank(text[first])) ++first;
    while (end > first && IsBlank(text[end - 1])) --end;
    return text.mid(first, end - first);
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Skips digits from \p i; returns how many.
qsizetype SkipDigits(const QString& text, qsizetype& i)
{
    const qsizetype start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i - start;
}

// Keeps out what strtod would otherwise take, such as "inf", "nan", hexadecimal or a number with a
// tail.
bool IsDecimalForm(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    qsizetype digits = SkipDigits(text, i);
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        digits += SkipDigits(text, i);
    }
    // Digits on either side of the point will do: "5." and ".5" pass, "." does not.
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
        if (SkipDigits(text, i) == 0) return false;
    }
    return i == text.size();
}

}  // namespace

DialogNumberForm ParseDialogDecimal(const QString& text, double& value)
{
    const QString number = TrimBlanks(text);
    if (number.isEmpty()) return DialogNumberForm::Empty;
    if (!IsDecimalForm(number)) return DialogNumberForm::NotANumber;
    const double read = ReadDialogDouble(number);
    // The form check has already refused a typed "inf", so infinity here means overflow, as with
    // "1e999". value stays untouched.
    if (std::isinf(read)) return DialogNumberForm::OutOfRange;
    value = read;
    return DialogNumberForm::Number;
}

DialogNumberForm ParseDialogWhole(const QString& text, int& value)
{
    const QString number = TrimBlanks(text);
    if (number.isEmpty()) return DialogNumberForm::Empty;
    switch (ParseDialogInt(number, value)) {
    case IntForm::Number: return DialogNumberForm::Number;
    case IntForm::OutOfRange: return DialogNumberForm::OutOfRange;
    case IntForm::NotANumber: break;
    }
    return DialogNumberForm::NotANumber;
}
