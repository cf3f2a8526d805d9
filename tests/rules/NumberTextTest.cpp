/*
 * Pins how typed text becomes a number, in a lenient and a strict manner. ReadDecimalText takes
 * the longest number at the front of a text, and ReadWholeText takes a whole number or gives 0, so
 * neither can tell a typed zero from a text it could not read. ParseDecimalText and ParseWholeText
 * judge the entire text and return a NumberForm that names the reason. Tables of cases drive the
 * tests, and one text may well pass one reader and fail another.
 */
#include "NumberText.h"
#include "ScopedGermanCLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

// ---------------------------------------------------------------- decimal inputs

struct DecimalCase
{
    // A value of 0.0 stands both for a text that reads as zero and for one with no number at its
    // front.
    const char* text;
    double value;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecimalCase. It makes a failing case show its text instead of raw bytes.
void PrintTo(const DecimalCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ReadDecimalTextTest : public ::testing::TestWithParam<DecimalCase>
{};

TEST_P(ReadDecimalTextTest, ReadsTheLongestLeadingNumber)
{
    EXPECT_DOUBLE_EQ(ReadDecimalText(GetParam().text), GetParam().value) << GetParam().text;
}

// Reading stops at the first character that cannot continue the number: "1,5" gives 1, and "1e"
// gives 1 because no exponent digits follow. "0x1p3" is hexadecimal, 1 * 2^3 = 8. A blank after
// the sign, as in "- 1", leaves no number at all.
INSTANTIATE_TEST_SUITE_P(Texts, ReadDecimalTextTest,
                         ::testing::Values(DecimalCase{"0.30", 0.3}, DecimalCase{"", 0.0}, DecimalCase{"abc", 0.0},
                                           DecimalCase{"0.25abc", 0.25}, DecimalCase{"1e-1", 0.1},
                                           DecimalCase{"  \t0.5", 0.5}, DecimalCase{"+2.5", 2.5},
                                           DecimalCase{"-0.75", -0.75}, DecimalCase{".5", 0.5},
                                           DecimalCase{"5.", 5.0}, DecimalCase{"1,5", 1.0},
                                           DecimalCase{"2.5E2x", 250.0}, DecimalCase{"1e", 1.0},
                                           DecimalCase{"0x1p3", 8.0}, DecimalCase{"- 1", 0.0}));

TEST(ReadDecimalText, ReadsTheSpecialWordsAsStrtodDoes)
{
    EXPECT_TRUE(std::isinf(ReadDecimalText("inf")));
    // A number too large for a double becomes infinity here, where ParseDecimalText reports
    // OutOfRange.
    EXPECT_TRUE(std::isinf(ReadDecimalText("1e999")));
    EXPECT_TRUE(std::isnan(ReadDecimalText("nan")));
}

TEST(ReadDecimalText, IgnoresTheProcessLocale)
{
    // The object needs a name to live until the end of the test; an unnamed temporary would be
    // destroyed before the checks. A reader that followed a German locale would take the comma as
    // its decimal mark and swap the two results below.
    const CScopedGermanCLocale german;
    // Without the locale the checks would pass without having tested anything, so the test is
    // reported as skipped.
    if (!german.Usable()) GTEST_SKIP() << "no German locale on this machine (the build makes one with localedef)";
    EXPECT_DOUBLE_EQ(ReadDecimalText("0.30"), 0.3);
    EXPECT_DOUBLE_EQ(ReadDecimalText("0,30"), 0.0);
}

// ---------------------------------------------------------------- whole-number inputs

struct IntCase
{
    const char* text;
    int value;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ReadWholeTextTest : public ::testing::TestWithParam<IntCase>
{};

TEST_P(ReadWholeTextTest, ReadsBlanksAnOptionalMinusAndDigitsOnly)
{
    EXPECT_EQ(ReadWholeText(GetParam().text), GetParam().value) << GetParam().text;
}

// Blanks may lead but not trail, and a plus sign is refused. The limit applies to the value and
// not to the count of digits: the long row of zeros before 9 still reads 9, while 2147483648, one
// past the largest int, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadWholeTextTest,
    ::testing::Values(IntCase{"10", 10}, IntCase{"500", 500}, IntCase{"0005", 5}, IntCase{"  42", 42},
                      IntCase{"\t7", 7}, IntCase{"-5", -5}, IntCase{"  -12", -12}, IntCase{"-0", 0},
                      IntCase{"", 0}, IntCase{"   ", 0}, IntCase{"-", 0}, IntCase{"abc", 0}, IntCase{"12a", 0},
                      IntCase{"500 ", 0}, IntCase{"+5", 0}, IntCase{"--5", 0}, IntCase{"- 5", 0},
                      IntCase{"1.5", 0}, IntCase{"1e3", 0}, IntCase{"٣", 0},  // an Arabic-Indic three
                      IntCase{"2147483647", std::numeric_limits<int>::max()}, IntCase{"2147483648", 0},
                      IntCase{"-2147483648", std::numeric_limits<int>::min()}, IntCase{"-2147483649", 0},
                      IntCase{"99999999999999999999999", 0}, IntCase{"00000000000000000000009", 9}));

// Out of range: the whole-number form with a number past 32 bits, which
// ReadWholeText reads as 0 and the dialog refuses instead.
TEST(WholeTextRangeTest, OnlyTheNumberFormPastThirtyTwoBitsIsOutOfRange)
{
    // Leading blanks and a minus sign are part of the form, so they do not keep a number from
    // counting as out of range.
    for (const char* text : {"2147483648", "-2147483649", "9999999999", "  99999999999999999999999", "-99999999999"})
        EXPECT_TRUE(IsWholeTextOutOfRange(text)) << text;
    // The two int limits still fit. "99999999999x" and "1e12" are large but not in the
    // whole-number form, so they are not out of range either.
    for (const char* text : {"2147483647", "-2147483648", "0", "", "abc", "99999999999x", "1e12", "00000000000000000009"})
        EXPECT_FALSE(IsWholeTextOutOfRange(text)) << text;
}

// ---------------------------------------------------------------- dialog units

// ---------------------------------------------------------------- whole texts

struct FormCase
{
    // One text is judged twice, as a decimal and as a whole number, and the two forms may differ.
    const char* text;
    NumberForm decimal;
    double dValue;  // when decimal is Number
    NumberForm whole;
    int nValue;     // when whole is Number
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NumberFormTest : public ::testing::TestWithParam<FormCase>
{};

TEST_P(NumberFormTest, TheWholeTextIsOneNumberOrNone)
{
    const FormCase& c = GetParam();
    // No row expects -7, so a parser that returns Number without storing a value is caught. What
    // the variable holds after any other form is not checked.
    double dValue = -7.0;
    EXPECT_EQ(ParseDecimalText(c.text, dValue), c.decimal);
    if (c.decimal == NumberForm::Number) {
        EXPECT_DOUBLE_EQ(dValue, c.dValue);
    }
    int nValue = -7;
    EXPECT_EQ(ParseWholeText(c.text, nValue), c.whole);
    if (c.whole == NumberForm::Number) {
        EXPECT_EQ(nValue, c.nValue);
    }
}

constexpr auto kNumber = NumberForm::Number;
constexpr auto kEmpty = NumberForm::Empty;
constexpr auto kNot = NumberForm::NotANumber;
constexpr auto kRange = NumberForm::OutOfRange;

// Blanks may stand on both sides here, unlike in ReadWholeText. "0x10", "inf" and "nan" are
// refused although ReadDecimalText reads such forms. "9999999999" fits a double but not an int, so
// only the whole reading is out of range. The last value is written as a subtraction because
// 2147483648 does not fit an int, and negating it would give a wider type.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberFormTest,
    ::testing::Values(FormCase{"0.30", kNumber, 0.3, kNot, 0}, FormCase{"12", kNumber, 12.0, kNumber, 12},
                      FormCase{" \t8 ", kNumber, 8.0, kNumber, 8}, FormCase{"", kEmpty, 0, kEmpty, 0},
                      FormCase{" \t", kEmpty, 0, kEmpty, 0}, FormCase{"0,3", kNot, 0, kNot, 0},
                      FormCase{"0.5abc", kNot, 0, kNot, 0}, FormCase{"5e2", kNumber, 500.0, kNot, 0},
                      FormCase{"1E-1", kNumber, 0.1, kNot, 0}, FormCase{"1e", kNot, 0, kNot, 0},
                      FormCase{"0x10", kNot, 0, kNot, 0}, FormCase{"-1", kNumber, -1.0, kNumber, -1},
                      FormCase{"+.5", kNumber, 0.5, kNot, 0}, FormCase{"5.", kNumber, 5.0, kNot, 0},
                      FormCase{".", kNot, 0, kNot, 0}, FormCase{"- 1", kNot, 0, kNot, 0},
                      FormCase{"inf", kNot, 0, kNot, 0}, FormCase{"nan", kNot, 0, kNot, 0},
                      FormCase{"1e999", kRange, 0, kNot, 0},
                      FormCase{"9999999999", kNumber, 9999999999.0, kRange, 0},
                      FormCase{"-2147483648", kNumber, -2147483648.0, kNumber, -2147483647 - 1}));

}  // namespace
