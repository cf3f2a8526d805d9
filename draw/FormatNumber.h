#pragma once

#include <QString>

/// \brief FigureText (FigureText.h) as a QString: the same text in both
/// editions.
QString FormatNumber(double value, int decimals);

/// \brief FileNameOfPath (DialogTexts.h) as a QString.
QString FileNameFromPath(const QString& path);
