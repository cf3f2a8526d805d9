#pragma once

#include "Sequencer.h"

#include <filesystem>
#include <string>

/// Parameters over a genome given as bases; unset fields keep the defaults.
SequencerParams MakeParams(double dErrorRate, int nKeySize, int nTargetCoverage, int nReadSize,
                           bool bReadHasErrors, uint32_t nSeed);

/// A sequencer over \p bases that must be accepted; fails the test otherwise.
std::unique_ptr<CSequencer> MustCreate(const std::string& bases, const SequencerParams& params);

/// The bases of a real genome file (bundled sample or shared data), filtered.
std::string LoadBases(const std::string& path);

/// Path of the bundled sample genome and of the larger shared genome.
std::string SampleGenomePath();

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
