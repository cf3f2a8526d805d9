/*
 * Holds what is told of a run's region or position against a second telling of the same thing. The
 * region test makes a run, saves its placements as a BAM and then asks for views of several
 * stretches, checking each against the BAM and the sequencer's own texts; the run has to end
 * before either is made. The typed ranges and the rule's wording are checked from tables of cases.
 * Between them, one test walks a whole genome, so that the rule is also tried on counts from real
 * reads.
 */
#include "ExplainTestSupport.h"
#include "GenomeFileInfo.h"
#include "PlacementFile.h"
#include "ReadFiles.h"
#include "Region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <tuple>

namespace {

// A placement as both sides tell it: read name, start, reverse, mismatches.
using Placed = std::tuple<std::string, int64_t, bool, int64_t>;

// The records of \p path (a sorted, indexed BAM) over [nFrom, nTo) of its
// one reference, as samtools view of that region gives them.
std::vector<Placed> BamRegion(const std::string& path, const std::string& reference, int nFrom, int nTo)
{
    std::vector<Placed> out;
    // Region strings are 1-based and inclusive, so only the start moves: [1200, 1300) is asked for
    // as 1201-1300.
    for (const BamHit& hit : BamQuery(path, reference + ":" + std::to_string(nFrom + 1) + "-" + std::to_string(nTo)))
        out.emplace_back(hit.name, hit.nPos, hit.Reverse(), hit.nMismatches);
    // Sorted by the whole tuple, as the test sorts its own list, so that equality compares the
    // placements, repeated ones included, and not the order they came in.
    std::sort(out.begin(), out.end());
    return out;
}

struct RegionCase
{
    const char* pName;
    bool bRepeatGenome;  // else the phage
    double dErrorRate;
    int nReadSize;
    bool bErrors;
    uint32_t nSeed;
    int nCoverage;
    int64_t nReadLimit;  // 0: to the end

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // bytes of the struct.
    friend void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.pName; }
};

class Region : public testing::TestWithParam<RegionCase>
{
};

}  // namespace

// The reads of a region are the placements the run's BAM holds there, each
// with the mismatches against the scaffold its tag gives; the depth is theirs, row by row they
// never overlap, and the letters are the run's.
TEST_P(Region, HoldsTheRunsPlacementsThere)
{
    const RegionCase& c = GetParam();
    CTempDir dir;
    SequencerParams params = MakeParams(c.dErrorRate, 10, c.nCoverage, c.nReadSize, c.bErrors, c.nSeed);
    params.path = c.bRepeatGenome ? dir.Write("repeat.fa", ">repeat\n" + MadeUpGenome(6000, 1000, 1500, 4000) + "\n")
                                  : SampleGenomePath();
    params.nThreads = 2;
    std::string error;
    const std::unique_ptr<CSequencer> s = CSequencer::Create(params, error);
    ASSERT_TRUE(s) << error;
    const std::atomic<bool> bRunning{true};
    // Nothing clears bRunning, so the stopped case ends by its limit: 400 reads of 250 letters are
    // 100,000 letters, far short of coverage 1000.
    const RunResult result = s->Run(bRunning, {}, c.nReadLimit);
    const RunSummary run{s.get(), result == RunResult::Completed, 0.0, DescribeGenomeFile(params.path)};
    const std::string bam = dir.Path("run.bam");
    ASSERT_TRUE(SavePlacements(bam, run, "cl", error)) << error;

    const CRunPlacements placements(*s);
    EXPECT_EQ(placements.ReadsOfRun(), s->ReadsRead());
    // A bound on memory: at most 16 bytes a match, so 1000 matches have to fit in 16,000 bytes.
    EXPECT_LE(placements.Bytes(), 16 * static_cast<size_t>(s->Matches()));
    const int L = s->GenomeLength(), R = s->ReadSize();
    const std::string consensus = s->ConsensusText();
    const std::string scaffold = s->ScaffoldText();
    bool bSeveralSeen = false;
    // Half-open stretches: one letter at either end, stretches tied to the read size at both ends,
    // one of 100 letters that is shorter than a read in every case, and the whole genome. The
    // middle one needs a genome of at least 4000 letters to stay inside it.
    for (const auto& [nFrom, nTo] : std::vector<std::pair<int, int>>{
             {0, 1}, {0, R + 100}, {L / 2, L / 2 + 2000}, {1200, 1300}, {L - 1, L}, {L - R - 50, L}, {0, L}}) {
        SCOPED_TRACE("region " + std::to_string(nFrom) + "-" + std::to_string(nTo));
        const RegionView view = ViewRegion(*s, placements, nFrom, nTo);
        std::vector<Placed> mine;
        for (const RegionRead& read : view.reads) {
            // A read belongs to the region if it overlaps it, so nStart may lie before nFrom and
            // is compared unclipped, as the BAM gives it.
            mine.emplace_back(ReadName(read.nRead), read.nStart, read.nStrand == 1,
                              static_cast<int64_t>(read.mismatches.size()));
            // Gathered over all the stretches and judged after the loop, since a stretch outside
            // the repeat need not hold such a read.
            bSeveralSeen = bSeveralSeen || read.nStarts > 1;
        }
        std::sort(mine.begin(), mine.end());
        EXPECT_EQ(mine, BamRegion(bam, run.genome.sequenceName, nFrom, nTo));

        // Fatal, because the depth counted below takes its size from this text and is indexed by q
        // - nFrom; a shorter text would put that index out of range.
        ASSERT_EQ(view.genome.size(), static_cast<size_t>(nTo - nFrom));
        EXPECT_EQ(view.genome, std::string(s->Genome() + nFrom, static_cast<size_t>(nTo - nFrom)));
        EXPECT_EQ(view.scaffold, scaffold.substr(static_cast<size_t>(nFrom), static_cast<size_t>(nTo - nFrom)));
        // The consensus text may be empty, and then the view's consensus is not compared.
        if (!consensus.empty()) {
            EXPECT_EQ(view.consensus, consensus.substr(static_cast<size_t>(nFrom), static_cast<size_t>(nTo - nFrom)));
        }
        std::vector<int> depth(view.genome.size(), 0);
        std::vector<std::vector<std::pair<int, int>>> rows(static_cast<size_t>(view.nRows));
        for (const RegionRead& read : view.reads) {
            // Only the part inside the region counts. With R = 500 and [1200, 1300), a read
            // starting at 900 would run to 1400 but adds one to indices 0 to 99 only.
            for (int q = std::max(read.nStart, nFrom); q < std::min(read.nStart + R, nTo); ++q)
                ++depth[static_cast<size_t>(q - nFrom)];
            // Fatal too, as nRow is the index into rows just below.
            ASSERT_LT(read.nRow, view.nRows);
            for (const auto& [nStart, nEnd] : rows[static_cast<size_t>(read.nRow)])
                EXPECT_TRUE(read.nStart > nEnd || read.nStart + R < nStart) << "read " << read.nRead;
            // Kept with an inclusive end: a start of 900 with R = 500 is stored as 900 to 1399.
            // Adding the read after the check means each pair in a row is compared once.
            rows[static_cast<size_t>(read.nRow)].emplace_back(read.nStart, read.nStart + R - 1);
        }
        EXPECT_EQ(view.depth, depth);
    }
    if (c.bRepeatGenome) {
        EXPECT_TRUE(bSeveralSeen) << "reads within the repeat are placed at both its copies";
    }
}

// The seeds are fixed so that a failure can be repeated. pName becomes part of the test's name, so
// it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, Region,
    testing::Values(RegionCase{"phage_completed", false, 0.3, 500, false, 7, 3, 0},
                    RegionCase{"phage_with_errors_stopped", false, 0.1, 250, true, 4, 1000, 400},
                    RegionCase{"repeat", true, 0.02, 200, false, 3, 6, 0}),
    [](const testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.pName); });

// A typed range is 1-based and inclusive, as genome browsers show positions.
TEST(RegionText, ReadsBrowserRanges)
{
    // nFrom and nTo are the expected 0-based, half-open range and count only when bOk is set;
    // pMessage is a part of the error, looked at only when it is not.
    struct Case
    {
        const char* pText;
        bool bOk;
        int nFrom, nTo;
        const char* pMessage;
    };
    // The start drops by one and the end stays: "1000-3000" gives [999, 3000), and "5" alone gives
    // the single position [4, 5). Ends are put in order before the bounds are checked, so
    // "48503-1" is refused as 1-48503.
    for (const Case& c : std::initializer_list<Case>{
             {"1000-3000", true, 999, 3000, ""},
             {" 1,000 - 3,000 ", true, 999, 3000, ""},
             {"5", true, 4, 5, ""},
             {"1-48502", true, 0, 48502, ""},
             {"0-10", false, 0, 0, "a region is FROM-TO"},
             // Backwards, the same stretch.
             {"3000-1000", true, 999, 3000, ""},
             {"5-5", true, 4, 5, ""},
             {"48503-1", false, 0, 0, "the region 1-48503 is not within the genome's positions 1-48502"},
             {"1-48503", false, 0, 0, "is not within"},
             {"abc", false, 0, 0, "not 'abc'"},
             {"", false, 0, 0, "a region is FROM-TO"},
             {"1-2-3", false, 0, 0, "a region is FROM-TO"},
         }) {
        SCOPED_TRACE(c.pText);
        // A genome of one record: the positions are the run's own.
        const CGenomePlaces places({GenomeRecord{"lambda", 0, 48502}});
        RegionPlace place;
        std::string error;
        EXPECT_EQ(ParseRegionText(c.pText, places, place, error), c.bOk) << error;
        if (c.bOk) {
            EXPECT_EQ(std::make_pair(place.nRunFrom, place.nRunTo), std::make_pair(c.nFrom, c.nTo));
            EXPECT_EQ(place.nFrom, c.nFrom);
            EXPECT_EQ(place.nTo, c.nTo);
            // The way back gives one plain form whatever was typed: " 1,000 - 3,000 " returns as
            // "1000-3000", and "5" as "5-5".
            EXPECT_EQ(RegionText(places, place), std::to_string(c.nFrom + 1) + "-" + std::to_string(c.nTo));
        } else {
            EXPECT_NE(error.find(c.pMessage), std::string::npos) << error;
        }
    }
}

// The rule a position's explanation states gives the run's own consensus
// letter at every position, and a wrong letter is put down to its cause.
TEST(BaseExplanation, AgreesWithTheConsensusEverywhere)
{
    const auto s = RunOver(LoadBases(SampleGenomePath()), MakeParams(0.3, 10, 2, 500, true, 9), 0);
    ASSERT_TRUE(s->IsSolved());
    const std::string consensus = s->ConsensusText();
    int nUncoveredWrong = 0, nCountedWrong = 0;
    for (int q = 0; q < s->GenomeLength(); ++q) {
        const BaseWhy why = ExplainBase(*s, q);
        // Fatal, so that a rule gone wrong stops at the first position instead of reporting
        // thousands.
        ASSERT_EQ(why.cConsensus, consensus[static_cast<size_t>(q)]) << q;
        // Zero means that the counts name no letter, and the scaffold's letter stands.
        const char cRuled = CountedBase(why.counts);
        ASSERT_EQ(cRuled ? cRuled : why.cScaffold, why.cConsensus) << q;
        ASSERT_EQ(why.Depth(), s->Depth(q));
        ASSERT_EQ(why.Cause().empty(), !why.Wrong()) << q;
        if (why.Wrong() && why.Depth() == 0) {
            ++nUncoveredWrong;
            // rfind from position 0 matches only at the start, so this asks for a prefix.
            EXPECT_EQ(why.Cause().rfind("No coverage", 0), 0u) << why.Cause();
        } else if (why.Wrong()) {
            ++nCountedWrong;
        }
    }
    // Without these two counts the loop could pass without ever meeting a wrong letter of either
    // kind.
    EXPECT_GT(nUncoveredWrong, 0) << "at coverage 2 some wrong scaffold letters stay uncovered";
    EXPECT_GT(nCountedWrong, 0) << "with read errors some counts outvote the genome";
}

// The rule's words follow the counts: the letter it names, and a wrong
// letter put down to the rule itself when the genome's letter has the most reads.
TEST(BaseExplanation, TellsTheRuleAndTheCause)
{
    // The counts are in the order A, C, G, T.
    struct Case
    {
        std::array<int, 4> counts;
        char cGenome, cScaffold;
        const char* pRulePart;
        const char* pCausePart;  // "" where the letter is right
    };
    // The rule takes the first of C, G and T that is above A, not the largest. With {1, 2, 5, 0} C
    // wins by 2 to 1 although G has 5, so a genome G is lost to the rule. With {1, 2, 2, 0} G only
    // ties with C, so the counts are named as the cause.
    for (const Case& c : std::initializer_list<Case>{
             {{0, 0, 0, 0}, 'A', 'A', "No read covers it, so the scaffold's A is kept.", ""},
             {{0, 0, 0, 0}, 'G', 'T', "scaffold's T is kept", "No coverage"},
             {{3, 1, 0, 2}, 'A', 'A', "none is above A, so A.", ""},
             {{1, 2, 5, 0}, 'G', 'G', "C (2) is the first above A (1), so C.", "The rule, not the reads"},
             {{1, 2, 2, 0}, 'G', 'G', "so C.", "The counts: 2 of the 5 reads"},
             {{0, 0, 0, 4}, 'T', 'A', "T (4) is the first above A (0), so T.", ""},
         }) {
        BaseWhy why;
        why.counts = c.counts;
        why.cGenome = c.cGenome;
        why.cScaffold = c.cScaffold;
        const char cRuled = CountedBase(c.counts);
        // Filled in by hand with the same fallback as a run's consensus, so the wording is tested
        // without a run.
        why.cConsensus = cRuled ? cRuled : c.cScaffold;
        SCOPED_TRACE(why.Rule());
        EXPECT_NE(why.Rule().find(c.pRulePart), std::string::npos);
        // An empty part asks for no cause at all, since searching for an empty prefix would match
        // any text.
        if (*c.pCausePart) {
            EXPECT_EQ(why.Cause().rfind(c.pCausePart, 0), 0u) << why.Cause();
        } else {
            EXPECT_TRUE(why.Cause().empty()) << why.Cause();
        }
    }
}
