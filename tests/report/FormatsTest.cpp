/*
 * Checks the text the report writers produce for bedGraph, FASTA, the histogram table and JSON, by
 * comparing whole outputs with expected strings. Output is collected in memory, so no report file
 * is needed. The last two tests are about how doubles are written: first against std::to_chars
 * over chosen and random values, then under a locale with a decimal comma. That last test changes
 * the locale of the whole process, and puts the old one back before it compares anything.
 */
#include "Formats.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

namespace {

struct BedGraphCase
{
    const char* pName;
    // One depth per position; the index is the position counted from zero.
    std::vector<int> depths;
    const char* pExpected;  // after the track line

    friend void PrintTo(const BedGraphCase& c, std::ostream* os) { *os << c.pName; }
};

class BedGraph : public testing::TestWithParam<BedGraphCase>
{
};

}  // namespace

TEST_P(BedGraph, MergesRunsOfEqualDepthHalfOpenFromZero)
{
    const BedGraphCase& c = GetParam();
    CTextOut out;
    // A single record starting at 0 spans all the depths. The lambda does not check its index, so
    // it relies on the writer asking only for positions inside the record.
    WriteBedGraph(out, "track type=bedGraph", {GenomeRecord{"chr", 0, static_cast<int64_t>(c.depths.size())}},
                  [&c](int q) { return c.depths[static_cast<size_t>(q)]; });
    EXPECT_EQ(out.Text(), std::string("track type=bedGraph\n") + c.pExpected);
}

// In the first case depth 2 holds at positions 0 and 1, giving 0 to 2, and depth 3 at 2, 3 and 4,
// giving 2 to 5. Each end is the next run's start, and runs of depth zero are written too.
INSTANTIATE_TEST_SUITE_P(
    Depths, BedGraph,
    testing::Values(
        BedGraphCase{"MergedRuns", {2, 2, 3, 3, 3, 1}, "chr\t0\t2\t2\nchr\t2\t5\t3\nchr\t5\t6\t1\n"},
        BedGraphCase{"ZeroAtBothEnds", {0, 0, 1, 2, 0}, "chr\t0\t2\t0\nchr\t2\t3\t1\nchr\t3\t4\t2\nchr\t4\t5\t0\n"},
        BedGraphCase{"OneBase", {7}, "chr\t0\t1\t7\n"},
        BedGraphCase{"OneBaseUncovered", {0}, "chr\t0\t1\t0\n"},
        BedGraphCase{"AllOneDepth", {4, 4, 4, 4}, "chr\t0\t4\t4\n"},
        BedGraphCase{"EveryPositionDiffers", {1, 0, 1}, "chr\t0\t1\t1\nchr\t1\t2\t0\nchr\t2\t3\t1\n"}));

TEST(Fasta, WrapsAtSixtyBasesAndEndsEveryLine)
{
    // 122 bases give two full lines and a last one of two bases.
    const std::string bases = std::string(60, 'A') + std::string(60, 'C') + "GT";
    CTextOut out;
    WriteFastaRecord(out, "chr consensus", bases);
    EXPECT_EQ(out.Text(), ">chr consensus\n" + std::string(60, 'A') + "\n" + std::string(60, 'C') + "\nGT\n");

    // Exactly 60 bases must not leave an empty line at the end.
    CTextOut exact;
    WriteFastaRecord(exact, "x", std::string(60, 'T'));
    EXPECT_EQ(exact.Text(), ">x\n" + std::string(60, 'T') + "\n");
}

TEST(HistogramTsv, ListsEveryBinFromZero)
{
    // Bin 1 is empty and still gets its row, so a row's place always equals its depth.
    const std::vector<int> bins{3, 0, 5, 1};
    CTextOut out;
    WriteHistogramTsv(out, bins);
    EXPECT_EQ(out.Text(), "depth\tpositions\n0\t3\n1\t0\n2\t5\n3\t1\n");
}

TEST(Json, EscapesWhatWouldBreakTheObject)
{
    EXPECT_EQ(CJsonObject::Quoted("a\"b\\c\nd\te\x01"), "\"a\\\"b\\\\c\\nd\\te\\u0001\"");
    EXPECT_EQ(CJsonObject::Number(0.3), "0.3");
    // JSON has no way to write infinity or NaN as a number, so null takes their place.
    EXPECT_EQ(CJsonObject::Number(1.0 / 0.0), "null");
    CJsonObject json;
    json.AddInteger("n", -4);
    json.AddBool("b", false);
    json.AddIntegers("h", std::vector<int>{1, 2});
    json.AddString("s", "x");
    EXPECT_EQ(json.Text(), "{\"n\":-4,\"b\":false,\"h\":[1,2],\"s\":\"x\"}");
}

// The numbers of a summary are written without the standard library's
// to_chars (the browser build's library lacks it for doubles); the text must
// stay what to_chars writes, so summaries from both builds compare equal.
TEST(ShortestDecimal, WritesWhatToCharsWrites)
{
    // Without a precision, to_chars gives the shortest text that reads back as the same double. It
    // adds no terminating zero, hence the string built from the two pointers.
    const auto expected = [](double d) {
        char text[64];
        const auto [p, ec] = std::to_chars(text, text + sizeof text, d);
        return std::string(text, p);
    };
    // Holds the edges: both zeros, the smallest subnormal and normal values, the largest finite
    // one, and sizes around which the text changes between plain and exponent form.
    std::vector<double> values = {0.0,     -0.0,      0.3,      1.0,     5.0,   48502.0, 1e-05,   0.0001, 0.001,
                                  1e21,    1e22,      123456e3, 1.5e300, 5e-324, 2.2250738585072014e-308,
                                  1.7976931348623157e308, 99.43708506865696, 0.006737946999085467, 1e16,
                                  12345678901234567890.0, 0.1 + 0.2, 100.0, 1e15, 123.456, -2.5e-7};
    // Random bit patterns of every magnitude, and decimal-looking values.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // d == d is false for NaN, and d - d is NaN for an infinity, so only finite values go in.
        if (d == d && d - d == 0.0)
            values.push_back(d);
        // A whole number below 100000 divided by a power of ten up to 10^11: 12345 and 3 give
        // 12.345.
        values.push_back(static_cast<double>(random() % 100000) / std::pow(10.0, static_cast<double>(random() % 12)));
    }
    for (const double d : values)
        ASSERT_EQ(ShortestDecimal(d), expected(d)) << "bits of " << expected(d);
    EXPECT_EQ(ShortestDecimal(1.0 / 0.0), "inf");
    EXPECT_EQ(CJsonObject::Number(0.0 / 0.0), "null");
}

// The desktop program runs in the user's locale (Qt sets it), where printf
// may write a decimal comma; the numbers of a summary stay JSON's.
TEST(ShortestDecimal, IsTheSameInALocaleWithADecimalComma)
{
    // Copied into a string, because later setlocale calls may overwrite the text the pointer
    // refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "seq-formats-locale";
    bool bComma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (!bComma) {
        // Made for the test when the machine has no German locale installed.
        std::filesystem::create_directories(dir);
        const std::string make = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        if (std::system(make.c_str()) == 0) {
            // Tells glibc to look for locales in the test's folder, where localedef has just put
            // the compiled one.
            setenv("LOCPATH", dir.c_str(), 1);
            bComma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        }
    }
    // Loading the locale is not enough: without a real decimal comma the comparison below would
    // prove nothing.
    if (!bComma || std::string(std::localeconv()->decimal_point) != ",") {
        std::setlocale(LC_ALL, before.c_str());
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    // The texts are made while the comma locale is in force and compared only after it has been
    // put back.
    const std::vector<std::string> texts = {ShortestDecimal(0.3), ShortestDecimal(5.010102676178302),
                                            ShortestDecimal(1e-05), ShortestDecimal(2.5e+300),
                                            CJsonObject::Number(98.78561708795513)};
    std::setlocale(LC_ALL, before.c_str());
    unsetenv("LOCPATH");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(texts, (std::vector<std::string>{"0.3", "5.010102676178302", "1e-05", "2.5e+300", "98.78561708795513"}));
}
