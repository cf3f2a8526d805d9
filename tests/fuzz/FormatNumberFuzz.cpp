// Number formatting on any double and any count of decimals: never an
// exponent, never a comma, exactly the decimals asked for; and a file name
// taken from a path never holds a separator.
//
// Input: 8 bytes of a double, 1 byte of decimals, the rest a path in UTF-8.
#include "FormatNumber.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool bHolds, const QString& text, const char* pWhat)
{
    if (!bHolds) {
        std::fprintf(stderr, "format number: %s: '%s'\n", pWhat, text.toUtf8().constData());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 9)
        return 0;
    double value = 0.0;
    std::memcpy(&value, pData, sizeof value);
    const int decimals = static_cast<int8_t>(pData[8]) % 24;
    const QString text = FormatNumber(value, decimals);
    if (std::isfinite(value)) {
        Check(!text.isEmpty(), text, "empty");
        Check(!text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char(',')), text, "exponent or comma");
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        if (decimals > 0)
            Check(point >= 0 && text.size() - point - 1 == decimals, text, "not the decimals asked for");
        else
            Check(point < 0, text, "a point without decimals");
    }
    const QString path = QString::fromUtf8(reinterpret_cast<const char*>(pData) + 9, static_cast<qsizetype>(nSize - 9));
    const QString name = FileNameFromPath(path);
    Check(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')), name, "a separator in a file name");
    Check(path.endsWith(name), name, "not the path's end");
    return 0;
}
