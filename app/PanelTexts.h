#pragma once

#include "DialogTexts.h"

#include <QString>

// The texts of the status, label and statistics panels, made from the run's
// values (DialogTexts.h) as the window's panels take them. Pure functions:
// the panels draw them, the tests read them.

/// The status line of a run state; \p accuracy counts only in STATE_FINISHED
/// when \p bSolved is set.
QString StatusText(int state, bool bSolved, double accuracy);

/// The status line while a genome is read and indexed, with the share done.
QString LoadingStatusText(int percent);

/// The status line of a run that may never reach its target: so few of its
/// reads are placed (MayNeverFinish) that the user should know before
/// waiting on.
QString NeverFinishingStatusText();

/// The status while the window waits for a save: it is being finished, or,
/// after a second request to quit, stopped.
inline constexpr char kFinishingSave[] = "Finishing the Save\u2026";
inline constexpr char kStoppingSave[] = "Stopping the Save\u2026";

/// The points a file name is drawn at (FileNamePoints).
int FileNamePointSize(const QString& fileName);

struct StatisticsTexts
{
    QString coverage;
    QString cacheHits;
    QString matches;
    QString readsRead;
    QString readsMapped;
};

/// The five texts of MakeStatisticsLines.
StatisticsTexts MakeStatisticsTexts(const StatisticsFigures& figures);
