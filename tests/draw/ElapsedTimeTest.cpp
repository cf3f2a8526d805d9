#include "ElapsedTime.h"
#include "ImageTarget.h"
#include "PanelText.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <ostream>

namespace {

struct ElapsedCase
{
    double seconds;
    const char* text;
};

void PrintTo(const ElapsedCase& c, std::ostream* os) { *os << std::setprecision(17) << c.seconds << " s"; }

class ElapsedTimeTextTest : public ::testing::TestWithParam<ElapsedCase>
{};

TEST_P(ElapsedTimeTextTest, ShowsDaysHoursMinutesSecondsAndCutHundredths)
{
    EXPECT_EQ(ElapsedTimeText(GetParam().seconds).toStdString(), GetParam().text) << GetParam().seconds;
}

INSTANTIATE_TEST_SUITE_P(
    Times, ElapsedTimeTextTest,
    ::testing::Values(ElapsedCase{0, "0 : 00 : 00 : 00 . 00"}, ElapsedCase{0.05, "0 : 00 : 00 : 00 . 05"},
                      ElapsedCase{0.29, "0 : 00 : 00 : 00 . 28"},  // held as 0.28999…: cut, not rounded
                      ElapsedCase{12.34, "0 : 00 : 00 : 12 . 33"}, ElapsedCase{59.999, "0 : 00 : 00 : 59 . 99"},
                      ElapsedCase{3725.5, "0 : 01 : 02 : 05 . 50"}, ElapsedCase{86399.99, "0 : 23 : 59 : 59 . 99"},
                      ElapsedCase{86400 + 3600 + 60 + 1.25, "1 : 01 : 01 : 01 . 25"},
                      ElapsedCase{864000, "10 : 00 : 00 : 00 . 00"},
                      ElapsedCase{60, "0 : 00 : 01 : 00 . 00"}, ElapsedCase{3600, "0 : 01 : 00 : 00 . 00"},
                      ElapsedCase{86400, "1 : 00 : 00 : 00 . 00"},
                      ElapsedCase{9.9, "0 : 00 : 00 : 09 . 90"},
                      ElapsedCase{123 * 86400.0 + 45296.07, "123 : 12 : 34 : 56 . 07"}));

// Not a time a run can show; each reads as a plain time, never as garbage.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, ElapsedTimeTextTest,
    ::testing::Values(ElapsedCase{-1.5, "0 : 00 : 00 : 00 . 00"},
                      ElapsedCase{std::numeric_limits<double>::quiet_NaN(), "0 : 00 : 00 : 00 . 00"},
                      ElapsedCase{std::numeric_limits<double>::infinity(), "0 : 00 : 00 : 00 . 00"},
                      ElapsedCase{1e300, "1000000 : 00 : 00 : 00 . 00"}));

TEST(DrawElapsedTime, DrawsTheTextBoldAtFourteenPointsInTheValuePanelColours)
{
    const QSize client(230, 28);
    CImageTarget elapsed(client);
    DrawElapsedTime(elapsed, 3725.5);
    CImageTarget panel(client);
    DrawPanelText(panel, QStringLiteral("0 : 01 : 02 : 05 . 50"), 14, RGB(0, 56, 0), RGB(0, 255, 0), RGB(0, 64, 0),
                  true, 1);
    ASSERT_EQ(elapsed.PresentCount(), 1);
    EXPECT_EQ(elapsed.LastImage(), panel.LastImage());
}

}  // namespace
