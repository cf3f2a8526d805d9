#pragma once

// The coverage chart's pictures every edition must draw alike, read from
// ChartPictures.tsv beside this file (the page's painter test reads it too).

#include "TsvRows.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

struct ChartPictureCase
{
    int nWidth = 0;
    int nHeight = 0;
    int nTarget = 0;
    /// The x labels drawn, left to right.
    std::vector<std::string> xLabels;
    /// The expected curve's corners and its highest point's y.
    int nExpectedCorners = 0;
    int nExpectedTop = 0;
};

/// The histogram the cases are drawn with: a hump over 0..2 x target.
inline std::vector<int> ChartPictureBins(int nTarget)
{
    std::vector<int> bins;
    for (int d = 0; d <= 2 * nTarget; ++d)
        bins.push_back(d * (2 * nTarget - d) + 1);
    return bins;
}

/// The text measure the cases are laid out with: 6 pixels a character, the
/// cell 1.15 times the font's pixels.
inline int ChartPictureTextWidth(const std::string& text) { return 6 * static_cast<int>(text.size()); }
inline int ChartPictureCellHeight(int nPixels) { return static_cast<int>(std::lround(nPixels * 1.15)); }

inline std::vector<ChartPictureCase> LoadChartPictures()
{
    std::vector<ChartPictureCase> cases;
    for (const std::vector<std::string>& fields : ReadTsvRows(SEQ_CHART_PICTURES, 6)) {
        ChartPictureCase c;
        c.nWidth = std::stoi(fields[0]);
        c.nHeight = std::stoi(fields[1]);
        c.nTarget = std::stoi(fields[2]);
        std::stringstream labels(fields[3]);
        for (std::string label; labels >> label;)
            c.xLabels.push_back(label);
        c.nExpectedCorners = std::stoi(fields[4]);
        c.nExpectedTop = std::stoi(fields[5]);
        cases.push_back(c);
    }
    return cases;
}
