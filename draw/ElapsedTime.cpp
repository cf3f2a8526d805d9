#include "ElapsedTime.h"

#include "FormatNumber.h"
#include "PanelText.h"

#include <cmath>
#include <cstdint>

namespace {

// A million days: far beyond any run, and small enough that every whole
// number below stays exact in a double and fits the integer fields.
constexpr double kLongestSeconds = 1e6 * 86400.0;

/// Two digits at least: a field below 10 gets a leading "0".
QString TwoDigits(std::int64_t field)
{
    const QString digits = FormatNumber(static_cast<double>(field), 0);
    return field < 10 ? QStringLiteral("0") + digits : digits;
}

}  // namespace

QString ElapsedTimeText(double seconds)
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

    return FormatNumber(static_cast<double>(days), 0) + QStringLiteral(" : ") + TwoDigits(hours) +
           QStringLiteral(" : ") + TwoDigits(minutes) + QStringLiteral(" : ") + TwoDigits(sec) +
           QStringLiteral(" . ") + TwoDigits(hundredths);
}

void DrawElapsedTime(CPaintTarget& control, double seconds)
{
    DrawPanelText(control, ElapsedTimeText(seconds), 14, kValuePanelBackground, kValuePanelText,
                  kValuePanelFrame, true, 1);
}
