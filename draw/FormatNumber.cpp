#include "FormatNumber.h"

#include "FigureText.h"

#include <algorithm>
#include <string>

QString FormatNumber(double value, int decimals)
{
    const std::string text = FigureText(value, decimals);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString FileNameFromPath(const QString& path)
{
    const qsizetype separator = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(separator + 1);
}
