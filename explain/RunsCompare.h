#pragma once

#include "RunsTable.h"

#include <cstdint>
#include <string>
#include <vector>

/// \brief One compared run as drawn: its colour, its legend, its share of
/// the coverage chart and its map.
struct ComparedRun
{
    /// 0x00BBGGRR, as the drawing layer takes colours.
    uint32_t color = 0;
    /// "#2 error rate 0.1, key size 8": the row's number in the table and
    /// the parameters that differ between the compared runs.
    std::string legend;
    /// Positions per depth, bins 0 up to the chart's last (missing bins are 0).
    std::vector<double> values;
    /// For the expected curve: G positions at Poisson depth with mean c.
    int64_t nGenomeLength = 0;
    double dMeanDepth = 0.0;
    /// The map: depths at evenly spread positions, shaded against the target.
    std::vector<int> mapDepths;
    double dTargetCoverage = 0.0;
};

/// \brief Several runs on one coverage chart: the axes they share and each
/// run's series. The x axis runs over depths 0 to 2 x the largest target
/// among them, the y axis to 1.2 x the largest count shown.
struct RunsComparison
{
    double dPoints = 0.0;
    double dXMax = 0.0;
    double dYMax = 0.0;
    std::vector<ComparedRun> runs;
};

/// \brief The colour of the \p i-th compared run: ten that stand apart on
/// the chart's dark green, yellow (the chart's own) first; then again.
uint32_t ComparedRunColor(size_t i);

/// \brief The legends of \p rows (numbered \p numbers in the table): each
/// names the genome and the parameters (the five, the seed) in which the
/// rows are not all alike, "#N" before them.
std::vector<std::string> ComparedRunLegends(const std::vector<const RunRow*>& rows, const std::vector<int>& numbers);

/// \brief The comparison of \p rows, numbered \p numbers in the table.
RunsComparison CompareRuns(const std::vector<const RunRow*>& rows, const std::vector<int>& numbers);
