/*
 * Checks the text FormatNumber makes of a double and the name FileNameFromPath takes from a path.
 * Most figures come from a shared table whose rows give a value, its decimals, the exact text and
 * the reason for the case. The tests written out here add very large and very small magnitudes and
 * a locale with a decimal comma.
 */
#include "FormatNumber.h"

#include "FigureTexts.h"
#include "ScopedGermanLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>

namespace {

// ---------------------------------------------------------------- the shared table

class FormatNumberCaseTest : public ::testing::TestWithParam<FigureTextCase>
{};

TEST_P(FormatNumberCaseTest, GivesTheExactText)
{
    const FigureTextCase& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.decimals).toStdString(), c.text) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Shared, FormatNumberCaseTest, ::testing::ValuesIn(LoadFigureTexts("figure")));

// The general text (before the cut) shows through when the decimals are
// exactly its fraction's length.
TEST(FormatNumberGeneralText, PlainDecimalsWithoutTrailingZeros)
{
    EXPECT_EQ(FormatNumber(0.3, 1).toStdString(), "0.3");
    EXPECT_EQ(FormatNumber(1234.5678, 4).toStdString(), "1234.5678");
    // The digits past the third decimal are dropped, and they are the 012 of the value.
    EXPECT_EQ(FormatNumber(123456.789012, 3).toStdString(), "123456.789");
    EXPECT_EQ(FormatNumber(0.05, 2).toStdString(), "0.05");
}

// Extreme magnitudes have hundreds of digits and still come out whole.
TEST(FormatNumberGeneralText, ExtremeMagnitudesAreWrittenInFull)
{
    const std::string huge = FormatNumber(1e300, 0).toStdString();
    ASSERT_EQ(huge.size(), 301u);
    EXPECT_EQ(huge.substr(0, 10), "1000000000");
    // Together with the length of 301 this means a 1 followed by 300 zeros, with no stray digits
    // from the binary value.
    EXPECT_EQ(huge.find_first_not_of('0', 1), std::string::npos);

    const std::string largest = FormatNumber(std::numeric_limits<double>::max(), 0).toStdString();
    ASSERT_EQ(largest.size(), 309u);
    EXPECT_EQ(largest.substr(0, 10), "1797693135");  // 1.7976931348623157e308 rounded

    const std::string tiny = FormatNumber(std::numeric_limits<double>::denorm_min(), 330).toStdString();
    // The "0." plus 330 decimals.
    ASSERT_EQ(tiny.size(), 332u);
    EXPECT_EQ(tiny.substr(0, 2), "0.");
    // Skips the "0." and 323 zeros, as the first digit of a number near 4.9e-324 is its 324th
    // decimal.
    EXPECT_EQ(tiny.substr(2 + 323, 7), "4940656");  // 4.940656458e-324
}

// ---------------------------------------------------------------- locale

// A German locale writes a decimal comma; the figures must not.
TEST(FormatNumberLocale, AGermanLocaleChangesNothing)
{
    const CScopedGermanLocale german;
    // Without the locale the checks would pass and prove nothing, so the test is reported as
    // skipped.
    if (!german.Usable()) GTEST_SKIP() << "no German locale on this machine (the build makes one with localedef)";
    // Cut, not rounded, which would give 1234.57.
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
    // Both conversions use UTF-8, so accented names compare byte for byte.
    EXPECT_EQ(FileNameFromPath(QString::fromUtf8(GetParam().path)).toStdString(), GetParam().name);
}

// Slash and backslash both separate, and the later one counts; a path ending in either has an
// empty name.
INSTANTIATE_TEST_SUITE_P(Paths, FileNameFromPathTest,
                         ::testing::Values(PathCase{"C:\\data\\chr1.fa", "chr1.fa"}, PathCase{"chr1.fa", "chr1.fa"},
                                           PathCase{"C:\\data\\", ""}, PathCase{"/home/user/genomes/lambda.fa", "lambda.fa"},
                                           PathCase{"/home/user/genomes/", ""}, PathCase{"/tmp\\mixed/a\\b.fa", "b.fa"},
                                           PathCase{"/tmp/a\\b/c.fa", "c.fa"}, PathCase{"", ""},
                                           PathCase{"/données/génome.fa", "génome.fa"}));

}  // namespace
