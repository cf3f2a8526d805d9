// The test tree's own footing: its genomes are in the repository, and a
// missing one or an impossible plain run stops a test at once.
#include "EngineTestSupport.h"
#include "reference/ReferenceRun.h"

#include <gtest/gtest.h>

TEST(TestData, RepositoryGenomesLoad)
{
    EXPECT_EQ(LoadBases(SampleGenomePath()).size(), 48502u);
    EXPECT_EQ(LoadBases(EcoliGenomePath()).size(), 4938920u);
}

TEST(TestData, MissingGenomeStopsTheTestNamingThePath)
{
    const std::string path = std::string(SEQ_DATA_DIR) + "/absent.fa";
    try {
        LoadBases(path);
        ADD_FAILURE() << "a missing genome was loaded";
    } catch (const TestSetupError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(PlainRun, RefusesWhatCouldNeverEnd)
{
    EXPECT_THROW(ReferenceRun("", ReferenceParams{}), std::invalid_argument);
    ReferenceParams longReads;
    longReads.nReadSize = 41;
    EXPECT_THROW(ReferenceRun(std::string(40, 'A'), longReads), std::invalid_argument);
    ReferenceParams shortReads;
    shortReads.nReadSize = shortReads.nKeySize;
    EXPECT_THROW(ReferenceRun(std::string(40, 'A'), shortReads), std::invalid_argument);
}
