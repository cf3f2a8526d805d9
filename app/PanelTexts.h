#pragma once

#include <QString>

#include <cstdint>

// The texts of the status, label and statistics panels, made from the run's
// values. Pure functions: the panels draw them, the tests read them.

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

/// File names of up to this many characters are drawn large (16 pt), longer
/// ones small (8 pt).
inline constexpr int kLongFileName = 20;
int FileNamePointSize(const QString& fileName);

/// The live figures of the statistics grid.
struct StatisticsFigures
{
    double coverage = 0.0;
    int64_t cacheHits = 0;
    int64_t matches = 0;
    int64_t readsRead = 0;
    int64_t readsMapped = 0;
};

struct StatisticsTexts
{
    QString coverage;
    QString cacheHits;
    QString matches;
    QString readsRead;
    QString readsMapped;
};

/// The five texts: coverage with 2 decimals and " X" (0.00 below 0.1),
/// counts as plain digits, and the reads mapped with their share of the
/// reads read to 1 decimal ("0 (0.0%)" before the first read).
StatisticsTexts MakeStatisticsTexts(const StatisticsFigures& figures);
