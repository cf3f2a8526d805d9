/*
 * Gives the engine tests their common footing: run parameters, sequencers and genomes that are
 * sure to exist, temporary files, and shortcuts for counting and running. MustCreate and LoadBases
 * turn a refusal into a thrown TestSetupError carrying the engine's own reason, so a test never
 * works on with a null sequencer or an unread genome. CTempDir owns its folder, so paths from its
 * write methods hold only while the object lives.
 */
#include "EngineTestSupport.h"
#include "SequencerProbe.h"

#include "GenomeInput.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <random>

SequencerParams MakeParams(double dErrorRate, int nKeySize, int nTargetCoverage, int nReadSize,
                           bool bReadHasErrors, uint32_t nSeed)
{
    // The thread count is not among the arguments; a test that varies it sets nThreads on the
    // result.
    SequencerParams p;
    p.dErrorRate = dErrorRate;
    p.nKeySize = nKeySize;
    p.nTargetCoverage = nTargetCoverage;
    p.nReadSize = nReadSize;
    p.bReadHasErrors = bReadHasErrors;
    p.seed = nSeed;
    return p;
}

std::unique_ptr<CSequencer> MustCreate(const std::string& bases, const SequencerParams& params)
{
    std::string error;
    std::unique_ptr<CSequencer> p = CSequencer::CreateFromBases(bases, params, error);
    if (!p)
        throw TestSetupError("the sequencer was refused: " + error);
    return p;
}

std::string LoadBases(const std::string& path)
{
    std::string genome, error;
    if (!ReadGenomeFile(path, genome, error))
        throw TestSetupError("test genome '" + path + "' cannot be loaded: " + error);
    return genome;
}

std::string SampleGenomePath()
{
    return std::string(SEQ_DATA_DIR) + "/lambda_virus.fa";
}

std::string EcoliGenomePath()
{
    return std::string(SEQ_DATA_DIR) + "/ecoli_NC_008253.fa.gz";
}

CTempDir::CTempDir()
{
    std::random_device rd;
    // Two random draws in the name keep test processes that run at the same time out of each
    // other's folders.
    m_dir = std::filesystem::temp_directory_path() / ("engine-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_dir);
}

CTempDir::~CTempDir()
{
    // With an error code, a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

std::string CTempDir::Write(const std::string& name, const std::string& contents) const
{
    // The unnamed stream is closed at the end of this statement, so the contents are on file
    // before the path is returned.
    std::ofstream(m_dir / name, std::ios::binary) << contents;
    return Path(name);
}

std::string CTempDir::WriteGzip(const std::string& name, const std::string& contents) const
{
    gzFile f = gzopen(Path(name).c_str(), "wb");
    EXPECT_TRUE(f);
    EXPECT_EQ(gzwrite(f, contents.data(), static_cast<unsigned>(contents.size())), static_cast<int>(contents.size()));
    gzclose(f);
    return Path(name);
}

int64_t SumOfCounts(const CSequencer& s, int a)
{
    int64_t nSum = 0;
    for (int q = 0; q < s.GenomeLength(); ++q)
        nSum += CSequencerProbe::Count(s, a, q);
    return nSum;
}

RunResult RunToEnd(CSequencer& s)
{
    const std::atomic<bool> bRunning{true};
    return s.Run(bRunning);
}
