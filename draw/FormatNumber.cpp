/*
 * Wraps the std::string helpers for Qt callers; figures convert as Latin-1 because FigureText
 * yields only ASCII, while paths pass through UTF-8.
 */
#include "FormatNumber.h"

#include "DialogTexts.h"
#include "FigureText.h"

#include <string>

QString FormatNumber(double value, int decimals)
{
    const std::string text = FigureText(value, decimals);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString FileNameFromPath(const QString& path)
{
    return QString::fromStdString(FileNameOfPath(path.toStdString()));
}
