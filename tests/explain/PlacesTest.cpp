// Places as the genome file names them: the run's positions turned into a
// record and a position among its letters and back, typed ranges read into
// places, and the runner's --explain and --region on a genome of several
// records with N runs against its own reads file and against what samtools
// view finds in its BAM.
#include "ExplainTestSupport.h"
#include "GenomeFileInfo.h"
#include "JsonField.h"
#include "Places.h"
#include "GenomeRecordsText.h"
#include "Region.h"

#include <gtest/gtest.h>
#include <htslib/sam.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

namespace {

// The places of a run on the three records (chrA 1,040 letters, 40 of them
// an N run after 600; chrB 1,011, an R at 300 and ten n at 801; chrC 825,
// opening with 20 N and ending with 5).
CGenomePlaces ThreePlaces()
{
    const GenomeFileInfo info = DescribeGenomeText("three.fa", FastaText(ThreeRecords()));
    int64_t nBases = 0;
    for (const GenomeRecord& record : info.records)
        nBases += record.nLength;
    return CGenomePlaces(RecordsOfGenome(info, static_cast<int>(nBases)));
}

bool IsBase(char c)
{
    return c == 'A' || c == 'C' || c == 'G' || c == 'T';
}

// The letters of \p record the run keeps among [nFrom, nTo), upper case.
std::string KeptLetters(const InputRecord& record, int64_t nFrom, int64_t nTo)
{
    std::string kept;
    for (int64_t p = nFrom; p < nTo; ++p) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(record.letters[static_cast<size_t>(p)])));
        if (IsBase(c))
            kept += c;
    }
    return kept;
}

}  // namespace

// Every base of the run is named by its record's letter, and the place
// leads back to it; a dropped letter leads to no base; beyond a record's
// ends the count goes on as a clipped alignment's does.
TEST(GenomePlaces, NameEachBaseByItsRecordsLetterAndBack)
{
    const std::vector<InputRecord> letters = ThreeRecords();
    const CGenomePlaces places = ThreePlaces();
    ASSERT_EQ(places.Records().size(), 3u);
    EXPECT_TRUE(places.Several());
    std::string kept;
    for (const InputRecord& record : letters)
        kept += KeptLetters(record, 0, static_cast<int64_t>(record.letters.size()));
    for (int64_t q = 0; q < static_cast<int64_t>(kept.size()); ++q) {
        const size_t r = places.RecordOf(q);
        const int64_t p = places.Position(q);
        ASSERT_EQ(places.Records()[r].name, letters[r].name) << q;
        ASSERT_EQ(std::toupper(static_cast<unsigned char>(letters[r].letters[static_cast<size_t>(p)])), kept[q]) << q;
        ASSERT_EQ(places.RunRange(r, p, p + 1), std::make_pair(q, q + 1)) << q;
    }
    for (size_t r = 0; r < letters.size(); ++r)
        for (int64_t p = 0; p < static_cast<int64_t>(letters[r].letters.size()); ++p)
            if (!IsBase(static_cast<char>(std::toupper(static_cast<unsigned char>(letters[r].letters[static_cast<size_t>(p)]))))) {
                const auto [nFirst, nEnd] = places.RunRange(r, p, p + 1);
                ASSERT_EQ(nFirst, nEnd) << letters[r].name << " " << p;
            }

    const GenomeRecord& b = places.Records()[1];
    const GenomeRecord& c = places.Records()[2];
    EXPECT_EQ(places.PositionIn(1, b.nStart - 1), -1) << "chrB opens with a base";
    EXPECT_EQ(places.PositionIn(2, c.nStart - 3), 17) << "chrC's first base is its letter 20";
    EXPECT_EQ(places.PositionIn(1, b.nStart + b.nLength), 1011);
    EXPECT_EQ(places.PositionIn(2, c.nStart + c.nLength + 1), 821) << "chrC's last base is its letter 819";
    EXPECT_EQ(places.Prefix(1), "chrB:");
    EXPECT_EQ(CGenomePlaces({GenomeRecord{"lambda", 0, 100}}).Prefix(0), "");

    // A stretch of the run's positions is cut at its record's end.
    const RegionPlace cut = PlaceOfRun(places, 950, 1100);
    EXPECT_EQ(std::make_tuple(cut.nRecord, cut.nFrom, cut.nTo, cut.nRunFrom, cut.nRunTo),
              std::make_tuple(size_t{0}, int64_t{990}, int64_t{1040}, 950, 1000));
    EXPECT_EQ(RegionText(places, cut), "chrA:991-1040");
}

// A typed range on a genome of several records names one of them; its
// positions are the file's letters, from 1, both included.
TEST(RegionText, NamesARecordOnAGenomeOfSeveral)
{
    struct Case
    {
        const char* pText;
        bool bOk;
        size_t nRecord;
        int64_t nFrom, nTo;
        int nRunFrom, nRunTo;
        const char* pShown;  // as the range box shows it; or the message's part
    };
    const CGenomePlaces places = ThreePlaces();
    for (const Case& c : std::initializer_list<Case>{
             {"chrA:1-100", true, 0, 0, 100, 0, 100, "chrA:1-100"},
             {" chrB : 1,001 - 1,011 ", true, 1, 1000, 1011, 1989, 2000, "chrB:1001-1011"},
             {"chrA:591-650", true, 0, 590, 650, 590, 610, "chrA:591-650"},
             {"chrA:601-640", true, 0, 600, 640, 600, 600, "chrA:601-640"},
             {"chrB:301", true, 1, 300, 301, 1300, 1300, "chrB:301-301"},
             {"chrC:5", true, 2, 4, 5, 2000, 2000, "chrC:5-5"},
             {"chrC:21-825", true, 2, 20, 825, 2000, 2800, "chrC:21-825"},
             // Written the other way round, the same stretch, and the same bounds.
             {"chrA:10-5", true, 0, 4, 10, 4, 10, "chrA:5-10"},
             {"chrA:1041-1", false, 0, 0, 0, 0, 0, "the region chrA:1-1041 is not within chrA's positions 1-1040"},
             {"chrA:1-1041", false, 0, 0, 0, 0, 0, "the region chrA:1-1041 is not within chrA's positions 1-1040"},
             {"chrZ:1-10", false, 0, 0, 0, 0, 0, "the genome has no record 'chrZ': its records are chrA, chrB, chrC"},
             {"chra:1-10", false, 0, 0, 0, 0, 0, "no record 'chra'"},
             {"1-100", false, 0, 0, 0, 0, 0, "the genome has 3 records (chrA, chrB, chrC): name one, as chrA:1-100"},
             {":1-100", false, 0, 0, 0, 0, 0, "a region is FROM-TO"},
             {"chrA:", false, 0, 0, 0, 0, 0, "a region is FROM-TO"},
             {"chrA:0-5", false, 0, 0, 0, 0, 0, "(RECORD:FROM-TO on a genome of several records); not 'chrA:0-5'"},
         }) {
        SCOPED_TRACE(c.pText);
        RegionPlace place;
        std::string error;
        ASSERT_EQ(ParseRegionText(c.pText, places, place, error), c.bOk) << error;
        if (!c.bOk) {
            EXPECT_NE(error.find(c.pShown), std::string::npos) << error;
            continue;
        }
        EXPECT_EQ(std::make_tuple(place.nRecord, place.nFrom, place.nTo, place.nRunFrom, place.nRunTo),
                  std::make_tuple(c.nRecord, c.nFrom, c.nTo, c.nRunFrom, c.nRunTo));
        EXPECT_EQ(RegionText(places, place), c.pShown);
        std::string formError;
        EXPECT_TRUE(CheckRegionForm(c.pText, formError)) << formError;
    }
}

namespace {

struct RunnerOutput
{
    int nStatus = -1;
    std::string out;
};

// The runner on \p genome with \p args, its standard output and exit status.
RunnerOutput RunRunner(const std::string& genome, const std::string& args)
{
    const std::string command = std::string(SEQ_CLI_PATH) + " " + genome + " " + args + " 2>/dev/null";
    RunnerOutput r;
    if (FILE* pPipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pPipe)) > 0;)
            r.out.append(buffer, n);
        const int nWait = pclose(pPipe);
        r.nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : -1;
    }
    return r;
}

// What a reads file's header says of a read: "@r1 record=chrA start=17 strand=+ ...".
struct FastqTruth
{
    std::string name, record;
    long long nStart = -1;
    char cStrand = 0;
    std::string bases;
};

std::vector<FastqTruth> ReadFastq(const std::string& path)
{
    std::vector<FastqTruth> reads;
    std::ifstream in(path);
    std::string header, bases, plus, quality;
    while (std::getline(in, header) && std::getline(in, bases) && std::getline(in, plus) &&
           std::getline(in, quality)) {
        FastqTruth& t = reads.emplace_back();
        char name[32], record[64];
        if (std::sscanf(header.c_str(), "@%31s record=%63s start=%lld strand=%c", name, record, &t.nStart,
                        &t.cStrand) != 4)
            ADD_FAILURE() << header;
        t.name = name;
        t.record = record;
        t.bases = bases;
    }
    return reads;
}

// The entries [start, "f"|"r", "record"] of the story's `placed`.
std::multiset<std::tuple<std::string, long long, bool>> StoryPlaced(const std::string& json)
{
    std::multiset<std::tuple<std::string, long long, bool>> placed;
    const std::string key = "\"placed\":[";
    size_t at = json.find(key);
    if (at == std::string::npos)
        return placed;
    at += key.size();
    long long nStart = 0;
    char cStrand = 0, record[64];
    int nUsed = 0;
    while (std::sscanf(json.c_str() + at, "[%lld,\"%c\",\"%63[^\"]\"]%n", &nStart, &cStrand, record, &nUsed) == 3) {
        placed.emplace(record, nStart, cStrand == 'r');
        at += static_cast<size_t>(nUsed);
        if (json[at] == ',')
            ++at;
    }
    return placed;
}

// The region's reads as {"read":N,"start":S,"strand":"f|r"...}: name, start, reverse.
std::multiset<std::tuple<std::string, long long, bool>> RegionReads(const std::string& json)
{
    std::multiset<std::tuple<std::string, long long, bool>> reads;
    const std::string kOpening = "{\"read\":";
    for (size_t at = json.find(kOpening); at != std::string::npos; at = json.find(kOpening, at + 1)) {
        long long nRead = -1, nStart = 0;
        char cStrand = 0;
        if (std::sscanf(json.c_str() + at, "{\"read\":%lld,\"start\":%lld,\"strand\":\"%c\"", &nRead, &nStart,
                        &cStrand) == 3)
            reads.emplace("r" + std::to_string(nRead + 1), nStart, cStrand == 'r');
    }
    return reads;
}

// Reads short enough to run across the records' ends and over their N runs.
constexpr const char* kRun = "--seed 9 --read-size 100 --coverage 4 --errors yes --error-rate 0.04 --threads 2";

class RunnerOnThreeRecords : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pDir = new CTempDir;
        s_genome = s_pDir->Write("three.fa", FastaText(ThreeRecords()));
        s_bam = s_pDir->Path("p.bam");
        const RunnerOutput r = RunRunner(s_genome, std::string(kRun) + " --json --reads " + s_pDir->Path("r.fq") +
                                                       " --placements " + s_bam);
        ASSERT_EQ(r.nStatus, 0) << r.out;
        s_reads = ReadFastq(s_pDir->Path("r.fq"));
    }
    static void TearDownTestSuite()
    {
        delete s_pDir;
        s_pDir = nullptr;
    }

    static CTempDir* s_pDir;
    static std::string s_genome, s_bam;
    static std::vector<FastqTruth> s_reads;
};

CTempDir* RunnerOnThreeRecords::s_pDir = nullptr;
std::string RunnerOnThreeRecords::s_genome, RunnerOnThreeRecords::s_bam;
std::vector<FastqTruth> RunnerOnThreeRecords::s_reads;

}  // namespace

// --explain N says where read N was cut as the reads file does (record and
// start among its letters), and where it was placed as the BAM does.
TEST_F(RunnerOnThreeRecords, ExplainTellsTheReadsFilesPlaces)
{
    ASSERT_GT(s_reads.size(), 100u);
    // The first read, and the first of each kind that matters here: cut in
    // chrB, in chrC, across chrA's N run, across a record's end.
    const std::vector<InputRecord> letters = ThreeRecords();
    std::vector<size_t> chosen{0};
    const auto first = [&](auto&& is) {
        const auto it = std::find_if(s_reads.begin(), s_reads.end(), is);
        if (it == s_reads.end())
            ADD_FAILURE() << "no read of one kind";
        else
            chosen.push_back(static_cast<size_t>(it - s_reads.begin()));
    };
    first([](const FastqTruth& t) { return t.record == "chrB"; });
    first([](const FastqTruth& t) { return t.record == "chrC"; });
    first([](const FastqTruth& t) { return t.record == "chrA" && t.nStart < 600 && t.nStart + 100 > 600; });
    first([&](const FastqTruth& t) {
        const auto r = std::find_if(letters.begin(), letters.end(), [&](const InputRecord& l) { return l.name == t.record; });
        return r != letters.end() && KeptLetters(*r, t.nStart, static_cast<int64_t>(r->letters.size())).size() < 100;
    });
    std::multimap<std::string, BamHit> bam;
    for (const BamHit& hit : BamQuery(s_bam, ""))
        bam.emplace(hit.name, hit);
    for (const size_t n : chosen) {
        const FastqTruth& truth = s_reads[n];
        SCOPED_TRACE("read " + std::to_string(n) + ", " + truth.record + ":" + std::to_string(truth.nStart));
        const RunnerOutput r = RunRunner(s_genome, std::string(kRun) + " --explain " + std::to_string(n));
        ASSERT_EQ(r.nStatus, 4) << r.out;
        EXPECT_EQ(JsonField(r.out, "read"), std::to_string(n));
        EXPECT_EQ(JsonField(r.out, "record"), "\"" + truth.record + "\"");
        EXPECT_EQ(JsonField(r.out, "start"), std::to_string(truth.nStart));
        EXPECT_EQ(JsonField(r.out, "strand"), std::string("\"") + truth.cStrand + "\"");
        EXPECT_EQ(JsonField(r.out, "bases"), "\"" + truth.bases + "\"");
        // Each placement is a primary or secondary record of the BAM; a piece
        // in a further record is a supplementary one.
        std::multiset<std::tuple<std::string, long long, bool>> records;
        for (auto [it, end] = bam.equal_range(truth.name); it != end; ++it)
            if (!(it->second.nFlag & (BAM_FUNMAP | BAM_FSUPPLEMENTARY)))
                records.emplace(it->second.reference, it->second.nPos, it->second.Reverse());
        EXPECT_EQ(StoryPlaced(r.out), records);
    }
}

// --region RECORD:FROM-TO lists the reads samtools view lists for the same
// text, each start counted among the record's letters (a read running in
// from the record before starts below its first base, as its clipped
// record does), and the letters the run kept there.
TEST_F(RunnerOnThreeRecords, RegionListsWhatSamtoolsViewLists)
{
    const std::vector<InputRecord> letters = ThreeRecords();
    struct Case
    {
        const char* pText;
        size_t nRecord;
        int64_t nFrom, nTo;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"chrA:1-100", 0, 0, 100},
             {"chrA:551-700", 0, 550, 700},      // over the N run
             {"chrA:611-630", 0, 610, 630},      // within it
             {"chrA:1001-1040", 0, 1000, 1040},  // the end, reads running on into chrB
             {"chrB:1-60", 1, 0, 60},            // reads running in from chrA
             {"chrB:290-320", 1, 289, 320},      // over the R
             {"chrB:1,011", 1, 1010, 1011},
             {"chrC:1-20", 2, 0, 20},            // its opening Ns alone
             {"chrC:1-40", 2, 0, 40},
             {"chrC:800-825", 2, 799, 825},
         }) {
        SCOPED_TRACE(c.pText);
        const RunnerOutput r = RunRunner(s_genome, std::string(kRun) + " --region '" + c.pText + "'");
        ASSERT_EQ(r.nStatus, 0) << r.out;
        EXPECT_EQ(JsonField(r.out, "record"), "\"" + letters[c.nRecord].name + "\"");
        EXPECT_EQ(JsonField(r.out, "from"), std::to_string(c.nFrom));
        EXPECT_EQ(JsonField(r.out, "to"), std::to_string(c.nTo));
        EXPECT_EQ(JsonField(r.out, "genome"), "\"" + KeptLetters(letters[c.nRecord], c.nFrom, c.nTo) + "\"");
        std::multiset<std::tuple<std::string, long long, bool>> viewed;
        std::string text = c.pText;
        text.erase(std::remove(text.begin(), text.end(), ','), text.end());
        for (const BamHit& hit : BamQuery(s_bam, text))
            viewed.emplace(hit.name, hit.nPos - hit.nLeadingClip, hit.Reverse());
        EXPECT_EQ(RegionReads(r.out), viewed);
    }
}
