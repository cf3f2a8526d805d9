/*
 * Saves one simulated run as FASTQ, plain and gzipped, and checks the entries against the genome
 * the reads came from. The genome text is built in memory, reduced to bare bases for the sequencer
 * and also described to the writer, so record names and starts in the output can be traced back.
 * ParseFastq turns the saved text into reads, and the test cuts each one again from the genome by
 * its stated record, start and strand, then counts the bases that differ. The cases vary the error
 * rate and the error switch, which together decide the expected quality and whether substitutions
 * may occur.
 */
#include "GenomeInput.h"
#include "ReadFiles.h"
#include "TempFolder.h"
#include "ReadFileTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <ostream>
#include <sstream>
#include <vector>

namespace {

// One FASTQ entry, its name split into the first word and key=value pairs.
struct FastqRead
{
    std::string name;
    std::string record;
    // The defaults of start, strand and substitutions are values no good entry can have, so a key
    // left out of the name fails the checks below instead of passing as zero.
    long nStart = -1;
    char strand = '?';
    int nSubstitutions = -1;
    std::string bases, qualities;
};

std::vector<FastqRead> ParseFastq(const std::string& text)
{
    std::vector<FastqRead> reads;
    std::istringstream in(text);
    // Reads four lines per entry. Only the header line ends the loop, so an entry cut short still
    // yields a read, with empty fields that the later checks catch.
    for (std::string header, bases, plus, qualities; std::getline(in, header);) {
        std::getline(in, bases);
        std::getline(in, plus);
        std::getline(in, qualities);
        EXPECT_EQ(header[0], '@');
        EXPECT_EQ(plus, "+");
        FastqRead read;
        std::istringstream words(header.substr(1));
        words >> read.name;
        for (std::string word; words >> word;) {
            // Splits at the first '=', so "start=120" gives "start" and "120". A word without '='
            // becomes both key and value and normally ends as an unknown key.
            const std::string key = word.substr(0, word.find('=')), value = word.substr(word.find('=') + 1);
            if (key == "record")
                read.record = value;
            else if (key == "start")
                read.nStart = std::stol(value);
            else if (key == "strand")
                read.strand = value[0];
            else if (key == "substitutions")
                read.nSubstitutions = std::stoi(value);
            else
                ADD_FAILURE() << "unknown key in " << header;
        }
        read.bases = bases;
        read.qualities = qualities;
        reads.push_back(read);
    }
    return reads;
}

std::string Gunzip(const std::string& path)
{
    gzFile f = gzopen(path.c_str(), "rb");
    std::string text;
    char buffer[1 << 16];
    // gzread gives 0 at the end and a negative number on an error, and both stop the loop. A file
    // that cannot be opened yields an empty text.
    for (int n; f && (n = gzread(f, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    if (f)
        gzclose(f);
    return text;
}

// A genome file of two records of random bases, the second longer.
std::string TwoRecordText(int nFirst, int nSecond)
{
    // One seed runs through both calls of RandomBases, so the second record continues the sequence
    // instead of repeating the first. nFirst must be at least 70, or the substr at 70 throws.
    uint32_t nSeed = 12345;
    const std::string first = RandomBases(nFirst, nSeed);
    return ">chrA first record\n" + first.substr(0, 70) + "\n" + first.substr(70) + "\n>chrB\n" +
           RandomBases(nSecond, nSeed) + "\n";
}

struct FastqCase
{
    const char* pName;
    double dErrorRate;
    bool bErrors;
    int nQuality;  // the Phred score every base must carry

    friend void PrintTo(const FastqCase& c, std::ostream* os) { *os << c.pName; }
};

class ReadsFastq : public TempFolderTest, public testing::WithParamInterface<FastqCase>
{
};

}  // namespace

// Every read of the run in read order, each the bases its name says it was
// cut from (strand and substitutions included), on a genome of two records.
TEST_P(ReadsFastq, HoldsEveryReadWithItsTruth)
{
    const FastqCase& c = GetParam();
    const std::string text = TwoRecordText(900, 1300);
    std::string genome, error;
    CBaseFilter filter;
    // Leaves the two records' bases joined without headers or line breaks, so chrB begins at index
    // 900 of genome.
    filter.Append(text.data(), text.size(), genome);
    SequencerParams params;
    params.dErrorRate = c.dErrorRate;
    params.bReadHasErrors = c.bErrors;
    params.nReadSize = 150;
    params.seed = 99;
    params.nThreads = 1;
    auto pSeq = CSequencer::CreateFromBases(genome, params, error);
    ASSERT_TRUE(pSeq) << error;
    const std::atomic<bool> bRunning{true};
    pSeq->Run(bRunning, {}, 400);
    const RunSummary run{pSeq.get(), false, 0.0, DescribeGenomeText("two.fa", text)};

    const std::string path = (m_dir / "reads.fq").string(), gzPath = (m_dir / "reads.fq.gz").string();
    ASSERT_TRUE(SaveReadsFastq(path, run, error)) << error;
    ASSERT_TRUE(SaveReadsFastq(gzPath, run, error)) << error;
    EXPECT_EQ(Gunzip(gzPath), Slurp(path));
    // gzread passes uncompressed data through unchanged, so the comparison above would also hold
    // for a plain file named .gz. Differing raw bytes rule that out.
    EXPECT_NE(Slurp(gzPath), Slurp(path)) << "compressed";

    const std::vector<FastqRead> reads = ParseFastq(Slurp(path));
    ASSERT_EQ(static_cast<int64_t>(reads.size()), pSeq->ReadsRead());
    int nSubstituted = 0;
    bool bSeenRecord[2] = {false, false};
    for (size_t i = 0; i < reads.size(); ++i) {
        const FastqRead& r = reads[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.name, std::string("r").append(std::to_string(i + 1)));
        ASSERT_TRUE(r.record == "chrA" || r.record == "chrB");
        bSeenRecord[r.record == "chrB"] = true;
        // Starts count from 0 within their own record. A chrB read with start=100 is therefore cut
        // at 900 + 100 = 1000 in the joined genome.
        const long nOffset = r.record == "chrA" ? 0 : 900;
        ASSERT_GE(r.nStart, 0);
        ASSERT_LT(r.nStart, r.record == "chrA" ? 900 : 1300);
        std::string cut = genome.substr(static_cast<size_t>(nOffset + r.nStart), 150);
        ASSERT_TRUE(r.strand == '+' || r.strand == '-');
        // The start is the lowest genome position on either strand, so a '-' read is compared with
        // the reverse complement of the forward cut.
        if (r.strand == '-')
            cut = ReverseComplement(cut);
        ASSERT_EQ(r.bases.size(), 150u);
        int nDiffer = 0;
        for (size_t j = 0; j < cut.size(); ++j)
            nDiffer += cut[j] != r.bases[j];
        EXPECT_EQ(nDiffer, r.nSubstitutions);
        nSubstituted += nDiffer;
        // Phred+33 coding: a score of 40 is '!' + 40 = 'I', and a score of 5 is '&'.
        EXPECT_EQ(r.qualities, std::string(150, static_cast<char>('!' + c.nQuality)));
    }
    EXPECT_TRUE(bSeenRecord[0] && bSeenRecord[1]);
    // Both the switch and a rate above zero are needed for substitutions. The case with rate 0.30
    // but errors off must therefore show none in the whole file.
    EXPECT_EQ(nSubstituted > 0, c.bErrors && c.dErrorRate > 0.0);
}

// With errors on, the quality is -10 log10(rate), rounded: 0.10 gives 10 and 0.30 gives 5.2, so 5.
// Where no base can be wrong, 40 is expected.
INSTANTIATE_TEST_SUITE_P(Runs, ReadsFastq,
                         testing::Values(FastqCase{"ErrorFree", 0.30, false, 40},
                                         FastqCase{"ErrorsAtTenPercent", 0.10, true, 10},
                                         FastqCase{"ErrorsAtThirtyPercent", 0.30, true, 5},
                                         FastqCase{"ErrorsOnAtRateZero", 0.0, true, 40}),
                         [](const testing::TestParamInfo<FastqCase>& info) { return info.param.pName; });
