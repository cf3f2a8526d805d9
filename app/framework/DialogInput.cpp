#include "DialogInput.h"

#include <QByteArray>

#include <clocale>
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

bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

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
            tooLarge = magnitude > kLimit;
        }
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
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
