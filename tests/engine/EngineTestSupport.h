#pragma once

#include "Sequencer.h"

#include <filesystem>
#include <stdexcept>
#include <string>

/// Parameters over a genome given as bases; unset fields keep the defaults.
SequencerParams MakeParams(double dErrorRate, int nKeySize, int nTargetCoverage, int nReadSize,
                           bool bReadHasErrors, uint32_t nSeed);

/// Thrown by the helpers below when a test cannot go on; GoogleTest reports
/// its message as the test's failure and the test stops there.
struct TestSetupError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/// A sequencer over \p bases that must be accepted; throws TestSetupError
/// with the refusal otherwise.
std::unique_ptr<CSequencer> MustCreate(const std::string& bases, const SequencerParams& params);

/// The bases of a real genome file, filtered. Throws TestSetupError, naming
/// the path and the reason, when the file cannot be read: no test goes on
/// with an empty genome.
std::string LoadBases(const std::string& path);

/// Paths of the repository's genomes: the 48.5 kb phage and the 4.9 Mb
/// E. coli genome (gzip).
std::string SampleGenomePath();
std::string EcoliGenomePath();

/// A fresh directory under the system's temp folder, removed with the object.
class CTempDir
{
public:
    CTempDir();
    ~CTempDir();
    std::string Write(const std::string& name, const std::string& contents) const;
    std::string WriteGzip(const std::string& name, const std::string& contents) const;
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

private:
    std::filesystem::path m_dir;
};

/// Sum of CSequencerProbe::Count(s, a, q) over all positions q.
int64_t SumOfCounts(const CSequencer& s, int a);

/// Runs to the end with the running flag set throughout.
RunResult RunToEnd(CSequencer& s);
