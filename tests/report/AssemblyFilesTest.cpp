// The assembly's files read back: the FASTA and the GFA hold the contigs,
// their depths and links as the assembler made them, and the summary holds
// the figures the true genome gave.
#include "AssemblyFiles.h"
#include "AtomicFile.h"
#include "JsonField.h"
#include "ReadFileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace {

// What the tests share: a finished run, its assembly judged against the true genome, and the
// summary of both. The summary holds plain pointers to the other two, so the object must stay in
// place as long as the summary is used.
struct RepeatAssembly
{
    std::unique_ptr<CSequencer> pSequencer;
    RunAssembly assembly;
    RunSummary run;
};

// A genome with a repeat longer than the reads, X R Y R Z, at coverage 20:
// a handful of contigs with links between them.
const RepeatAssembly& Repeats()
{
    // Built on the first call and shared from then on, so the tests must only read it. The object
    // is never deleted, which keeps the pointers in its summary good until the process ends.
    static const RepeatAssembly* pRepeats = [] {
        auto* p = new RepeatAssembly;
        uint32_t nSeed = 9;
        const std::string repeat = RandomBases(1000, nSeed);
        const std::string genome = RandomBases(8000, nSeed) + repeat + RandomBases(8000, nSeed) + repeat +
                                   RandomBases(8000, nSeed);
        SequencerParams params;
        params.nTargetCoverage = 20;
        // The summary test passes the same 300 to ExpectedContigs; change both together.
        params.nReadSize = 300;
        params.seed = 5;
        params.nThreads = 1;
        std::string error;
        p->pSequencer = CSequencer::CreateFromBases(genome, params, error);
        // An EXPECT, because a failing ASSERT returns without a value and this lambda must return
        // a pointer.
        EXPECT_TRUE(p->pSequencer) << error;
        const std::atomic<bool> bRunning{true};
        p->pSequencer->Run(bRunning);
        EXPECT_TRUE(AssembleRunAndJudge(*p->pSequencer, 2, nullptr, p->assembly));
        p->run = RunSummary{p->pSequencer.get(), true, 0.5, DescribeLoadedGenome(params.path, {})};
        p->run.pAssembly = &p->assembly;
        return p;
    }();
    return *pRepeats;
}

// Splits a line at its tabs. An empty field between two tabs is kept, so the positions hold, but
// an empty one at the line's end is dropped.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');)
        out.push_back(f);
    return out;
}

// Gives the rest of the first field that starts with name, which includes the tag's type: KC:i: on
// KC:i:120 gives 120. Without such a field the text returned names the tag, so a comparison fails
// readably and std::stoll or std::stod throws.
std::string Tag(const std::vector<std::string>& fields, const std::string& name)
{
    for (const std::string& f : fields)
        if (f.rfind(name, 0) == 0)
            return f.substr(name.size());
    return "<missing " + name + ">";
}

// Parses the GFA text into a second graph, then compares it with the assembler's own, segments and
// links in the same order.
TEST(AssemblyFiles, TheGraphReadsBackAsTheAssemblerMadeIt)
{
    const AssemblyGraph& g = Repeats().assembly.assembly.contigs;
    ASSERT_GT(g.segments.size(), 1u);
    // Without links the last comparison would also hold for a writer that leaves them out.
    ASSERT_FALSE(g.links.empty());
    CTextOut out;
    WriteAssemblyGfa(out, Repeats().assembly);
    std::istringstream in(out.Text());
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "H\tVN:Z:1.0");
    std::map<std::string, int> index;
    AssemblyGraph read;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = Fields(line);
        if (f[0] == "S") {
            ASSERT_GE(f.size(), 6u) << line;
            // The size before push_back is the position the new segment gets; the links below turn
            // names back into these positions.
            index[f[1]] = static_cast<int>(read.segments.size());
            read.segments.push_back({f[2], std::stoll(Tag(f, "KC:i:"))});
            EXPECT_EQ(Tag(f, "LN:i:"), std::to_string(f[2].size()));
            const double dDepth = read.segments.back().Depth(g.nK);
            // Allows for rounding to one decimal: a depth of 18.34 may stand as 18.3.
            EXPECT_NEAR(std::stod(Tag(f, "DP:f:")), dDepth, 0.05);
            continue;
        }
        ASSERT_EQ(f[0], "L") << line;
        ASSERT_EQ(f.size(), 6u) << line;
        // Linked segments overlap by k - 1 bases, so k = 31 gives 30M.
        EXPECT_EQ(f[5], std::to_string(g.nK - 1) + "M");
        // Checked before the lookups below, where operator[] would add an unknown name as position
        // 0 and quietly link the first segment.
        ASSERT_TRUE(index.count(f[1]) && index.count(f[3])) << "links follow the segments they name: " << line;
        // A minus reads as true: with a at 0 and b at 1, the fields a + b - give {0, false, 1,
        // true}.
        read.links.push_back({index[f[1]], f[2] == "-", index[f[3]], f[4] == "-"});
    }
    ASSERT_EQ(read.segments.size(), g.segments.size());
    for (size_t n = 0; n < g.segments.size(); ++n) {
        EXPECT_EQ(read.segments[n].bases, g.segments[n].bases);
        EXPECT_EQ(read.segments[n].nKmerCount, g.segments[n].nKmerCount);
    }
    EXPECT_EQ(read.links, g.links);
}

TEST(AssemblyFiles, TheContigsAreTheGraphsSegmentsLongestFirst)
{
    const AssemblyGraph& g = Repeats().assembly.assembly.contigs;
    CTextOut out;
    WriteContigsFasta(out, Repeats().assembly);
    std::istringstream in(out.Text());
    std::vector<std::pair<std::string, std::string>> records;
    for (std::string line; std::getline(in, line);) {
        // Sequence lines are joined up to the next header, so the width they are wrapped at does
        // not matter.
        if (line[0] == '>')
            records.push_back({line.substr(1), ""});
        else
            records.back().second += line;
    }
    ASSERT_EQ(records.size(), g.segments.size());
    for (size_t n = 0; n < records.size(); ++n) {
        const AssemblySegment& s = g.segments[n];
        char depth[32];
        std::snprintf(depth, sizeof depth, "%.1f", s.Depth(g.nK));
        EXPECT_EQ(records[n].first, "contig" + std::to_string(n + 1) + " length=" + std::to_string(s.bases.size()) +
                                        " depth=" + depth);
        EXPECT_EQ(records[n].second, s.bases);
        if (n) {
            EXPECT_LE(s.bases.size(), g.segments[n - 1].bases.size());
        }
    }
}

TEST(AssemblyFiles, TheSummaryHoldsTheFiguresOfTheTruth)
{
    const std::string json = SummaryJson(Repeats().run);
    const AssemblyFigures& f = Repeats().assembly.truth.figures;
    const Assembly& a = Repeats().assembly.assembly;
    EXPECT_EQ(JsonField(json, "k"), std::to_string(a.nK));
    EXPECT_EQ(JsonField(json, "contigs"), std::to_string(f.nContigs));
    EXPECT_EQ(JsonField(json, "n50"), std::to_string(f.nN50));
    EXPECT_EQ(JsonField(json, "ng50"), std::to_string(f.nNG50));
    EXPECT_EQ(JsonField(json, "longest"), std::to_string(f.nLongest));
    EXPECT_EQ(JsonField(json, "misassemblies"), "0");
    EXPECT_EQ(JsonField(json, "min_contig_length"), "300");
    EXPECT_GT(std::stod(JsonField(json, "genome_fraction")), 95.0);
    // Compared exactly, so the JSON must carry enough digits for the double to read back
    // unchanged.
    EXPECT_EQ(std::stod(JsonField(json, "expected_contigs")),
              ExpectedContigs(a.nReads, 300, Repeats().pSequencer->GenomeLength(), a.nK));
    RunSummary plain = Repeats().run;
    // Only the copy loses its assembly; the shared run must keep it for the other tests.
    plain.pAssembly = nullptr;
    EXPECT_EQ(SummaryJson(plain).find("\"assembly\""), std::string::npos);
}

TEST(AssemblyFiles, ExpectedContigsFollowLanderAndWaterman)
{
    struct Case
    {
        int64_t nReads;
        int nReadSize;
        int64_t nGenome;
        int k;
    };
    // N e^(-c (L - k) / L) with c = N L / G.
    for (const Case& c : {Case{1000, 500, 100000, 31}, Case{184000, 500, 4600000, 201}, Case{10, 100, 1000, 100}}) {
        const double dCoverage = static_cast<double>(c.nReads) * c.nReadSize / static_cast<double>(c.nGenome);
        const double dExpected =
            static_cast<double>(c.nReads) * std::exp(-dCoverage * (c.nReadSize - c.k) / c.nReadSize);
        EXPECT_NEAR(ExpectedContigs(c.nReads, c.nReadSize, c.nGenome, c.k), dExpected, 1e-9 * dExpected);
    }
    EXPECT_EQ(ExpectedContigs(0, 500, 1000, 31), 0.0);
}

}  // namespace
