/*
 * Checks the elapsed time display twice: its text against a shared table of values, and its
 * drawing by comparing the whole picture with one made by DrawPanelText.
 */
#include "ElapsedTime.h"
#include "FigureTexts.h"
#include "ImageTarget.h"
#include "PanelText.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <ostream>

namespace {

class ElapsedTimeTextTest : public ::testing::TestWithParam<FigureTextCase>
{};

TEST_P(ElapsedTimeTextTest, ShowsDaysHoursMinutesSecondsAndCutHundredths)
{
    EXPECT_EQ(ElapsedTimeText(GetParam().value).toStdString(), GetParam().text) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(Shared, ElapsedTimeTextTest, ::testing::ValuesIn(LoadFigureTexts("time")));

TEST(DrawElapsedTime, DrawsTheTextBoldAtFourteenPointsInTheValuePanelColours)
{
    const QSize client(230, 28);
    CImageTarget elapsed(client);
    DrawElapsedTime(elapsed, 3725.5);
    CImageTarget panel(client);
    // 3725.5 seconds are 3600 + 2 * 60 + 5.5, so one hour, two minutes, five seconds and 50
    // hundredths.
    DrawPanelText(panel, QStringLiteral("0 : 01 : 02 : 05 . 50"), 14, RGB(0, 56, 0), RGB(0, 255, 0), RGB(0, 64, 0),
                  true, 1);
    ASSERT_EQ(elapsed.PresentCount(), 1);
    EXPECT_EQ(elapsed.LastImage(), panel.LastImage());
}

}  // namespace
