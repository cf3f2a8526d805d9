// Contigs placed on the true genome, and the figures that follow.
#include "Assembly.h"
#include "Truth.h"
#include "RandomBases.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Checks how contigs are matched to a known genome and what totals come out of the matching. Each
// test cuts or builds contig strings, and Judge wraps them in an Assembly and runs JudgeAssembly
// against the fixture's genome. Results keep the order of the input, so t.contigs[0] belongs to
// the first string passed. The genome is rebuilt by SetUp before each test, so expected
// coordinates can be written as plain numbers.
Assembly WithContigs(const std::vector<std::string>& contigs)
{
    Assembly a;
    a.nK = 31;
    for (const std::string& c : contigs)
        a.contigs.segments.push_back({c, 0});
    return a;
}

class Judged : public testing::Test
{
protected:
    // Genome: A (3000) R (800) B (3000) R (800) C (3000).
    void SetUp() override
    {
        m_repeat = RandomBases(800, 2);
        // Inserting the same m_repeat string twice makes the copies identical. In 0-based,
        // end-exclusive offsets: A 0-3000, R 3000-3800, B 3800-6800, R 6800-7600, C 7600-10600.
        // Changing a length shifts the coordinates the tests rely on.
        m_genome = RandomBases(3000, 1) + m_repeat + RandomBases(3000, 3) + m_repeat + RandomBases(3000, 4);
    }
    AssemblyTruth Judge(const std::vector<std::string>& contigs, int nMin = 0) const
    {
        return JudgeAssembly(WithContigs(contigs), m_genome.data(), static_cast<int64_t>(m_genome.size()), nMin);
    }
    std::string At(size_t nFrom, size_t n) const { return m_genome.substr(nFrom, n); }

    std::string m_genome;
    std::string m_repeat;
};

TEST_F(Judged, PlacesAContigOnEitherStrand)
{
    const AssemblyTruth t = Judge({At(100, 2000), ReverseComplementText(At(4000, 1500))});
    // ASSERT rather than EXPECT: a wrong size ends the test before the indexing below it.
    ASSERT_EQ(t.contigs.size(), 2u);
    ASSERT_EQ(t.contigs[0].pieces.size(), 1u);
    const ContigPiece& forward = t.contigs[0].pieces[0];
    EXPECT_EQ(forward.nGenomeStart, 100);
    EXPECT_EQ(forward.nGenomeEnd, 2100);
    EXPECT_FALSE(forward.bReverse);
    ASSERT_EQ(t.contigs[1].pieces.size(), 1u);
    const ContigPiece& reverse = t.contigs[1].pieces[0];
    // Genome coordinates stay ascending on the reverse strand; bReverse alone carries the
    // direction.
    EXPECT_EQ(reverse.nGenomeStart, 4000);
    EXPECT_EQ(reverse.nGenomeEnd, 5500);
    EXPECT_TRUE(reverse.bReverse);
    EXPECT_EQ(reverse.nContigStart, 0);
    EXPECT_EQ(reverse.nContigEnd, 1500);
    EXPECT_EQ(t.figures.nMisassemblies, 0);
    EXPECT_NEAR(t.figures.dGenomeFraction, 100.0 * 3500 / static_cast<double>(m_genome.size()), 1e-9);
}

TEST_F(Judged, AContigAcrossARepeatLiesWhereItsFlanksDo)
{
    // B's end, the second copy of R, C's start: the flanks are found once.
    const AssemblyTruth t = Judge({At(6000, 2400)});
    ASSERT_EQ(t.contigs[0].pieces.size(), 1u);
    EXPECT_EQ(t.contigs[0].pieces[0].nGenomeStart, 6000);
    EXPECT_EQ(t.contigs[0].pieces[0].nGenomeEnd, 8400);
    EXPECT_EQ(t.contigs[0].nPlaces, 1);
}

TEST_F(Judged, ARepeatContigLiesAtEachCopy)
{
    const AssemblyTruth t = Judge({m_repeat});
    EXPECT_EQ(t.contigs[0].nPlaces, 2);
    // Two pieces here are alternative places for the whole contig, not a join, hence no
    // misassembly.
    ASSERT_EQ(t.contigs[0].pieces.size(), 2u);
    EXPECT_EQ(t.figures.nRepeatContigs, 1);
    EXPECT_EQ(t.figures.nMisassemblies, 0);
}

TEST_F(Judged, AJoinOfFarPlacesIsAMisassemblyAndACloseShiftIsNot)
{
    const std::string far = At(200, 1000) + At(9000, 1000);
    // The two halves are neighbours in the genome (200-1200 and 1200-2200), so the strand change
    // alone must count as the misassembly.
    const std::string inverted = At(200, 1000) + ReverseComplementText(At(1200, 1000));
    const std::string shifted = At(200, 1000) + At(1300, 1000);  // 100 bases left out
    const AssemblyTruth t = Judge({far, inverted, shifted});
    EXPECT_TRUE(t.contigs[0].bMisassembled);
    EXPECT_EQ(t.contigs[0].pieces.size(), 2u);
    EXPECT_TRUE(t.contigs[1].bMisassembled);
    EXPECT_FALSE(t.contigs[2].bMisassembled);
    EXPECT_EQ(t.contigs[2].pieces.size(), 2u);
    EXPECT_EQ(t.figures.nMisassemblies, 2);
}

TEST_F(Judged, CrossesASingleMismatchAndCountsIt)
{
    std::string contig = At(500, 1000);
    // Picking the replacement by the current base guarantees a real change.
    contig[400] = contig[400] == 'A' ? 'C' : 'A';
    const AssemblyTruth t = Judge({contig});
    ASSERT_EQ(t.contigs[0].pieces.size(), 1u);
    EXPECT_EQ(t.contigs[0].pieces[0].nMismatches, 1);
    EXPECT_EQ(t.contigs[0].pieces[0].nContigEnd, 1000);
    EXPECT_EQ(t.figures.nMismatches, 1);
}

TEST_F(Judged, AContigFromNowhereIsUnplaced)
{
    const AssemblyTruth t = Judge({RandomBases(600, 99)});
    EXPECT_TRUE(t.contigs[0].pieces.empty());
    EXPECT_EQ(t.contigs[0].nPlaces, 0);
    EXPECT_EQ(t.figures.nUnplaced, 1);
}

TEST_F(Judged, LengthFiguresCountTheLongContigsOnly)
{
    // Genome 10 600: NG50 needs 5 300 bases.
    const AssemblyTruth t = Judge({At(0, 3000), At(3000, 2000), At(5000, 1000), At(6000, 400)}, 500);
    const AssemblyFigures& f = t.figures;
    EXPECT_EQ(f.nContigs, 3);
    EXPECT_EQ(f.nTotalLength, 6000);
    EXPECT_EQ(f.nLongest, 3000);
    EXPECT_EQ(f.nN50, 3000);
    // The 400-base contig falls below 500. Then 3000 + 2000 = 5000 is short of 5300, and adding
    // 1000 reaches it.
    EXPECT_EQ(f.nNG50, 1000);
    const AssemblyTruth few = Judge({At(0, 3000)}, 500);
    // 3000 bases never reach 5300, which gives 0.
    EXPECT_EQ(few.figures.nNG50, 0);
    EXPECT_EQ(MinCountedContig(100), 100);
    EXPECT_EQ(MinCountedContig(1000), 500);
}

}  // namespace
