/*
 * Checks how text typed into the dialog becomes numbers and how dialog units become pixels. Value
 * tables drive three of the tests: each row is a case struct, its PrintTo makes a failing row
 * readable, and a parameterized test runs the function under test on it. The decimal reader keeps
 * the number at the front of a text and drops the rest, whereas the whole-number reader gives 0 as
 * soon as anything follows the digits. That difference decides many of the expected values.
 */
#include "DialogInput.h"
#include "DialogUnits.h"
#include "ScopedGermanLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

// ---------------------------------------------------------------- decimal inputs

struct DecimalCase
{
    const char* text;
    double value;
};

// GoogleTest finds this overload through the argument's namespace, so it must stay beside the
// struct; without it a failing case would be printed as raw bytes.
void PrintTo(const DecimalCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ReadDialogDoubleTest : public ::testing::TestWithParam<DecimalCase>
{};

TEST_P(ReadDialogDoubleTest, ReadsTheLongestLeadingNumber)
{
    EXPECT_DOUBLE_EQ(ReadDialogDouble(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

// The number ends at the first character that cannot continue it: "1,5" gives 1, and "1e" falls
// back to 1 because no exponent digits follow. Hexadecimal counts too, 0x1p3 being 1 * 2^3 = 8.
INSTANTIATE_TEST_SUITE_P(Texts, ReadDialogDoubleTest,
                         ::testing::Values(DecimalCase{"0.30", 0.3}, DecimalCase{"", 0.0}, DecimalCase{"abc", 0.0},
                                           DecimalCase{"0.25abc", 0.25}, DecimalCase{"1e-1", 0.1},
                                           DecimalCase{"  \t0.5", 0.5}, DecimalCase{"+2.5", 2.5},
                                           DecimalCase{"-0.75", -0.75}, DecimalCase{".5", 0.5},
                                           DecimalCase{"5.", 5.0}, DecimalCase{"1,5", 1.0},
                                           DecimalCase{"2.5E2x", 250.0}, DecimalCase{"1e", 1.0},
                                           DecimalCase{"0x1p3", 8.0}, DecimalCase{"- 1", 0.0}));

TEST(ReadDialogDouble, ReadsTheSpecialWordsAsStrtodDoes)
{
    EXPECT_TRUE(std::isinf(ReadDialogDouble(QStringLiteral("inf"))));
    EXPECT_TRUE(std::isinf(ReadDialogDouble(QStringLiteral("1e999"))));
    EXPECT_TRUE(std::isnan(ReadDialogDouble(QStringLiteral("nan"))));
}

TEST(ReadDialogDouble, IgnoresTheProcessLocale)
{
    const CScopedGermanLocale german;
    // Without the locale in force both checks below would pass even for a reader that follows the
    // locale, so the test skips rather than prove nothing.
    if (!german.Usable()) GTEST_SKIP() << "no German locale on this machine (the build makes one with localedef)";
    EXPECT_DOUBLE_EQ(ReadDialogDouble(QStringLiteral("0.30")), 0.3);
    EXPECT_DOUBLE_EQ(ReadDialogDouble(QStringLiteral("0,30")), 0.0);
}

// ---------------------------------------------------------------- whole-number inputs

struct IntCase
{
    const char* text;
    int value;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ReadDialogIntTest : public ::testing::TestWithParam<IntCase>
{};

TEST_P(ReadDialogIntTest, ReadsBlanksAnOptionalMinusAndDigitsOnly)
{
    EXPECT_EQ(ReadDialogInt(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

// Leading blanks are skipped, but a single blank after the digits makes the result 0. Numbers past
// either end of the 32-bit range also give 0 instead of wrapping or clamping. Leading zeros do not
// count towards overflow, so a long run of them before a 9 still reads as 9.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadDialogIntTest,
    ::testing::Values(IntCase{"10", 10}, IntCase{"500", 500}, IntCase{"0005", 5}, IntCase{"  42", 42},
                      IntCase{"\t7", 7}, IntCase{"-5", -5}, IntCase{"  -12", -12}, IntCase{"-0", 0},
                      IntCase{"", 0}, IntCase{"   ", 0}, IntCase{"-", 0}, IntCase{"abc", 0}, IntCase{"12a", 0},
                      IntCase{"500 ", 0}, IntCase{"+5", 0}, IntCase{"--5", 0}, IntCase{"- 5", 0},
                      IntCase{"1.5", 0}, IntCase{"1e3", 0}, IntCase{"٣", 0},  // an Arabic-Indic three
                      IntCase{"2147483647", std::numeric_limits<int>::max()}, IntCase{"2147483648", 0},
                      IntCase{"-2147483648", std::numeric_limits<int>::min()}, IntCase{"-2147483649", 0},
                      IntCase{"99999999999999999999999", 0}, IntCase{"00000000000000000000009", 9}));

// Out of range: the whole-number form with a number past 32 bits, which
// ReadDialogInt reads as 0 and the dialog refuses instead.
TEST(DialogIntRangeTest, OnlyTheNumberFormPastThirtyTwoBitsIsOutOfRange)
{
    for (const char* text : {"2147483648", "-2147483649", "9999999999", "  99999999999999999999999", "-99999999999"})
        EXPECT_TRUE(IsDialogIntOutOfRange(QString::fromUtf8(text))) << text;
    // "99999999999x" and "1e12" are not in the number form, so they are no range errors although
    // ReadDialogInt reads them as 0 too.
    for (const char* text : {"2147483647", "-2147483648", "0", "", "abc", "99999999999x", "1e12", "00000000000000000009"})
        EXPECT_FALSE(IsDialogIntOutOfRange(QString::fromUtf8(text))) << text;
}

// ---------------------------------------------------------------- dialog units

struct UnitCase
{
    int units;
    int pixelsX;
    int pixelsY;
};

void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.units << " units"; }

class DialogUnitsTest : public ::testing::TestWithParam<UnitCase>
{};

TEST_P(DialogUnitsTest, ConvertsWithTheDialogFontsBaseUnitsTruncating)
{
    EXPECT_EQ(DialogUnitsToPixelsX(GetParam().units), GetParam().pixelsX);
    EXPECT_EQ(DialogUnitsToPixelsY(GetParam().units), GetParam().pixelsY);
}

// Across it is units * 6 / 4 and down units * 13 / 8, cut to whole pixels: 57 gives 85.5 and
// 92.625, hence 85 and 92.
INSTANTIATE_TEST_SUITE_P(Units, DialogUnitsTest,
                         ::testing::Values(UnitCase{0, 0, 0}, UnitCase{1, 1, 1}, UnitCase{2, 3, 3},
                                           UnitCase{3, 4, 4}, UnitCase{4, 6, 6}, UnitCase{8, 12, 13},
                                           UnitCase{14, 21, 22}, UnitCase{57, 85, 92}, UnitCase{460, 690, 747}));

TEST(DialogUnits, ConvertsAControlsPlaceAndSizeEachOnItsOwn)
{
    // 460,78 57 x 14: the size does not depend on where the control stands.
    EXPECT_EQ(DialogRectToPixels(460, 78, 57, 14), QRect(690, 126, 85, 22));
    // Converting the edges and subtracting would fail here: the left edge 461 gives 691 and the
    // right edge 518 gives 777, a width of 86 instead of 85.
    EXPECT_EQ(DialogRectToPixels(461, 79, 57, 14).size(), QSize(85, 22));
}

}  // namespace
