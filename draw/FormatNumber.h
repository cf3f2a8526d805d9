#pragma once

#include <QString>

/// \brief FigureText (FigureText.h) as a QString: the same text in both
/// editions.
QString FormatNumber(double value, int decimals);

/// \brief The file name of a path: what follows its last '/' or '\'; the
/// whole path when it has neither; empty when it ends in one.
QString FileNameFromPath(const QString& path);
