/*
 * Checks how typed parameter texts and link queries become run settings, and how much genome text
 * a browser tab accepts at each key size. Number guesses and parameter boxes run from value
 * tables, each row holding the input beside the exact answer or refusal, so rewording a message in
 * the rules breaks a row here. Link tests go both ways: queries are parsed into runs, and a query
 * built from box texts must parse back to the same run. Lesson links add a list of runs over
 * shared keys, whose refusals carry the run's number. The tests share no state, since each makes
 * its own results and error strings.
 */
#include "MemoryRules.h"
#include "NumberText.h"
#include "ParameterRules.h"
#include "RunLink.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// ---------------------------------------------------------------- the number likely meant

struct MeantCase
{
    const char* text;
    const char* decimal;  // meant in a decimal box; "" for none
    const char* whole;    // meant in a whole-number box; "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct; otherwise failures show raw bytes. The quotes keep the blank and empty texts visible.
void PrintTo(const MeantCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class NumberLikelyMeantTest : public ::testing::TestWithParam<MeantCase>
{};

TEST_P(NumberLikelyMeantTest, OnlyANumberPlainlyThere)
{
    // The flag picks the kind of box: false for a decimal one, true for a whole-number one. The
    // same text can mean different numbers in each, as "1,000" gives 1.000 and 1000.
    EXPECT_EQ(NumberLikelyMeant(GetParam().text, false), GetParam().decimal);
    EXPECT_EQ(NumberLikelyMeant(GetParam().text, true), GetParam().whole);
}

// A whole-number box takes a decimal reading only if its value is whole: "1,0000" is no thousands
// group but reads as 1.0000, hence 1, while "12,34" gives nothing. "12,345,678" has two commas, so
// it has no decimal reading. "1e99" is whole but still gets no whole-number guess.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberLikelyMeantTest,
    ::testing::Values(MeantCase{"0,3", "0.3", ""}, MeantCase{" 0,25 ", "0.25", ""},
                      // Thousands apart by commas in a whole number; a decimal comma elsewhere.
                      MeantCase{"1,000", "1.000", "1000"}, MeantCase{"12,345,678", "", "12345678"},
                      MeantCase{"12,34", "12.34", ""}, MeantCase{"1,0000", "1.0000", "1"},
                      // A unit or a slip after the number.
                      MeantCase{"0.5abc", "0.5", ""}, MeantCase{"5x", "5", "5"}, MeantCase{"30 %", "30", "30"},
                      MeantCase{"2.0 reads", "2.0", "2"},
                      // A whole number written as a decimal.
                      MeantCase{"5e2", "5e2", "500"}, MeantCase{"1e99", "1e99", ""},
                      // Digits after the number: something else was meant.
                      MeantCase{"0x10", "", ""}, MeantCase{"1.2.3", "", ""}, MeantCase{"5 6", "", ""},
                      MeantCase{"abc", "", ""}, MeantCase{"nan", "", ""}, MeantCase{"", "", ""},
                      MeantCase{" ", "", ""}, MeantCase{"-", "", ""}, MeantCase{"e5", "", ""}));

// ---------------------------------------------------------------- the boxes' texts together

struct TextsCase
{
    // Also becomes the test's name suffix, so it must be unique, not empty, and made of letters,
    // digits or underscores, as GoogleTest demands.
    const char* name;
    // Brace-filled in the order error rate, key size, target coverage, read size, reads with
    // errors.
    ParameterTexts texts;
    const char* refusal;  // "" when taken
};

void PrintTo(const TextsCase& c, std::ostream* os) { *os << c.name; }

class CheckParameterTextsTest : public ::testing::TestWithParam<TextsCase>
{};

TEST_P(CheckParameterTextsTest, FormsFirstThenTheEnginesChecks)
{
    std::string error;
    // The first character of the refusal decides: a terminating zero means an empty text, so the
    // check must return true; anything else means it must return false.
    EXPECT_EQ(CheckParameterTexts(GetParam().texts, error), !*GetParam().refusal);
    // On success this compares with "", so an accepted set of texts must leave the error empty as
    // well.
    EXPECT_EQ(error, GetParam().refusal);
}

// In the third row four boxes are unusable, yet only the error rate is reported. With key size 12
// the read size starts at 13, so 12 is refused by a message naming the key, while 99999999999 is
// refused for lying above 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Texts, CheckParameterTextsTest,
    ::testing::Values(TextsCase{"Defaults", DefaultParameterTexts(), ""},
                      TextsCase{"BlanksAround", {" 0.1\t", " 12 ", "\t0", "13 ", true}, ""},
                      // The first box refused is named, in the boxes' order.
                      TextsCase{"FirstBoxFirst", {"x", "y", "", "", false}, "error rate 'x' is not a number"},
                      // The read size's lowest follows the key size written beside it.
                      TextsCase{"ReadSizeRangeFollowsTheKey",
                                {"0.3", "12", "5", "99999999999", false},
                                "read size 99999999999 is outside the allowed range 13..2147483647"},
                      TextsCase{"ReadSizeAtTheKey",
                                {"0.3", "12", "5", "12", false},
                                "read size 12 is not above the key size 12; the allowed range is 13 up to the "
                                "genome length"},
                      TextsCase{"KeyAboveTheLargest", {"0.3", "16", "5", "500", false},
                                "key size 16 is outside the allowed range 1..15"}),
    [](const ::testing::TestParamInfo<TextsCase>& info) { return std::string(info.param.name); });

TEST(DefaultParameterTexts, AreTheEnginesDefaultsInTheBoxesForms)
{
    const ParameterTexts texts = DefaultParameterTexts();
    EXPECT_EQ(texts.errorRate, "0.30");
    // Reads the texts without checking them first; the "Defaults" row above establishes that they
    // pass.
    const SequencerParams read = ReadParameterTexts(texts);
    const SequencerParams defaults;
    // Exact equality is meant: the default written with two decimals must read back as the very
    // same number, so a default needing more digits would fail here.
    EXPECT_EQ(read.dErrorRate, defaults.dErrorRate);
    EXPECT_EQ(read.nKeySize, defaults.nKeySize);
    EXPECT_EQ(read.nTargetCoverage, defaults.nTargetCoverage);
    EXPECT_EQ(read.nReadSize, defaults.nReadSize);
    EXPECT_EQ(read.bReadHasErrors, defaults.bReadHasErrors);
}

// ---------------------------------------------------------------- links

TEST(RunLink, ReadsEveryKeyDecoded)
{
    RunLink link;
    std::string error;
    // The query mixes both spellings of a blank (%20 and +), an escaped comma, an empty pair
    // between && and a runs key, which parsing a single run accepts. ASSERT stops here on failure,
    // as the fields below would mean nothing.
    ASSERT_TRUE(ParseRunLink("?genome=data/my%20genome.fa&error-rate=0%2C3&key-size=+12+&coverage=abc&read-size="
                             "&errors=No&seed=4294967295&max-reads=300&&runs=coverage:1",
                             link, error))
        << error;
    EXPECT_EQ(link.genome, "data/my genome.fa");
    EXPECT_EQ(link.errorRate, "0,3");
    EXPECT_EQ(link.keySize, " 12 ");
    // Number texts stay as written: the load refuses them in the boxes' words.
    EXPECT_EQ(link.targetCoverage, "abc");
    // A key with nothing after its equals sign is accepted for a number box and gives an empty
    // text, unlike seed and genome, which refuse one.
    EXPECT_EQ(link.readSize, "");
    EXPECT_EQ(link.bReadHasErrors, false);
    // The largest seed that fits 32 bits; one more is refused in the test below.
    EXPECT_EQ(link.seed, 4294967295u);
    EXPECT_EQ(link.nMaxReads, 300);

    // Separators alone hold no pairs, so parsing succeeds and no key counts as given.
    RunLink none;
    ASSERT_TRUE(ParseRunLink("?&&", none, error));
    EXPECT_FALSE(none.Any());
    // The scheme matches in either case, and only the first equals sign splits key from value, so
    // "?x=1" stays in the address. The colon in "data/a:b.fa" comes after a slash and is not taken
    // for a scheme.
    for (const char* pAddress : {"http://example.org/g.fa", "HTTPS://example.org/g.fa?x=1", "data/a:b.fa", "../g.fa"}) {
        RunLink addressed;
        EXPECT_TRUE(ParseRunLink("genome=" + std::string(pAddress), addressed, error)) << pAddress << ": " << error;
        EXPECT_EQ(addressed.genome, pAddress);
    }
    RunLink seedOnly;
    ASSERT_TRUE(ParseRunLink("seed=7&coverage=3", seedOnly, error));
    EXPECT_TRUE(seedOnly.Any());
    EXPECT_FALSE(seedOnly.genome);
}

// As the runner refuses its options of the same names ("unknown option
// --covrage", "option --seed takes a whole number ..., not 'abc'").
TEST(RunLink, RefusesKeysAndValuesNoRunTakes)
{
    // Keys match by exact case, so "Seed" is unknown, and a word without an equals sign is
    // reported as a key. Numbers must fill the whole value in plain digits: "12x" and "1e3" are
    // refused. A genome with another scheme is refused, and so is "http:g.fa", which lacks the
    // slashes.
    const std::pair<const char*, const char*> kCases[] = {
        {"covrage=9", "unknown link key covrage"},
        {"seed=1&foo=bar", "unknown link key foo"},
        {"flag", "unknown link key flag"},
        {"Seed=1", "unknown link key Seed"},
        {"errors=maybe", "link key errors takes yes or no, not 'maybe'"},
        {"seed=abc", "link key seed takes a whole number from 0 to 4294967295, not 'abc'"},
        {"seed=4294967296", "link key seed takes a whole number from 0 to 4294967295, not '4294967296'"},
        {"seed=-1", "link key seed takes a whole number from 0 to 4294967295, not '-1'"},
        {"seed=12x", "link key seed takes a whole number from 0 to 4294967295, not '12x'"},
        {"seed=", "link key seed takes a whole number from 0 to 4294967295, not ''"},
        {"max-reads=0", "link key max-reads takes a whole number above 0, not '0'"},
        {"max-reads=1e3", "link key max-reads takes a whole number above 0, not '1e3'"},
        {"genome=javascript:alert(1)",
         "link key genome takes a file path or an http or https address, not 'javascript:alert(1)'"},
        {"genome=file:///etc/passwd",
         "link key genome takes a file path or an http or https address, not 'file:///etc/passwd'"},
        {"genome=http:g.fa", "link key genome takes a file path or an http or https address, not 'http:g.fa'"},
        {"genome=", "link key genome takes a file path or an http or https address, not ''"},
    };
    // Link and error are made anew for each row, so a message left by one row can't satisfy the
    // next.
    for (const auto& [query, refusal] : kCases) {
        RunLink link;
        std::string error;
        EXPECT_FALSE(ParseRunLink(query, link, error)) << query;
        EXPECT_EQ(error, refusal) << query;
    }
    std::vector<RunLink> runs;
    std::string error;
    EXPECT_FALSE(ParseLessonRuns("genome=g.fa&runs=coverage:1;covrage:3", runs, error));
    // Runs are counted from 1, and the refusal is the single link's own message behind the run's
    // number.
    EXPECT_EQ(error, "run 2: unknown link key covrage");
}

TEST(RunLink, AQueryReadsBackAsTheRunItDescribes)
{
    ParameterTexts texts{" 0.25 ", "12", "7", "400", true};
    // The blank, & and = would break an unescaped query: the value would end at "data/a b" and the
    // rest would be read as another key.
    const std::string genome = "data/a b&c=d.fa";
    const std::string query = RunLinkQuery(texts, &genome, 123456789u, 250);
    EXPECT_EQ(query.find(' '), std::string::npos) << query;
    RunLink link;
    std::string error;
    ASSERT_TRUE(ParseRunLink(query, link, error)) << error;
    EXPECT_EQ(link.genome, genome);
    // The blanks typed around 0.25 are gone after the round trip, so the query carries the trimmed
    // text.
    EXPECT_EQ(link.errorRate, "0.25");
    EXPECT_EQ(link.keySize, "12");
    EXPECT_EQ(link.targetCoverage, "7");
    EXPECT_EQ(link.readSize, "400");
    EXPECT_EQ(link.bReadHasErrors, true);
    EXPECT_EQ(link.seed, 123456789u);
    EXPECT_EQ(link.nMaxReads, 250);

    // Without a genome and a read limit, neither is named.
    RunLink plain;
    // A null genome and a read limit of 0 leave their keys out; seed 0 is an ordinary seed and
    // reads back as 0.
    ASSERT_TRUE(ParseRunLink(RunLinkQuery(texts, nullptr, 0, 0), plain, error));
    EXPECT_FALSE(plain.genome);
    EXPECT_FALSE(plain.nMaxReads);
    EXPECT_EQ(plain.seed, 0u);
}

TEST(LessonLink, EachRunTakesTheSharedKeysThenItsOwn)
{
    std::vector<RunLink> runs;
    std::string error;
    // Empty pieces between or after semicolons make no run, and the blank before the second
    // coverage is dropped, so this list gives three runs. Inside a run, commas part the keys and a
    // colon stands for the equals sign.
    ASSERT_TRUE(ParseLessonRuns("?genome=data/lambda_virus.fa&seed=7&key-size=10"
                                "&runs=coverage:1;%20coverage:3,errors:yes;;coverage:5,seed:9,genome:data/b%20c.fa;",
                                runs, error))
        << error;
    // Must stop the test on a mismatch, because the loop indexes a three-entry array by run and
    // the lines below reach runs[2].
    ASSERT_EQ(runs.size(), 3u);
    const char* kCoverages[] = {"1", "3", "5"};
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].targetCoverage, kCoverages[i]) << i;
        EXPECT_EQ(runs[i].keySize, "10") << i;
    }
    EXPECT_EQ(runs[0].genome, "data/lambda_virus.fa");
    EXPECT_EQ(runs[0].seed, 7u);
    // The second run's errors:yes must not leak into its neighbours; each run starts from the
    // shared keys alone.
    EXPECT_FALSE(runs[0].bReadHasErrors);
    EXPECT_EQ(runs[1].bReadHasErrors, true);
    // A run's own key wins over the shared one.
    EXPECT_EQ(runs[2].seed, 9u);
    EXPECT_EQ(runs[2].genome, "data/b c.fa");

    // Without "runs" a link is one run, read as ever.
    ASSERT_TRUE(ParseLessonRuns("genome=x.fa&seed=1", runs, error));
    // The vector still holds three runs from the first call, so this also requires the parse to
    // empty it. An empty list with a true result tells the caller that the link is a single run.
    EXPECT_TRUE(runs.empty());
}

TEST(LessonLink, RefusesARunItCannotReadNamingIt)
{
    // A run's own empty genome is refused rather than falling back to the shared one. A bad shared
    // key is reported without a run number, as in the seed=-1 row. A runs key holding only
    // separators and blanks is an error, unlike a link without that key.
    const std::pair<const char*, const char*> kCases[] = {
        {"genome=a.fa&runs=coverage:1;genome:",
         "run 2: link key genome takes a file path or an http or https address, not ''"},
        {"runs=coverage:1", "run 1: no genome named (genome=path or genome:path)"},
        {"genome=a.fa&runs=coverage:1;seed:x",
         "run 2: link key seed takes a whole number from 0 to 4294967295, not 'x'"},
        {"genome=a.fa&runs=coverage:1;coverage=3", "run 2: coverage=3 is not key:value"},
        {"genome=a.fa&runs=errors:maybe", "run 1: link key errors takes yes or no, not 'maybe'"},
        {"seed=-1&runs=coverage:1", "link key seed takes a whole number from 0 to 4294967295, not '-1'"},
        {"runs=", "the list of runs is empty"},
        {"runs=;%20;", "the list of runs is empty"},
    };
    for (const auto& [query, refusal] : kCases) {
        std::vector<RunLink> runs;
        std::string error;
        EXPECT_FALSE(ParseLessonRuns(query, runs, error)) << query;
        EXPECT_EQ(error, refusal) << query;
    }
}

// ---------------------------------------------------------------- a browser tab's memory

// The largest key splits its table rather than refusing: a 100 MB genome a
// tab loads at key size 13 loads at 15 too.
TEST(BrowserMemory, ALargeKeyNeverRefusesWhatASmallerOneLoads)
{
    constexpr int64_t kHundredMegabytes = 100'000'000;
    // Covers the full range of key sizes, so a change to the table's splitting that lowers the
    // limit at one size to 100,000,000 or below shows up with that size named.
    for (int k = kMinKeySize; k <= kMaxKeySize; ++k)
        EXPECT_GT(BrowserGenomeTextLimit(k), kHundredMegabytes) << "key size " << k;
    // Never more than the heap could hold at a byte a base.
    EXPECT_LT(BrowserGenomeTextLimit(1), static_cast<int64_t>(kBrowserHeapBytes / 10));
}

TEST(BrowserMemory, TheRefusalSaysHowMuchTheFileHolds)
{
    // Finding the text at position 0 means the message starts with it; what follows is left free.
    // The shift needs a 64-bit operand: 4 << 30 is 4,294,967,296 bytes, shown as 4.0 GiB, and
    // would overflow a 32-bit int.
    EXPECT_EQ(BrowserGenomeTooLarge("bomb.fa.gz", 10, int64_t{4} << 30).rfind(
                  "genome file 'bomb.fa.gz' holds 4.0 GiB of text, more than the browser's memory holds (key size 10 "
                  "needs about 11 bytes a base",
                  0),
              0u);
    // With a size of 0 the message gives no total for the file and says "holds more than" instead.
    EXPECT_NE(BrowserGenomeTooLarge("big.fa", 15, 0).find("holds more than"), std::string::npos);
}

}  // namespace
