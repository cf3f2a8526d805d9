#include "ComparisonPicture.h"

#include "DataLine.h"

#include <algorithm>
#include <cstddef>
#include <utility>

void AppendComparisonChart(Picture& picture, int W, int H, double dPoints, double dXMax, double dYMax,
                           const std::vector<ComparisonSeries>& series, const TextMeasure& measure)
{
    if (W <= 0 || H <= 0)
        return;
    const LineChartStyle style = CoverageChartStyle();
    const ChartLayout layout = AppendLineChartFrame(picture, W, H, style, dPoints, dXMax, dYMax, measure);

    // Shapes go into the picture with their type named (emplace_back):
    // pushing a finished shape moves a whole variant, which GCC 12 at -O3
    // wrongly warns may read an uninitialised column list.

    // Each run's line in its colour, the first drawn first (later ones over it).
    const auto nPoints = static_cast<std::size_t>(std::max(0, TruncToInt(dPoints)));
    for (const ComparisonSeries& s : series) {
        const int nValues = static_cast<int>(std::min(s.values.size(), nPoints));
        PictureLine line{DataLineCorners(layout, dPoints, s.values.data(), nValues, dYMax), s.color,
                         kComparisonPenWidth};
        if (!line.points.empty())
            picture.emplace_back(std::in_place_type<PictureLine>, std::move(line));
    }
    // The expected curves over all the lines, thin, in each run's colour.
    if (dPoints - 2 >= 0)
        for (const ComparisonSeries& s : series)
            if (s.expected) {
                ChartOverlay overlay = ExpectedDepthsOverlay(*s.expected);
                overlay.color = s.color;
                picture.emplace_back(std::in_place_type<PictureLine>, OverlayLine(layout, dPoints, dYMax, overlay, 1));
            }

    // The legend: one line per run down the plot's top-right corner, its
    // text right-aligned to the plot, a sample of its line before it.
    const PictureFont font{style.nTickSize, false, 0};
    int y = layout.m_nTop + 2;
    for (const ComparisonSeries& s : series) {
        const PictureExtent e = measure(s.legend, font);
        const int x = layout.m_nRight - 2 - e.cx;
        picture.emplace_back(std::in_place_type<PictureText>,
                             PictureText{x, y, s.legend, font, s.color, style.background});
        const int yMid = y + e.cy / 2;
        picture.emplace_back(std::in_place_type<PictureLine>,
                             PictureLine{{{x - kComparisonLegendGap - kComparisonLegendSample, yMid},
                                          {x - kComparisonLegendGap, yMid}},
                                         s.color,
                                         kComparisonPenWidth});
        y += e.cy;
    }
}
