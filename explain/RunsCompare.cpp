/*
 * Prepares several runs to be drawn in one chart, with a colour, a legend and a depth curve for
 * each, on shared axes. CompareRuns does the whole job and calls ComparedRunLegends, which names
 * just the parameters in which the runs differ. A run's colour, legend and curve are tied together
 * by its place in rows, whose pointers must not be null.
 */
#include "RunsCompare.h"

#include "Formats.h"

#include <algorithm>
#include <functional>

namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    // Red sits in the lowest byte: Rgb(255, 160, 40) is 0x28A0FF.
    return r | (g << 8) | (b << 16);
}

// Apart from one another and from the chart's green grid and red texts.
constexpr uint32_t kColors[] = {
    Rgb(255, 255, 0),   Rgb(0, 200, 255),   Rgb(255, 110, 220), Rgb(255, 160, 40),  Rgb(255, 255, 255),
    Rgb(150, 130, 255), Rgb(120, 255, 200), Rgb(255, 120, 120), Rgb(190, 190, 110), Rgb(90, 150, 255),
};

// One parameter as a legend names it.
struct LegendPart
{
    const char* pName;
    std::function<std::string(const RunRow&)> text;
};

// The order here is the order in the legend. Runs are compared by these texts, so two values that
// print alike count as equal.
const LegendPart kLegendParts[] = {
    {"", [](const RunRow& r) { return GenomeFileName(r.genomeFile); }},
    {"error rate ", [](const RunRow& r) { return CJsonObject::Number(r.dErrorRate); }},
    {"key size ", [](const RunRow& r) { return std::to_string(r.nKeySize); }},
    {"coverage ", [](const RunRow& r) { return CJsonObject::Number(r.dTargetCoverage); }},
    {"read size ", [](const RunRow& r) { return std::to_string(r.nReadSize); }},
    {"errors ", [](const RunRow& r) { return std::string(r.bReadHasErrors ? "yes" : "no"); }},
    {"seed ", [](const RunRow& r) { return std::to_string(r.nSeed); }},
};

}  // namespace

uint32_t ComparedRunColor(size_t i)
{
    // Colours repeat after ten runs: the eleventh, i = 10, has the first one's again.
    return kColors[i % std::size(kColors)];
}

std::vector<std::string> ComparedRunLegends(const std::vector<const RunRow*>& rows, const std::vector<int>& numbers)
{
    std::vector<std::string> legends;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string legend(1, '#');
        // A run without a given number is numbered by its place in rows, from 1.
        legend += std::to_string(i < numbers.size() ? numbers[i] : static_cast<int>(i + 1));
        legends.push_back(std::move(legend));
    }
    for (const LegendPart& part : kLegendParts) {
        // Comparing with the first run is enough, since runs that all equal it also equal one
        // another. A single run never differs, so its legend is just its number. With no rows the
        // lambda is not called and front() is not reached.
        const bool bDiffer = std::any_of(rows.begin(), rows.end(), [&](const RunRow* pRow) {
            return part.text(*pRow) != part.text(*rows.front());
        });
        if (!bDiffer)
            continue;
        for (size_t i = 0; i < rows.size(); ++i) {
            // The first part after the number follows a blank, the others a comma.
            legends[i] += legends[i].find(' ') == std::string::npos ? " " : ", ";
            legends[i] += part.pName;
            legends[i] += part.text(*rows[i]);
        }
    }
    return legends;
}

RunsComparison CompareRuns(const std::vector<const RunRow*>& rows, const std::vector<int>& numbers)
{
    RunsComparison comparison;
    // The largest target sets the axis for all the runs, so that no curve is cut short by
    // another's smaller target.
    double dTarget = 0.0;
    for (const RunRow* pRow : rows)
        dTarget = std::max(dTarget, pRow->dTargetCoverage);
    // The main chart's axis: depths 0 to 2 x target.
    comparison.dPoints = static_cast<double>(static_cast<int64_t>(2 * dTarget) + 1);
    comparison.dXMax = 2 * dTarget;
    // One point for each whole depth: a target of 12.3 ends the axis at 24.6 and gives 25 points,
    // depths 0 to 24.
    const size_t nPoints = static_cast<size_t>(comparison.dPoints);
    const std::vector<std::string> legends = ComparedRunLegends(rows, numbers);
    double dLargest = 0.0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const RunRow& row = *rows[i];
        ComparedRun run;
        run.color = ComparedRunColor(i);
        run.legend = legends[i];
        run.values.assign(nPoints, 0.0);
        // A histogram that ends early leaves zeros behind it. Depths beyond the axis are dropped
        // and do not count towards the largest value either.
        for (size_t d = 0; d < nPoints && d < row.histogram.size(); ++d) {
            run.values[d] = row.histogram[d];
            dLargest = std::max(dLargest, run.values[d]);
        }
        run.nGenomeLength = row.nGenomeLength;
        run.dMeanDepth = row.dCoverage;
        run.mapDepths = row.mapDepths;
        run.dTargetCoverage = row.dTargetCoverage;
        comparison.runs.push_back(std::move(run));
    }
    // Leaves a fifth of the highest value as room above it: a peak of 500 gives an axis up to 600.
    comparison.dYMax = 1.2 * dLargest;
    return comparison;
}
