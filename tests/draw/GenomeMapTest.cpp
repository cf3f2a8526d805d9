#include "GenomeMapColumns.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fails the test on any read outside 0..nLength-1 and counts the reads.
class CCheckedDepths : public CDepthSource
{
public:
    explicit CCheckedDepths(std::vector<int> depths) : m_depths(std::move(depths)) {}
    int Depth(int nPos) const override
    {
        ++m_nReads;
        if (nPos < 0 || nPos >= static_cast<int>(m_depths.size())) {
            ADD_FAILURE() << "depth read at " << nPos << " of " << m_depths.size();
            return 0;
        }
        return m_depths[static_cast<std::size_t>(nPos)];
    }
    mutable int m_nReads = 0;

private:
    std::vector<int> m_depths;
};

TEST(GenomeMapColumnsTest, BoundsAreFractionsOfTheControlTruncated)
{
    const GenomeMapBounds b = ComputeGenomeMapBounds(691, 37);
    EXPECT_EQ(b.m_nLeft, 17);     // 17.275
    EXPECT_EQ(b.m_nRight, 673);   // 673.725
    EXPECT_EQ(b.m_nTop, 5);       // 5.55
    EXPECT_EQ(b.m_nBottom, 31);   // 31.45
}

TEST(GenomeMapColumnsTest, FirstColumnShowsPositionZeroAndLastStaysBelowTheLength)
{
    const int nColumns = 657;
    const int nLength = 4938920;
    EXPECT_EQ(GenomeMapPosition(0, nColumns, nLength), 0);
    const int last = GenomeMapPosition(nColumns - 1, nColumns, nLength);
    EXPECT_EQ(last, static_cast<int>((656 * (1.0 / 657)) * 4938920.0));
    EXPECT_LT(last, nLength);
    EXPECT_GE(last, nLength - nLength / nColumns - 1);
}

TEST(GenomeMapColumnsTest, ColumnsSamplePositionsEvenlyAcrossALongGenome)
{
    // 10 columns over 1000 positions: every hundredth position.
    std::vector<int> got;
    for (int j = 0; j < 10; ++j)
        got.push_back(GenomeMapPosition(j, 10, 1000));
    EXPECT_EQ(got, (std::vector<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
}

TEST(GenomeMapColumnsTest, GenomeShorterThanTheMapRepeatsPositionsInRuns)
{
    // 10 columns over 4 positions: runs of two or three columns each.
    std::vector<int> got;
    for (int j = 0; j < 10; ++j)
        got.push_back(GenomeMapPosition(j, 10, 4));
    EXPECT_EQ(got, (std::vector<int>{0, 0, 0, 1, 1, 2, 2, 2, 3, 3}));
}

TEST(GenomeMapColumnsTest, SingleBaseGenomeFillsEveryColumnFromPositionZero)
{
    CCheckedDepths depths({3});
    const std::vector<int> shades = GenomeMapShades(depths, 1, 5, 7);
    EXPECT_EQ(shades, std::vector<int>(7, 85));
}

TEST(GenomeMapColumnsTest, EmptyGenomeReadsNoDepth)
{
    CCheckedDepths depths({});
    EXPECT_TRUE(GenomeMapShades(depths, 0, 5, 100).empty());
    EXPECT_EQ(depths.m_nReads, 0);
}

TEST(GenomeMapColumnsTest, NoColumnsReadNoDepth)
{
    CCheckedDepths depths({1, 2, 3});
    EXPECT_TRUE(GenomeMapShades(depths, 3, 5, 0).empty());
    EXPECT_EQ(depths.m_nReads, 0);
}

TEST(GenomeMapColumnsTest, EachColumnReadsExactlyOnePosition)
{
    // The cost depends on the control's width, not on the genome's length.
    CCheckedDepths depths(std::vector<int>(100000, 1));
    EXPECT_EQ(GenomeMapShades(depths, 100000, 5, 300).size(), 300u);
    EXPECT_EQ(depths.m_nReads, 300);
}

}  // namespace
