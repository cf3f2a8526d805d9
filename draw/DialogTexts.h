#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The texts of the dialog's status and statistics panels, made from the
// run's values: the window's panels (app/PanelTexts.h) and the page's (the
// module) show the same words. Run states count as the dialog has them: no
// genome (0), loaded (1), running (2), finished (3).

/// What a panel shows when there is no genome to describe.
inline constexpr char kNotAvailable[] = "N / A";

/// The status line of a run state; \p accuracy counts only in the finished
/// state when \p bSolved is set.
std::string StatusLine(int state, bool bSolved, double accuracy);

/// The status line while a genome is read and indexed, with the share done.
std::string LoadingStatusLine(int percent);

/// The status line of a run that may never reach its target.
std::string NeverFinishingStatusLine();

/// \brief The status line of a run in \p state: StatusLine(), except while
/// running when the reads read so far hardly ever map (MayNeverFinish), which
/// says so in place of "Running" until they do. The window and the page both
/// choose their line here.
std::string RunStatusLine(int state, bool bSolved, double accuracy, int64_t nReadsRead, int64_t nReadsMapped);

/// \brief The file name of a path: what follows its last '/' or '\'; the
/// whole path when it has neither; empty when it ends in one.
std::string FileNameOfPath(const std::string& path);

/// File names of up to this many characters (UTF-16 units, as the window
/// and the page count them) are drawn large (16 pt), longer ones small (8 pt).
inline constexpr std::size_t kLongFileName = 20;
int FileNamePoints(std::size_t nCharacters);

/// The live figures of the statistics grid.
struct StatisticsFigures
{
    double coverage = 0.0;
    int64_t cacheHits = 0;
    int64_t matches = 0;
    int64_t readsRead = 0;
    int64_t readsMapped = 0;
};

struct StatisticsLines
{
    std::string coverage;
    std::string cacheHits;
    std::string matches;
    std::string readsRead;
    std::string readsMapped;
};

/// The five texts: coverage with 2 decimals and " X" (0.00 below 0.1),
/// counts as plain digits, and the reads mapped with their share of the
/// reads read to 1 decimal ("0 (0.0%)" before the first read).
StatisticsLines MakeStatisticsLines(const StatisticsFigures& figures);
