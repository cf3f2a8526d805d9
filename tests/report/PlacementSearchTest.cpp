// Mapping qualities: how distinct a placement is among every start of the
// read, the run's own and those the carried-on search finds.
#include "GenomeInput.h"
#include "PlacementFile.h"
#include "PlacementRecords.h"
#include "PlacementSearch.h"
#include "ReadFiles.h"
#include "TempFolder.h"
#include "ReadFileTestSupport.h"

#include <gtest/gtest.h>
#include <htslib/sam.h>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

namespace {

struct MapqCase
{
    const char* pName;
    int nMismatches;
    std::vector<int> others;
    double dSpread;
    int nMapq;

    friend void PrintTo(const MapqCase& c, std::ostream* os) { *os << c.pName; }
};

class Mapq : public testing::TestWithParam<MapqCase>
{
};

// Regions of the test genome: unique stretches, an exact repeat (X twice)
// and a near repeat (Y, and Y with every 25th base changed).
constexpr int kUnique = 1500, kRepeat = 600, kReadSize = 150;
enum class Region
{
    Unique,
    Exact,
    Near,
};

struct GenomeLayout
{
    std::string bases;
    // [start, end) of each copy of X, then of Y.
    std::vector<std::pair<int, int>> exact, near;
};

GenomeLayout RepeatGenome()
{
    uint32_t nSeed = 99;
    const std::string x = RandomBases(kRepeat, nSeed), y = RandomBases(kRepeat, nSeed);
    std::string yNear = y;
    for (size_t q = 10; q < yNear.size(); q += 25)
        yNear[q] = yNear[q] == 'A' ? 'C' : 'A';
    GenomeLayout g;
    const auto add = [&g](const std::string& part, std::vector<std::pair<int, int>>* pCopies) {
        const auto nStart = static_cast<int>(g.bases.size());
        g.bases += part;
        if (pCopies)
            pCopies->push_back({nStart, static_cast<int>(g.bases.size())});
    };
    add(RandomBases(kUnique, nSeed), nullptr);
    add(x, &g.exact);
    add(RandomBases(kUnique, nSeed), nullptr);
    add(x, &g.exact);
    add(RandomBases(kUnique, nSeed), nullptr);
    add(y, &g.near);
    add(RandomBases(kUnique, nSeed), nullptr);
    add(yNear, &g.near);
    add(RandomBases(kUnique, nSeed), nullptr);
    return g;
}

// A completed run on \p bases, or null with the failure added.
std::unique_ptr<CSequencer> CompletedRun(const std::string& bases, double dErrorRate, bool bReadErrors,
                                         int nReadSize, int nCoverage, uint32_t nSeed)
{
    SequencerParams params;
    params.dErrorRate = dErrorRate;
    params.bReadHasErrors = bReadErrors;
    params.nReadSize = nReadSize;
    params.nTargetCoverage = nCoverage;
    params.seed = nSeed;
    std::string error;
    std::unique_ptr<CSequencer> pSeq = CSequencer::CreateFromBases(bases, params, error);
    const std::atomic<bool> bRunning{true};
    if (!pSeq || pSeq->Run(bRunning) != RunResult::Completed) {
        ADD_FAILURE() << "no completed run: " << error;
        return nullptr;
    }
    return pSeq;
}

// Where each read of the run was cut, by its name.
std::map<std::string, int> TruthOf(const CSequencer& s)
{
    std::map<std::string, int> truth;
    s.ReplayReads(ReplaySearch::None, [&](const ReplayedRead& read) {
        truth[ReadName(read.nNumber)] = read.origin.nStart;
        return true;
    });
    return truth;
}

}  // namespace

TEST_P(Mapq, WeighsEveryOtherStartByItsGap)
{
    const MapqCase& c = GetParam();
    EXPECT_EQ(PlacementMapq(c.nMismatches, c.others, c.dSpread), c.nMapq);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, Mapq,
    testing::Values(MapqCase{"Alone", 40, {}, 10.0, 60}, MapqCase{"OneEqual", 40, {40}, 10.0, 3},
                    MapqCase{"TwoEqual", 40, {40, 40}, 10.0, 2}, MapqCase{"FiveEqual", 7, {7, 7, 7, 7, 7}, 3.0, 1},
                    MapqCase{"NineEqual", 7, {7, 7, 7, 7, 7, 7, 7, 7, 7}, 3.0, 0},
                    MapqCase{"OtherFarBehind", 150, {260}, 14.5, 60},
                    MapqCase{"OtherBehindByTwoSpreads", 150, {179}, 14.5, 14},
                    MapqCase{"OtherAhead", 170, {150}, 14.5, 2},
                    MapqCase{"NoSpreadOneMismatchDecides", 0, {1}, 0.0, 42}),
    [](const testing::TestParamInfo<MapqCase>& info) { return info.param.pName; });

// MAPQ by how far the other starts lie behind the read's own (rows, in
// mismatches; negative: ahead) and how many lie there (columns), at a spread
// of 2 mismatches: the figures written out by hand, from 1 - P(wrong) with
// each other start weighing erfc(gap / (2 sqrt 2)), rounded, within 0..60.
TEST(MapqTable, ByGapAndNumberOfOtherStarts)
{
    constexpr int kOthers[] = {1, 2, 5, 9};
    struct Row
    {
        int nGap;
        int nMapq[std::size(kOthers)];
    };
    constexpr Row kTable[] = {
        {-2, {2, 1, 0, 0}},    {0, {3, 2, 1, 0}},     {1, {4, 3, 1, 1}},     {2, {6, 4, 2, 1}},
        {4, {14, 11, 7, 5}},   {6, {26, 23, 19, 16}}, {8, {42, 39, 35, 32}}, {10, {60, 59, 55, 53}},
        {12, {60, 60, 60, 60}},
    };
    constexpr int kOwn = 20;
    constexpr double kSpread = 2.0;
    for (const Row& row : kTable)
        for (size_t i = 0; i < std::size(kOthers); ++i) {
            const std::vector<int> others(static_cast<size_t>(kOthers[i]), kOwn + row.nGap);
            EXPECT_EQ(PlacementMapq(kOwn, others, kSpread), row.nMapq[i])
                << kOthers[i] << " other starts " << row.nGap << " mismatches behind";
        }
}

// Reads of a genome with an exact and a near repeat, placed by a run and
// written as SAM: a read of the exact repeat is not sure of its start (the
// scaffold's own errors alone tell the copies apart) and
// names the other copy (as a secondary record or in XA); one of the near
// repeat names the other copy and is less than sure; a read of a unique
// stretch is sure and names nothing.
TEST(PlacementSearch, RepeatsLowerTheMappingQualityAndAreListed)
{
    const GenomeLayout g = RepeatGenome();
    const std::unique_ptr<CSequencer> pSeq = CompletedRun(g.bases, 0.02, true, kReadSize, 6, 31);
    ASSERT_TRUE(pSeq);
    const RunSummary run{pSeq.get(), true, 0.0, DescribeGenomeText("repeats.fa", ">rep\n" + g.bases + "\n")};
    std::map<std::string, int> truth = TruthOf(*pSeq);
    std::string error;
    const fs::path dir = fs::temp_directory_path() / ("placement-search-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "p.sam").string();
    ASSERT_TRUE(SavePlacements(path, run, "cl", error)) << error;

    // Where a read lies: the region holding it whole, and the other copy's
    // start at the same offset.
    const auto locate = [&](int nStart, int& nOtherCopy) -> std::optional<Region> {
        for (const auto* pCopies : {&g.exact, &g.near})
            for (size_t i = 0; i < 2; ++i) {
                const auto [nFrom, nTo] = (*pCopies)[i];
                if (nStart >= nFrom && nStart + kReadSize <= nTo) {
                    nOtherCopy = (*pCopies)[1 - i].first + (nStart - nFrom);
                    return pCopies == &g.exact ? Region::Exact : Region::Near;
                }
                if (nStart + kReadSize > nFrom && nStart < nTo)
                    return std::nullopt;
            }
        return Region::Unique;
    };

    samFile* fp = sam_open(path.c_str(), "r");
    ASSERT_TRUE(fp);
    sam_hdr_t* h = sam_hdr_read(fp);
    bam1_t* b = bam_init1();
    std::map<std::string, std::vector<int64_t>> secondaries;
    struct Primary
    {
        int64_t nPos;
        int nMapq;
        std::string xa;
    };
    std::map<std::string, Primary> primaries;
    while (sam_read1(fp, h, b) >= 0) {
        if (b->core.flag & (BAM_FUNMAP | BAM_FSUPPLEMENTARY))
            continue;
        const std::string name = bam_get_qname(b);
        if (b->core.flag & BAM_FSECONDARY) {
            secondaries[name].push_back(b->core.pos);
            continue;
        }
        const uint8_t* pXa = bam_aux_get(b, "XA");
        primaries[name] = {b->core.pos, b->core.qual, pXa ? bam_aux2Z(pXa) : ""};
    }
    bam_destroy1(b);
    sam_hdr_destroy(h);
    sam_close(fp);
    fs::remove_all(dir);

    std::map<Region, int> seen;
    for (const auto& [name, p] : primaries) {
        SCOPED_TRACE(name);
        int nOther = -1;
        const std::optional<Region> region = locate(truth[name], nOther);
        if (!region)
            continue;
        ++seen[*region];
        // The copy not placed, 1-based as XA writes it (either strand), or a secondary.
        const int64_t nPlacedOther = p.nPos == truth[name] ? nOther : truth[name];
        const auto listed = [&](char cSign) {
            std::string entry(1, cSign);
            entry += std::to_string(nPlacedOther + 1);
            entry += ',';
            return p.xa.find(entry) != std::string::npos;
        };
        const bool bListed = listed('+') || listed('-');
        const std::vector<int64_t>& more = secondaries[name];
        const bool bSecondary = std::find(more.begin(), more.end(), nPlacedOther) != more.end();
        switch (*region) {
        case Region::Unique:
            EXPECT_EQ(p.nMapq, 60);
            EXPECT_EQ(p.xa, "");
            break;
        case Region::Exact:
            EXPECT_LT(p.nMapq, 30);
            EXPECT_TRUE(bListed || bSecondary) << p.xa;
            break;
        case Region::Near:
            EXPECT_LT(p.nMapq, 60);
            EXPECT_TRUE(bListed || bSecondary) << p.xa;
            break;
        }
    }
    EXPECT_GT(seen[Region::Unique], 0);
    EXPECT_GT(seen[Region::Exact], 0);
    EXPECT_GT(seen[Region::Near], 0);
}

// ---- Mapping qualities against the truth, over genomes with repeats. ----

namespace {

// A genome of unique stretches around copies of one element: each copy
// after the first differs from it at the given share of its bases.
struct RepeatCase
{
    const char* pName;
    int nElement;       // bases of the element
    int nCopies;
    double dDivergence;  // share of an extra copy's bases changed
    double dErrorRate;
    bool bReadErrors;
    int nReadSize;
    int nCoverage;
    uint32_t nSeed;
    double dMostWrongShare;  // of primaries with MAPQ >= 30, placed away from where they were cut
    bool bRepeatBelow30;      // every read inside a copy has MAPQ < 30

    friend void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.pName; }
};

class MapqAgainstTruth : public testing::TestWithParam<RepeatCase>
{
};

struct Copies
{
    std::string bases;
    std::vector<int> starts;  // of each copy
};

Copies CopiesGenome(const RepeatCase& c)
{
    uint32_t nSeed = c.nSeed * 7919u + 1u;
    const std::string element = RandomBases(c.nElement, nSeed);
    Copies g;
    g.bases = RandomBases(3000, nSeed);
    for (int i = 0; i < c.nCopies; ++i) {
        std::string copy = element;
        if (i > 0)
            for (int q = 0; q < c.nElement; ++q) {
                nSeed = nSeed * 1103515245u + 12345u;
                if ((nSeed >> 8) % 100000 < c.dDivergence * 100000)
                    copy[static_cast<size_t>(q)] = copy[static_cast<size_t>(q)] == 'A' ? 'C' : 'A';
            }
        g.starts.push_back(static_cast<int>(g.bases.size()));
        g.bases += copy + RandomBases(3000, nSeed);
    }
    return g;
}

// The SAM text's fields of each primary record, by read name.
struct SamPrimary
{
    int64_t nPos = 0;  // 0-based
    int nMapq = 0;
    std::string xa;
    int nAlternatives = 0;
};

}  // namespace

// Of the primaries the file calls sure (MAPQ >= 30), few are placed away from
// where the read was cut; a read inside an exact copy is never called sure
// and its cut names its true start as the primary, a secondary or in XA
// (unless more than XA lists, then counted in ZA); where every start is
// chance (an error rate whose budget is chance's share), MAPQ says so.
TEST_P(MapqAgainstTruth, SurePlacementsAreRightAndRepeatsAreNamed)
{
    const RepeatCase& c = GetParam();
    const Copies g = c.nCopies ? CopiesGenome(c) : Copies{[&] {
        uint32_t nSeed = c.nSeed;
        return RandomBases(c.nElement, nSeed);
    }(), {}};
    const std::unique_ptr<CSequencer> pSeq =
        CompletedRun(g.bases, c.dErrorRate, c.bReadErrors, c.nReadSize, c.nCoverage, c.nSeed);
    ASSERT_TRUE(pSeq);
    const RunSummary run{pSeq.get(), true, 0.0, DescribeGenomeText("g.fa", ">g\n" + g.bases + "\n")};
    std::map<std::string, int> truth = TruthOf(*pSeq);
    std::string text;
    ASSERT_TRUE(WritePlacementsSam(run, "cl", [&text](std::string_view piece) { text += piece; }));

    std::map<std::string, SamPrimary> primaries;
    std::map<std::string, std::vector<int64_t>> secondaries;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line[0] == '@')
            continue;
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        const int nFlag = std::stoi(fields[1]);
        if (nFlag & (BAM_FUNMAP | BAM_FSUPPLEMENTARY))
            continue;
        const int64_t nPos = std::stoll(fields[3]) - 1;
        if (nFlag & BAM_FSECONDARY) {
            secondaries[fields[0]].push_back(nPos);
            continue;
        }
        SamPrimary p{nPos, std::stoi(fields[4]), "", 0};
        for (size_t i = 11; i < fields.size(); ++i) {
            if (fields[i].rfind("XA:Z:", 0) == 0)
                p.xa = fields[i].substr(5);
            if (fields[i].rfind("ZA:i:", 0) == 0)
                p.nAlternatives = std::stoi(fields[i].substr(5));
        }
        primaries[fields[0]] = p;
    }
    ASSERT_FALSE(primaries.empty());

    int64_t nSure = 0, nSureWrong = 0, nInCopies = 0;
    for (const auto& [name, p] : primaries) {
        SCOPED_TRACE(name);
        const int nTrue = truth[name];
        nSure += p.nMapq >= 30;
        nSureWrong += p.nMapq >= 30 && p.nPos != nTrue;
        // Every XA lists at most kMostListed; ZA counts them all.
        const auto nListed = static_cast<int>(std::count(p.xa.begin(), p.xa.end(), ';'));
        EXPECT_LE(nListed, static_cast<int>(kMostListed));
        EXPECT_EQ(nListed, p.nAlternatives <= static_cast<int>(kMostListed) ? p.nAlternatives : 0) << p.xa;
        const bool bInCopy = std::any_of(g.starts.begin(), g.starts.end(), [&](int nCopy) {
            return nTrue >= nCopy && nTrue + c.nReadSize <= nCopy + c.nElement;
        });
        if (!bInCopy)
            continue;
        ++nInCopies;
        if (c.bRepeatBelow30) {
            EXPECT_LT(p.nMapq, 30);
        }
        const std::vector<int64_t>& more = secondaries[name];
        const std::string position = std::to_string(nTrue + 1) + ",";
        const auto listed = [&](char cStrand) {
            for (size_t at = p.xa.find(position); at != std::string::npos; at = p.xa.find(position, at + 1))
                if (at > 0 && p.xa[at - 1] == cStrand)
                    return true;
            return false;
        };
        const bool bNamed = p.nPos == nTrue || std::find(more.begin(), more.end(), nTrue) != more.end() ||
                            listed('+') || listed('-') || p.nAlternatives > static_cast<int>(kMostListed);
        EXPECT_TRUE(bNamed) << "true start " << nTrue << " at " << p.nPos << ", XA " << p.xa;
    }
    if (c.nCopies) {
        EXPECT_GT(nInCopies, 0);
    }
    EXPECT_LE(static_cast<double>(nSureWrong), c.dMostWrongShare * static_cast<double>(std::max<int64_t>(nSure, 1)))
        << nSureWrong << " of " << nSure << " sure primaries placed away from their cut";
}

INSTANTIATE_TEST_SUITE_P(
    Genomes, MapqAgainstTruth,
    testing::Values(
        // Two exact copies: only the scaffold's own errors tell them apart.
        RepeatCase{"ExactRepeat", 800, 2, 0.0, 0.05, true, 150, 8, 41, 0.01, true},
        // Copies 0.5 % apart: a few bases, fewer than the noise.
        RepeatCase{"NearRepeat", 800, 2, 0.005, 0.05, true, 150, 8, 42, 0.01, true},
        // A long duplication 0.5 % apart at the defaults' error rate and read
        // size, where seeds alone miss a copy for one read in a dozen.
        RepeatCase{"SegmentalDuplication", 6000, 2, 0.005, 0.3, false, 500, 6, 43, 0.01, true},
        RepeatCase{"SegmentalDuplicationFewerErrors", 6000, 2, 0.005, 0.1, false, 500, 6, 43, 0.01, true},
        // Twelve exact copies: more other starts than XA lists.
        RepeatCase{"ManyCopies", 400, 12, 0.0, 0.02, true, 150, 4, 44, 0.01, true},
        // Every placement a chance: the budget is what a random start scores.
        RepeatCase{"RandomGenomeAtChance", 40000, 0, 0.0, 0.6, false, 300, 3, 45, 0.01, false}),
    [](const testing::TestParamInfo<RepeatCase>& info) { return info.param.pName; });

// The placements are searched on the run's threads in batches of reads; the
// records, and so the file, are those of one thread, over many batches and
// at a key the search takes longer than the run's.
TEST(PlacementThreads, RecordsAreTheSameForAnyThreadCount)
{
    const std::string bases = [] {
        uint32_t nSeed = 5;
        std::string genome = RandomBases(30000, nSeed);
        // A repeat, so some reads have other starts to list.
        return genome + genome.substr(1000, 3000) + RandomBases(5000, nSeed);
    }();
    std::string texts[2];
    for (const int nThreads : {1, 4}) {
        SequencerParams params;
        params.dErrorRate = 0.02;
        params.bReadHasErrors = true;
        params.nReadSize = 400;
        params.nKeySize = 8;
        params.nTargetCoverage = 100;
        params.nThreads = nThreads;
        params.seed = 12;
        std::string error;
        std::unique_ptr<CSequencer> pSeq = CSequencer::CreateFromBases(bases, params, error);
        ASSERT_TRUE(pSeq) << error;
        const std::atomic<bool> bRunning{true};
        ASSERT_EQ(pSeq->Run(bRunning), RunResult::Completed);
        ASSERT_GT(pSeq->ReadsRead(), 4 * 2048) << "reads for several batches";
        ASSERT_GT(ReplayIndexKeySize(*pSeq), pSeq->KeySize());
        const RunSummary run{pSeq.get(), true, 0.0, DescribeGenomeText("g.fa", ">g\n" + bases + "\n")};
        std::string& text = texts[nThreads == 1 ? 0 : 1];
        ASSERT_TRUE(WritePlacementsSam(run, "cl", [&text](std::string_view piece) { text += piece; }));
    }
    EXPECT_NE(texts[0].find("\tXA:Z:"), std::string::npos);
    EXPECT_TRUE(texts[0] == texts[1]) << "the files differ";
}
