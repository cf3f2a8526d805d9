#include "FormatNumber.h"

#include "ScopedGermanLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>

namespace {

// ---------------------------------------------------------------- the table of figures

struct FigureRow
{
    double value;
    const char* decimals[4];  // texts for 0, 1, 2 and 3 decimals
};

void PrintTo(const FigureRow& row, std::ostream* os) { *os << std::setprecision(17) << row.value; }

class FormatNumberTableTest : public ::testing::TestWithParam<FigureRow>
{};

TEST_P(FormatNumberTableTest, GivesEachTextForZeroToThreeDecimals)
{
    const FigureRow& row = GetParam();
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(FormatNumber(row.value, d).toStdString(), row.decimals[d]) << row.value << " with " << d;
}

INSTANTIATE_TEST_SUITE_P(
    Figures, FormatNumberTableTest,
    ::testing::Values(FigureRow{0, {"0", "0.0", "0.00", "0.000"}},
                      FigureRow{0.5, {"0", "0.5", "0.50", "0.500"}},
                      FigureRow{0.29, {"0", "0.2", "0.29", "0.290"}},
                      FigureRow{0.05, {"0", "0.0", "0.05", "0.050"}},
                      FigureRow{1, {"1", "1.0", "1.00", "1.000"}},
                      FigureRow{2.675, {"2", "2.6", "2.67", "2.675"}},
                      FigureRow{2.9999999999, {"3", "3.0", "3.00", "3.000"}},
                      FigureRow{99.987, {"99", "99.9", "99.98", "99.987"}},
                      FigureRow{99.9999999999, {"100", "100.0", "100.00", "100.000"}},
                      FigureRow{1234.5678, {"1234", "1234.5", "1234.56", "1234.567"}},
                      FigureRow{1e6, {"1000000", "1000000.0", "1000000.00", "1000000.000"}},
                      FigureRow{-1.5, {"-1", "-1.5", "-1.50", "-1.500"}}));

// ---------------------------------------------------------------- single cases

struct FigureCase
{
    const char* why;
    double value;
    int decimals;
    const char* text;
};

void PrintTo(const FigureCase& c, std::ostream* os)
{
    *os << std::setprecision(17) << c.value << " with " << c.decimals << " (" << c.why << ")";
}

class FormatNumberCaseTest : public ::testing::TestWithParam<FigureCase>
{};

TEST_P(FormatNumberCaseTest, GivesTheExactText)
{
    const FigureCase& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.decimals).toStdString(), c.text) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Rounding, FormatNumberCaseTest,
    ::testing::Values(
        // Ten significant digits are rounded before the cut; the cut never rounds.
        FigureCase{"11 significant digits round up", 2.9999999999, 2, "3.00"},
        FigureCase{"10 significant digits are kept", 2.999999999, 2, "2.99"},
        FigureCase{"cut, not rounded", 0.129, 2, "0.12"},
        FigureCase{"cut, not rounded", 1.999, 1, "1.9"},
        FigureCase{"the general text keeps ten digits", 123456.789012, 6, "123456.789000"},
        FigureCase{"a held tie goes away from zero", 123456789.25, 1, "123456789.3"},
        FigureCase{"a held tie goes away from zero", 123456789.25, 2, "123456789.30"},
        FigureCase{"a held tie goes away from zero when negative", -123456789.25, 1, "-123456789.3"},
        FigureCase{"a held tie away from zero, not to even", 123456788.25, 1, "123456788.3"},
        // 0.12345678915 is held as 0.1234567891499999…, 2.0000000015 as 2.0000000015000001…
        FigureCase{"just below a tie in the exact value rounds down", 0.12345678915, 10, "0.1234567891"},
        FigureCase{"just above a tie in the exact value rounds up", 2.0000000015, 9, "2.000000002"},
        FigureCase{"the carry ripples through every digit", 9.9999999999, 3, "10.000"},
        FigureCase{"the carry adds an integer digit beyond ten", 99999999999.5, 0, "100000000000"},
        FigureCase{"beyond ten digits the integer part is filled with zeros", 12345678901234.0, 1,
                   "12345678900000.0"},
        FigureCase{"a small value keeps its zeros after the point", 0.000123456789012, 14, "0.00012345678900"},
        FigureCase{"a tiny value is cut to zero", 1e-12, 3, "0.000"},
        FigureCase{"more decimals than the general text has", 0.3, 5, "0.30000"},
        FigureCase{"a negative value below one", -0.25, 1, "-0.2"},
        FigureCase{"negative zero is not negative", -0.0, 2, "0.00"},
        FigureCase{"a negative count of decimals counts as none", 12.75, -3, "12"},
        FigureCase{"a genome size", 4938920.0, 0, "4938920"},
        FigureCase{"the largest int", 2147483647.0, 0, "2147483647"},
        FigureCase{"beyond the largest int", 4294967296.0, 0, "4294967296"}));

INSTANTIATE_TEST_SUITE_P(NotFinite, FormatNumberCaseTest,
                         ::testing::Values(FigureCase{"infinity", std::numeric_limits<double>::infinity(), 2, "inf"},
                                           FigureCase{"minus infinity", -std::numeric_limits<double>::infinity(), 0,
                                                      "-inf"},
                                           FigureCase{"not a number", std::numeric_limits<double>::quiet_NaN(), 3,
                                                      "nan"}));

// The general text (before the cut) shows through when the decimals are
// exactly its fraction's length.
TEST(FormatNumberGeneralText, PlainDecimalsWithoutTrailingZeros)
{
    EXPECT_EQ(FormatNumber(0.3, 1).toStdString(), "0.3");
    EXPECT_EQ(FormatNumber(1234.5678, 4).toStdString(), "1234.5678");
    EXPECT_EQ(FormatNumber(123456.789012, 3).toStdString(), "123456.789");
    EXPECT_EQ(FormatNumber(0.05, 2).toStdString(), "0.05");
}

// Extreme magnitudes have hundreds of digits and still come out whole.
TEST(FormatNumberGeneralText, ExtremeMagnitudesAreWrittenInFull)
{
    const std::string huge = FormatNumber(1e300, 0).toStdString();
    ASSERT_EQ(huge.size(), 301u);
    EXPECT_EQ(huge.substr(0, 10), "1000000000");
    EXPECT_EQ(huge.find_first_not_of('0', 1), std::string::npos);

    const std::string largest = FormatNumber(std::numeric_limits<double>::max(), 0).toStdString();
    ASSERT_EQ(largest.size(), 309u);
    EXPECT_EQ(largest.substr(0, 10), "1797693135");  // 1.7976931348623157e308 rounded

    const std::string tiny = FormatNumber(std::numeric_limits<double>::denorm_min(), 330).toStdString();
    ASSERT_EQ(tiny.size(), 332u);
    EXPECT_EQ(tiny.substr(0, 2), "0.");
    EXPECT_EQ(tiny.substr(2 + 323, 7), "4940656");  // 4.940656458e-324
}

// ---------------------------------------------------------------- locale

// A German locale writes a decimal comma; the figures must not.
TEST(FormatNumberLocale, AGermanLocaleChangesNothing)
{
    const CScopedGermanLocale german;
    if (!german.Usable()) GTEST_SKIP() << "no German locale on this machine (the build makes one with localedef)";
    EXPECT_EQ(FormatNumber(1234.5678, 2).toStdString(), "1234.56");
    EXPECT_EQ(FormatNumber(1e6, 1).toStdString(), "1000000.0");
    EXPECT_EQ(FormatNumber(-0.05, 3).toStdString(), "-0.050");
}

// ---------------------------------------------------------------- file names

struct PathCase
{
    const char* path;
    const char* name;
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.path << '"'; }

class FileNameFromPathTest : public ::testing::TestWithParam<PathCase>
{};

TEST_P(FileNameFromPathTest, KeepsWhatFollowsTheLastSeparator)
{
    EXPECT_EQ(FileNameFromPath(QString::fromUtf8(GetParam().path)).toStdString(), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Paths, FileNameFromPathTest,
                         ::testing::Values(PathCase{"C:\\data\\chr1.fa", "chr1.fa"}, PathCase{"chr1.fa", "chr1.fa"},
                                           PathCase{"C:\\data\\", ""}, PathCase{"/home/user/genomes/lambda.fa", "lambda.fa"},
                                           PathCase{"/home/user/genomes/", ""}, PathCase{"/tmp\\mixed/a\\b.fa", "b.fa"},
                                           PathCase{"/tmp/a\\b/c.fa", "c.fa"}, PathCase{"", ""},
                                           PathCase{"/données/génome.fa", "génome.fa"}));

}  // namespace
