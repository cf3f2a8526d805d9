/*
 * Turns run values into the words of the status and statistics panels, as plain strings with no
 * drawing. RunStatusLine puts the warning about unmapped reads ahead of StatusLine's fixed
 * sentences. Numbers pass through FigureText, which cuts at the asked decimals. The functions keep
 * no state, so they can be called in any order.
 */
#include "DialogTexts.h"

#include "FigureText.h"
#include "RunProgress.h"

namespace {

// The point sizes of a file name, short and long.
constexpr int kValuePoints = 16;
constexpr int kSmallValuePoints = 8;

// Below a tenth the coverage shows as nothing yet.
constexpr double kLeastCoverageShown = 0.1;

std::string Count(int64_t n)
{
    // Exact up to ten digits, the precision FigureText keeps.
    return FigureText(static_cast<double>(n), 0);
}

}  // namespace

std::string StatusLine(int state, bool bSolved, double accuracy)
{
    switch (state) {
    case 0:
        return "No Genome Loaded";
    case 1:
        return "Genome Loaded & Ready For Assembly";
    case 2:
        return "Scaffold Consensus Algorithm Running";
    default:
        // Any state other than 0, 1 or 2 counts as finished. An accuracy of 99.9996 reads 99.999%,
        // being cut.
        if (bSolved)
            return "The Genome Was Solved: " + FigureText(accuracy, 3) + "% Accurate.";
        return "The Genome Was Not Solved. Sequencing Aborted.";
    }
}

std::string NeverFinishingStatusLine()
{
    return "Almost No Read Maps: This Run May Never Finish";
}

std::string RunStatusLine(int state, bool bSolved, double accuracy, int64_t nReadsRead, int64_t nReadsMapped)
{
    // Only a running state can be overridden, so a finished run keeps its result line.
    if (state == 2 && MayNeverFinish(nReadsRead, nReadsMapped))
        return NeverFinishingStatusLine();
    return StatusLine(state, bSolved, accuracy);
}

std::string LoadingStatusLine(int percent)
{
    return "Loading Genome\u2026 " + std::to_string(percent) + "%";
}

std::string FileNameOfPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    // A separator in last place gives substr the string's own length, which is valid and yields an
    // empty name.
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

int FileNamePoints(std::size_t nCharacters)
{
    return nCharacters <= kLongFileName ? kValuePoints : kSmallValuePoints;
}

StatisticsLines MakeStatisticsLines(const StatisticsFigures& figures)
{
    StatisticsLines texts;
    // 0.09 would otherwise show as 0.09 X; here it becomes 0.00 X.
    const double coverage = figures.coverage < kLeastCoverageShown ? 0.0 : figures.coverage;
    texts.coverage = FigureText(coverage, 2) + " X";
    texts.cacheHits = Count(figures.cacheHits);
    texts.matches = Count(figures.matches);
    texts.readsRead = Count(figures.readsRead);
    // Before the first read the share is 0 of 0: shown as none mapped.
    const double share = figures.readsRead == 0
                             ? 0.0
                             : static_cast<double>(figures.readsMapped) / static_cast<double>(figures.readsRead) * 100.0;
    // 2 mapped of 3 read gives "2 (66.6%)".
    texts.readsMapped = Count(figures.readsMapped) + " (" + FigureText(share, 1) + "%)";
    return texts;
}
