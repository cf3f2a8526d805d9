/*
 * Checks how a genome file is described: its sequence name, header count and file name, and the
 * stretch of the genome each record covers. DescribeGenomeText takes the path and text directly,
 * so the two case tables need no files on disk; RecordsOfGenome then turns a description and the
 * run's genome length into records. The last test goes through DescribeGenomeFile with a
 * compressed file and a missing one.
 */
#include "GenomeFileInfo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct NameCase
{
    const char* pName;
    const char* pPath;
    const char* pText;
    const char* pSequenceName;
    // Counts header lines, so text without a header gives 0 although RecordsOfGenome still makes
    // one record of it.
    int nRecords;
    const char* pFileName;

    // Found by GoogleTest through the argument's type; without it a failing case would be shown as
    // raw bytes.
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.pName; }
};

class SequenceName : public testing::TestWithParam<NameCase>
{
};

}  // namespace

TEST_P(SequenceName, IsTheFirstHeadersFirstWordOrTheFileName)
{
    const NameCase& c = GetParam();
    const GenomeFileInfo info = DescribeGenomeText(c.pPath, c.pText);
    EXPECT_EQ(info.sequenceName, c.pSequenceName);
    EXPECT_EQ(info.nRecords, c.nRecords);
    EXPECT_EQ(info.fileName, c.pFileName);
}

// A name taken from the file loses its endings and has blanks replaced: my genome.fa.gz gives
// my_genome, while the file name shown keeps its blank. An empty header still counts as a record
// but leaves the naming to the file.
INSTANTIATE_TEST_SUITE_P(
    Headers, SequenceName,
    testing::Values(
        NameCase{"Named", "data/x.fa", ">NC_001416.1 Enterobacteria phage lambda\nACGT\n", "NC_001416.1", 1, "x.fa"},
        NameCase{"TwoRecords", "x.fa", ">a one\nAC\n>b two\nGT\n", "a", 2, "x.fa"},
        NameCase{"BlanksAndMarkBeforeHeader", "x.fa", "\xEF\xBB\xBF  >chrX\tdesc\nAC\n", "chrX", 1, "x.fa"},
        NameCase{"NoHeader", "/tmp/my genome.fa.gz", "ACGT\n", "my_genome", 0, "my genome.fa.gz"},
        NameCase{"EmptyHeader", "dir/sample.fasta", ">\nACGT\n", "sample", 1, "sample.fasta"},
        NameCase{"ControlCharacterInFileName", "dir/a\nb.fa", "ACGT", "a_b", 0, "a_b.fa"},
        NameCase{"NoEndingToDrop", "genome", "ACGT", "genome", 0, "genome"}));

namespace {

struct RecordsCase
{
    const char* pName;
    const char* pText;
    // The length the run worked with. Where it differs from the bases counted in the text, one
    // record covers it all: 4 bases against a length of 5 give a:0+5.
    int nGenomeLength;
    const char* pExpected;  // "name:start+length" per record, blank-separated

    friend void PrintTo(const RecordsCase& c, std::ostream* os) { *os << c.pName; }
};

class Records : public testing::TestWithParam<RecordsCase>
{
};

}  // namespace

// The records the files name, their bases counted as the genome reader keeps them.
TEST_P(Records, AreTheFilesStretchesOfBases)
{
    const RecordsCase& c = GetParam();
    std::string names;
    for (const GenomeRecord& r : RecordsOfGenome(DescribeGenomeText("dir/g.fa", c.pText), c.nGenomeLength)) {
        if (!names.empty())
            names += ' ';
        names += r.name + ":" + std::to_string(r.nStart) + "+" + std::to_string(r.nLength);
    }
    EXPECT_EQ(names, c.pExpected);
}

// Starts count kept bases only: acgNNt keeps 4, so b starts at 4, and RYA keeps 1. A made-up name
// can clash with a later real one: a, a, a_2 become a, a_2, a_2_2.
INSTANTIATE_TEST_SUITE_P(
    Files, Records,
    testing::Values(
        RecordsCase{"Two", ">a x\nACGT\nAC\n>b\nGGT\n", 9, "a:0+6 b:6+3"},
        RecordsCase{"LowerCaseAndOtherLettersAsTheReaderKeepsThem", ">a\nacgNNt\n>b\nRYA\n", 5, "a:0+4 b:4+1"},
        RecordsCase{"BasesBeforeTheFirstHeaderNamedByTheFile", "AC\n>a\nGT\n", 4, "g:0+2 a:2+2"},
        RecordsCase{"RecordsWithoutBasesKept", ">a\nAC\n>empty\n>ns\nNNnN\n>b\nGT\n>last\n", 4,
                    "a:0+2 empty:2+0 ns:2+0 b:2+2 last:4+0"},
        RecordsCase{"NsBeforeTheFirstHeaderARecord", "NN\n>a\nGT\n", 2, "g:0+0 a:0+2"},
        RecordsCase{"RepeatedNamesMadeUnique", ">a\nA\n>a\nC\n>a_2\nG\n", 3, "a:0+1 a_2:1+1 a_2_2:2+1"},
        RecordsCase{"CommentLinesGiveNoBases", ">a\n;ACGT\nAC\n", 2, "a:0+2"},
        RecordsCase{"NoHeader", "ACGT\n", 4, "g:0+4"},
        RecordsCase{"ChangedSinceTheRunOneRecordOfTheFirstName", ">a\nAC\n>b\nGT\n", 5, "a:0+5"},
        RecordsCase{"NoGenomeOneRecordOfTheFileName", "@read\nACGT\n+\nIIII\n", 4, "g:0+4"}),
    [](const testing::TestParamInfo<RecordsCase>& info) { return info.param.pName; });

TEST(GenomeFile, CompressedFileIsDescribedByItsHeader)
{
    const GenomeFileInfo info = DescribeGenomeFile(std::string(SEQ_DATA_DIR) + "/ecoli_NC_008253.fa.gz");
    // The whole first word is the name, bars included.
    EXPECT_EQ(info.sequenceName, "gi|110640213|ref|NC_008253.1|");
    EXPECT_EQ(info.nRecords, 1);
    EXPECT_EQ(info.fileName, "ecoli_NC_008253.fa.gz");
    // A file that cannot be opened is still described, by its path alone and with no records.
    const GenomeFileInfo missing = DescribeGenomeFile("/nowhere/lost.fa");
    EXPECT_EQ(missing.sequenceName, "lost");
    EXPECT_EQ(missing.nRecords, 0);
}
