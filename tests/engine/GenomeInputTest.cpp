#include "EngineTestSupport.h"
#include "GenomeInput.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

struct FilterCase
{
    const char* pName;
    std::string text;
    std::string bases;

    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.pName; }
};

class BaseFilter : public testing::TestWithParam<FilterCase>
{
};

TEST_P(BaseFilter, KeepsBasesOnly)
{
    const FilterCase& c = GetParam();
    std::string whole;
    CBaseFilter().Append(c.text.data(), c.text.size(), whole);
    EXPECT_EQ(whole, c.bases);
}

// The state must carry across pieces: a header or line end split between
// two reads of the file filters the same as in one piece.
TEST_P(BaseFilter, GivesTheSameBasesFedOneByteAtATime)
{
    const FilterCase& c = GetParam();
    std::string pieces;
    CBaseFilter filter;
    for (char ch : c.text)
        filter.Append(&ch, 1, pieces);
    EXPECT_EQ(pieces, c.bases);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BaseFilter,
    testing::Values(FilterCase{"LineEndAndLowerCase", "ACGT\nacgtN", "ACGTACGT"},
                    FilterCase{"HeaderGivesNoBases", ">chr1 test\nGGCC", "GGCC"},
                    FilterCase{"HeaderAfterSequence", "AC\n>second act\nGT\n", "ACGT"},
                    FilterCase{"CrLfLineEnds", ">cat\r\nac\r\ngt\r\n", "ACGT"},
                    FilterCase{"HeaderEndsWithFileNoBases", ">tag", ""},
                    FilterCase{"GreaterThanInsideALineIsDropped", "AC>GT", "ACGT"},
                    FilterCase{"OtherLettersDigitsAndSignsVanish", "aNnRyC-G*1t u", "ACGT"},
                    FilterCase{"EmptyText", "", ""}),
    [](const testing::TestParamInfo<FilterCase>& info) { return info.param.pName; });

TEST(GenomeFile, PlainAndGzipFilesGiveTheSameBases)
{
    const CTempDir dir;
    const std::string text = ">phage part\nACGTTGCA\nggccaatt\n>next\nNNNNacgt\n";
    for (const std::string& path : {dir.Write("g.fa", text), dir.WriteGzip("g.fa.gz", text)}) {
        std::string genome, error;
        ASSERT_TRUE(ReadGenomeFile(path, genome, error)) << error;
        EXPECT_EQ(genome, "ACGTTGCAGGCCAATTACGT") << path;
    }
}

TEST(GenomeFile, LargerThanOneChunkCompressedIsReadWhole)
{
    const CTempDir dir;
    std::string text;
    for (int i = 0; i < 700000; ++i)
        text += "ACGT"[i % 4];
    text += "\n";
    text = text + text;  // 1.4 MB of bases: more than one read of the stream
    std::string genome, error;
    ASSERT_TRUE(ReadGenomeFile(dir.WriteGzip("big.fa.gz", text), genome, error)) << error;
    EXPECT_EQ(genome.size(), 1400000u);
    EXPECT_EQ(genome.substr(699996, 8), "ACGTACGT");
}

struct RefusedFileCase
{
    const char* pName;
    std::function<std::string(const CTempDir&)> makeFile;
    int64_t nMaxLength;
    const char* pMessagePart;

    friend void PrintTo(const RefusedFileCase& c, std::ostream* os) { *os << c.pName; }
};

class RefusedGenomeFile : public testing::TestWithParam<RefusedFileCase>
{
};

TEST_P(RefusedGenomeFile, NamesTheProblem)
{
    const RefusedFileCase& c = GetParam();
    const CTempDir dir;
    const std::string path = c.makeFile(dir);
    std::string genome, error;
    EXPECT_FALSE(ReadGenomeFile(path, genome, error, c.nMaxLength));
    EXPECT_NE(error.find(c.pMessagePart), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
}

std::string TruncatedGzip(const CTempDir& dir)
{
    std::string text(200000, 'A');
    const std::string path = dir.WriteGzip("cut.fa.gz", text);
    truncate(path.c_str(), 60);
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedGenomeFile,
    testing::Values(
        RefusedFileCase{"Missing", [](const CTempDir& d) { return d.Path("absent.fa"); }, kMaxGenomeLength,
                        "cannot open"},
        RefusedFileCase{"Directory", [](const CTempDir& d) { return d.Path(""); }, kMaxGenomeLength, "cannot read"},
        RefusedFileCase{"NoBase", [](const CTempDir& d) { return d.Write("n.fa", ">only a header\nNNNN\n"); },
                        kMaxGenomeLength, "no base"},
        RefusedFileCase{"EmptyFile", [](const CTempDir& d) { return d.Write("e.fa", ""); }, kMaxGenomeLength,
                        "no base"},
        RefusedFileCase{"DamagedGzip", TruncatedGzip, kMaxGenomeLength, "cannot read"},
        RefusedFileCase{"LongerThanTheLengthAllows",
                        [](const CTempDir& d) { return d.Write("long.fa", "ACGTACGTACG"); }, 10, "more than 10 bases"}),
    [](const testing::TestParamInfo<RefusedFileCase>& info) { return info.param.pName; });

TEST(GenomeFile, ExactlyTheLongestLengthIsAccepted)
{
    const CTempDir dir;
    std::string genome, error;
    EXPECT_TRUE(ReadGenomeFile(dir.Write("ten.fa", "ACGTACGTAC\n"), genome, error, 10)) << error;
    EXPECT_EQ(genome.size(), 10u);
}

TEST(GenomeFile, UnreadableFileIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads a file whatever its mode";
    const CTempDir dir;
    const std::string path = dir.Write("locked.fa", "ACGT");
    chmod(path.c_str(), 0);
    std::string genome, error;
    EXPECT_FALSE(ReadGenomeFile(path, genome, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}
