/*
 * Checks how genome text turns into bases, from the filter in memory up to whole files and their
 * names. Tables of cases drive the filter and the refused files; each case carries its input and
 * the exact bases or the words of the refusal. The file tests write into a CTempDir of their own
 * and read back through ReadGenomeFile or, where limits, chunk sizes or records matter, through
 * CGenomeReader. Damaged gzip files serve twice: as an error in themselves, and as proof that a
 * bound or a cancel takes effect before the damage is reached.
 */
#include "EngineTestSupport.h"
#include "GenomeInput.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace std::string_literals;

struct FilterCase
{
    // Also becomes the last part of the GoogleTest name, so it must be unique within the table and
    // hold only letters, digits and underscores.
    const char* pName;
    // A std::string, so that it can hold NUL bytes. Such a case needs the s suffix on its literal,
    // since a plain literal would end at the first NUL.
    std::string text;
    std::string bases;
    const char* pRefusal = nullptr;  // set: the text is refused with these words

    friend void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.pName; }
};

class BaseFilter : public testing::TestWithParam<FilterCase>
{
};

// The case's outcome: refused with its words, or exactly its bases.
void ExpectOutcome(const FilterCase& c, bool bAccepted, const CBaseFilter& filter, const std::string& bases)
{
    // A null pRefusal stands for acceptance. For a refused text the bases gathered up to then are
    // not compared, so those cases leave their bases empty.
    EXPECT_EQ(bAccepted, c.pRefusal == nullptr);
    if (c.pRefusal)
        EXPECT_STREQ(filter.Refusal(), c.pRefusal);
    else
        EXPECT_EQ(bases, c.bases);
}

TEST_P(BaseFilter, KeepsBasesOnly)
{
    const FilterCase& c = GetParam();
    std::string whole;
    CBaseFilter filter;
    const bool bAccepted = filter.Append(c.text.data(), c.text.size(), whole);
    ExpectOutcome(c, bAccepted, filter, whole);
}

// The state must carry across pieces: a header or line end split between
// two reads of the file filters the same as in one piece.
TEST_P(BaseFilter, GivesTheSameBasesFedOneByteAtATime)
{
    const FilterCase& c = GetParam();
    std::string pieces;
    CBaseFilter filter;
    bool bAccepted = true;
    // Append stands left of the && so that it still runs for each byte after a refusal, while
    // bAccepted, once false, stays false. This also checks that the filter keeps its refusal words
    // when it is fed further. Empty text never enters the loop and counts as accepted.
    for (char ch : c.text)
        bAccepted = filter.Append(&ch, 1, pieces) && bAccepted;
    ExpectOutcome(c, bAccepted, filter, pieces);
}

// Headers and comments hold words such as "act" and "cat" on purpose: if their letters leaked
// through, they would show up as extra bases. In ByteOrderMarkOnlyAtTheStart the mark on the
// second line is just dropped bytes, so the '>' after it no longer opens the line and GT is kept,
// giving ACGT.
INSTANTIATE_TEST_SUITE_P(
    Texts, BaseFilter,
    testing::Values(FilterCase{"LineEndAndLowerCase", "ACGT\nacgtN", "ACGTACGT"},
                    FilterCase{"HeaderGivesNoBases", ">chr1 test\nGGCC", "GGCC"},
                    FilterCase{"HeaderAfterSequence", "AC\n>second act\nGT\n", "ACGT"},
                    FilterCase{"CrLfLineEnds", ">cat\r\nac\r\ngt\r\n", "ACGT"},
                    FilterCase{"HeaderEndsWithFileNoBases", ">tag", ""},
                    FilterCase{"GreaterThanInsideALineIsDropped", "AC>GT", "ACGT"},
                    FilterCase{"OtherLettersDigitsAndSignsVanish", "aNnRyC-G*1t u", "ACGT"},
                    FilterCase{"EmptyText", "", ""},
                    // Text around the sequence is never taken for bases.
                    FilterCase{"ByteOrderMarkBeforeTheHeader", "\xEF\xBB\xBF>chr1 act\nGGCC", "GGCC"},
                    FilterCase{"BlanksBeforeTheHeader", " \t>chr1 act\nGG\n  >two cat\nCC", "GGCC"},
                    FilterCase{"SemicolonCommentLines", ";made by act\n>h\nAC\n ;gap\nGT", "ACGT"},
                    FilterCase{"BlanksBeforeBases", "  AC\n\tGT", "ACGT"},
                    FilterCase{"ByteOrderMarkOnlyAtTheStart", "AC\n\xEF\xBB\xBF>GT", "ACGT"},
                    FilterCase{"AtSignAfterTheFirstLineIsDropped", ">h\nAC\n@GT", "ACGT"},
                    // Text that is no genome is refused.
                    FilterCase{"FastqReads", "@read1\nACGT\n+\nIIII\n", "", "looks like FASTQ reads, not a genome"},
                    FilterCase{"FastqAfterBlanksAndMark", "\xEF\xBB\xBF \n\t@r\nAC", "",
                               "looks like FASTQ reads, not a genome"},
                    FilterCase{"NulByte", "ACGT\0GG"s, "", "is not a text file (it holds NUL bytes)"},
                    FilterCase{"NulByteInAHeader", ">a\0b\nACGT"s, "", "is not a text file (it holds NUL bytes)"}),
    [](const testing::TestParamInfo<FilterCase>& info) { return info.param.pName; });

TEST(GenomeFile, PlainAndGzipFilesGiveTheSameBases)
{
    const CTempDir dir;
    const std::string text = ">phage part\nACGTTGCA\nggccaatt\n>next\nNNNNacgt\n";
    // Both files hold the same text, so one expected string serves for both: 8 bases, 8 more in
    // lower case, then 4 after the dropped Ns, 20 in all.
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
    // Each half is 700,000 bases and a line end, 1,400,002 bytes together.
    text = text + text;  // 1.4 MB of bases: more than one read of the stream
    std::string genome, error;
    ASSERT_TRUE(ReadGenomeFile(dir.WriteGzip("big.fa.gz", text), genome, error)) << error;
    EXPECT_EQ(genome.size(), 1400000u);
    // Looks across the seam of the halves: the last four bases of the first and the first four of
    // the second. 700,000 is a multiple of 4, so both are ACGT, and a line end left in or a base
    // lost there would break the match.
    EXPECT_EQ(genome.substr(699996, 8), "ACGTACGT");
}

struct RefusedFileCase
{
    const char* pName;
    // Makes the file in the test's own folder and returns its path. It may also return a path
    // where nothing was made, as for the missing file, or one outside the folder, as for the
    // device.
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
    // The message has to stand on its own: it names the file as well as the problem, and fits on
    // one line.
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
}

// Deflate shrinks data by at most about 1032 to 1, so 200,000 letters take more than 190 bytes and
// a cut at 60 always loses part of the stream. The read must then fail instead of passing off the
// letters before the cut as a shorter genome.
std::string TruncatedGzip(const CTempDir& dir)
{
    std::string text(200000, 'A');
    const std::string path = dir.WriteGzip("cut.fa.gz", text);
    truncate(path.c_str(), 60);
    return path;
}

// All but one case pass kMaxGenomeLength, so that the length cannot be what refuses them; the
// exception has 11 bases against a limit of 10. In the binary case "\x7F" is a literal apart from
// "ELF", because the E and F would otherwise be read as further hex digits.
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
                        [](const CTempDir& d) { return d.Write("long.fa", "ACGTACGTACG"); }, 10, "more than 10 bases"},
        RefusedFileCase{"Fifo",
                        [](const CTempDir& d) {
                            mkfifo(d.Path("f.fa").c_str(), 0600);  // no writer: a blocking open waits for ever
                            return d.Path("f.fa");
                        },
                        kMaxGenomeLength, "not a regular file"},
        RefusedFileCase{"EndlessDevice", [](const CTempDir&) { return std::string("/dev/zero"); }, kMaxGenomeLength,
                        "not a regular file"},
        RefusedFileCase{"ProgramBinary", [](const CTempDir& d) { return d.Write("b.fa", "\x7F" "ELF\2\1\1\0\0ACGTTGCA"s); },
                        kMaxGenomeLength, "is not a text file"},
        RefusedFileCase{"GzipOfABinary", [](const CTempDir& d) { return d.WriteGzip("b.fa.gz", "ACGT\0\0"s); },
                        kMaxGenomeLength, "is not a text file"},
        RefusedFileCase{"FastqFile", [](const CTempDir& d) { return d.Write("r.fq", "@r1\nACGT\n+\nIIII\n"); },
                        kMaxGenomeLength, "looks like FASTQ reads"}),
    [](const testing::TestParamInfo<RefusedFileCase>& info) { return info.param.pName; });

TEST(GenomeFile, ExactlyTheLongestLengthIsAccepted)
{
    // The limit is inclusive and counts bases, not bytes: this file has 11 bytes, but its line end
    // does not count. With the 11-base case above it pins the bound from both sides.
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
    // Removing a file needs rights on its folder, not on the file, so CTempDir can still clean up.
    chmod(path.c_str(), 0);
    std::string genome, error;
    EXPECT_FALSE(ReadGenomeFile(path, genome, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// An 8 MB run of 'A' cut off part-way: a reader that only checked its bounds
// at the end would meet the damage first.
std::string LongGzipCutShort(const CTempDir& dir)
{
    // 8 MB is 8,388,608 letters, which deflate cannot bring below about 8,100 bytes, so cutting at
    // 6,000 always damages the file. What is left still unpacks to far more than the 1,000 bases
    // the tests below allow.
    const std::string path = dir.WriteGzip("long.fa.gz", std::string(8 << 20, 'A'));
    truncate(path.c_str(), 6000);
    return path;
}

TEST(GenomeFile, MemoryBoundStopsTheReadAtTheFirstChunkPastIt)
{
    const CTempDir dir;
    GenomeReadLimits limits;
    limits.nMemoryMaxLength = 1000;
    limits.memoryReason = " (test bound)";
    std::string genome, error;
    EXPECT_EQ(CGenomeReader().Read(LongGzipCutShort(dir), genome, error, limits), GenomeReadResult::Refused);
    // The words show which problem was met first: a damaged gzip file is reported as "cannot
    // read", the bound with its number and the reason given in the limits.
    EXPECT_NE(error.find("holds more than 1000 bases, more than the memory holds (test bound)"), std::string::npos)
        << error;
    EXPECT_TRUE(genome.empty());
}

TEST(GenomeFile, LengthBoundStopsTheReadAtTheFirstChunkPastIt)
{
    const CTempDir dir;
    GenomeReadLimits limits;
    // Only this bound is set, and the message differs from that of the memory bound, so the two
    // tests tell the limits apart.
    limits.nMaxLength = 1000;
    std::string genome, error;
    EXPECT_EQ(CGenomeReader().Read(LongGzipCutShort(dir), genome, error, limits), GenomeReadResult::Refused);
    EXPECT_NE(error.find("more than 1000 bases, more than a 32-bit genome length allows"), std::string::npos)
        << error;
}

TEST(GenomeFile, CancelFlagEndsTheReadWithNothingKept)
{
    const CTempDir dir;
    // Set before the read begins, so the outcome does not hang on timing. The genome starts out
    // non-empty to show that a stopped read clears what the caller passed in.
    const std::atomic<bool> bCancel{true};
    GenomeReadLimits limits;
    limits.pCancel = &bCancel;
    std::string genome = "left over", error;
    EXPECT_EQ(CGenomeReader().Read(LongGzipCutShort(dir), genome, error, limits), GenomeReadResult::Stopped);
    EXPECT_TRUE(genome.empty());
}

// One reader, one chunk buffer, many files: each read starts afresh, and the
// chunk size never changes the bases.
TEST(GenomeFile, ReaderReusedOverFilesAndChunkSizes)
{
    const CTempDir dir;
    const std::string first = dir.Write("a.fa", "\xEF\xBB\xBF>a act\nACGT\nTT\n");
    const std::string second = dir.WriteGzip("b.fa.gz", " ;c\n>b\ngg\r\ncc\n");
    // One-byte chunks split the byte order mark and the CR LF pair, three-byte chunks end exactly
    // after the mark, and 1 MB takes either file whole.
    for (size_t nChunk : {size_t{1}, size_t{3}, size_t{1} << 20}) {
        CGenomeReader reader(nChunk);
        std::string genome, error;
        ASSERT_EQ(reader.Read(first, genome, error), GenomeReadResult::Read) << error;
        EXPECT_EQ(genome, "ACGTTT") << nChunk;
        // Reads into the string that still holds ACGTTT, so the result also shows that a read
        // replaces the old genome and does not append to it.
        ASSERT_EQ(reader.Read(second, genome, error), GenomeReadResult::Read) << error;
        EXPECT_EQ(genome, "GGCC") << nChunk;
    }
}

namespace {

// Records as "name:start+length/lengthInFile[at/count,...]", blank-separated.
std::string Layout(const std::vector<GenomeRecord>& records)
{
    // One line of text lets a test compare a whole list of records at once. For example,
    // "b:2+3/6[1/2,2/1]" is record b from genome position 2 with 3 bases kept out of 6 letters,
    // with 2 letters dropped after its first base and 1 after its second.
    std::string text;
    for (const GenomeRecord& r : records) {
        text += (text.empty() ? "" : " ") + r.name + ":" + std::to_string(r.nStart) + "+" +
                std::to_string(r.nLength) + "/" + std::to_string(r.InputLength());
        // The last run is told by its address, which works because the loop takes the runs by
        // reference; it gets the closing bracket where the others get a comma.
        if (!r.dropped.empty()) {
            text += "[";
            for (const DroppedRun& run : r.dropped)
                text += std::to_string(run.nAt) + "/" + std::to_string(run.nLength) +
                        (&run == &r.dropped.back() ? "]" : ",");
        }
    }
    return text;
}

}  // namespace

// The load notes the file's records as it reads them, whatever the chunk
// size: the stretch before the first header, then one per header named by
// its first word, each with the letters it drops where they lie.
TEST(GenomeFile, LoadNotesEveryRecordWithItsDroppedLetters)
{
    struct Case
    {
        const char* pName;
        std::string text;
        const char* pLayout;  // empty: refused, no records
    };
    // A record for the stretch before the first header is there even when it is empty, hence the
    // leading ":0+0/0". In the second case b has the letters GNNTRA: G, T and A are kept, NN is
    // dropped at 1 and R at 2, because the place counts kept bases and not letters of the file.
    // The empty c and the following dd both start at 5, and dd's name ends at the control
    // character.
    const std::vector<Case> cases{
        {"mark and description", "\xEF\xBB\xBF>a act\nACGT\nTT\n", ":0+0/0 a:0+6/6"},
        {"bases before, blanks, comments, an empty record, a control character",
         "AC\n  >b  desc\nGNNT\nRA\n;x\n>c\n\n>\tdd\x01e f\nA", ":0+2/2 b:2+3/6[1/2,2/1] c:5+0/0 dd:5+1/1"},
        {"a run of Ns across a line end is one run", ">n\nAN\r\nNA\n", ":0+0/0 n:0+2/4[1/2]"},
        {"dropped letters at a record's ends", ">e\nNAN\n>f\nYC\n", ":0+0/0 e:0+1/3[0/1,1/1] f:1+1/2[0/1]"},
        {"reads, not a genome", "@r\nACGT\n", ""},
    };
    const CTempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.Write("g.fa", c.text);
        for (size_t nChunk : {size_t{1}, size_t{3}, size_t{1} << 20}) {
            SCOPED_TRACE(std::string(c.pName) + ", chunk " + std::to_string(nChunk));
            std::string genome, error;
            // The stale record must be gone after the read, also after a refused one, where the
            // expected layout is empty.
            std::vector<GenomeRecord> records{GenomeRecord{"stale"}};
            const GenomeReadResult result = CGenomeReader(nChunk).Read(path, genome, error, {}, &records);
            EXPECT_EQ(result, *c.pLayout ? GenomeReadResult::Read : GenomeReadResult::Refused) << error;
            EXPECT_EQ(Layout(records), c.pLayout);
            // Ends up as the end of the last record, which must be the end of the genome: no base
            // lies outside the records. After a refusal there are no records, and the genome must
            // be empty too.
            int64_t nEnd = 0;
            for (const GenomeRecord& r : records)
                nEnd = r.nStart + r.nLength;
            EXPECT_EQ(nEnd, static_cast<int64_t>(genome.size()));
        }
    }
}

TEST(GenomeFile, MessageStaysOnOneLineWhateverTheFileIsCalled)
{
    const CTempDir dir;
    std::string genome, error;
    // The file does not exist, so the refusal has to quote this name. Its line feed and escape
    // character must appear as the visible text \x0A and \x1B, or they would break the line or
    // reach the terminal.
    EXPECT_FALSE(ReadGenomeFile(dir.Path("two\nlines\x1b.fa"), genome, error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find("two\\x0Alines\\x1B.fa"), std::string::npos) << error;
}

TEST(GenomeStem, DropsGzipThenOneFastaEnding)
{
    // Taken in two steps: "x.fasta.gz" first loses ".gz", then ".fasta", and leaves "x".
    const std::pair<const char*, const char*> cases[] = {
        {"ecoli_NC_008253.fa.gz", "ecoli_NC_008253"},
        {"lambda_virus.fa", "lambda_virus"},
        {"x.fasta.gz", "x"},
        {"x.ffn", "x"},
        {"x.fa.fa", "x.fa"},      // one ending only
        {"x.gz", "x"},            // gzip of an unnamed kind
        {"x.txt", "x.txt"},       // not a FASTA ending
        {".fa", ".fa"},           // nothing would be left
        {"genome", "genome"},
    };
    for (const auto& [pName, pStem] : cases)
        EXPECT_EQ(GenomeStem(pName), pStem) << pName;
}
