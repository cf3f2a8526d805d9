#pragma once

#include "EngineTestSupport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// \p nLength bases drawn from a fixed generator; with \p nRepeatLength
/// above 0 the stretch [nRepeatFrom, nRepeatFrom + nRepeatLength) is written
/// again at nRepeatTo, so that reads within it fit two starts.
std::string MadeUpGenome(int nLength, int nRepeatFrom = 0, int nRepeatLength = 0, int nRepeatTo = 0);

/// A sequencer over \p bases with \p params (two threads), run until it
/// completes or has read \p nReadLimit reads (0: no limit).
std::unique_ptr<CSequencer> RunOver(const std::string& bases, SequencerParams params, int64_t nReadLimit);

/// One record of a BAM as a query of it gives it.
struct BamHit
{
    std::string name;
    std::string reference;
    int64_t nPos = 0;          ///< 0-based
    int nLeadingClip = 0;      ///< bases soft-clipped before nPos
    uint16_t nFlag = 0;
    int64_t nMismatches = -1;  ///< its mismatches against the scaffold (-1: no tag)
    bool Reverse() const;
};

/// \brief The records of the sorted, indexed BAM \p path that samtools view
/// prints for \p region ("chrA:1000-2000", 1-based, inclusive), through
/// the same index query; every record for an empty \p region.
std::vector<BamHit> BamQuery(const std::string& path, const std::string& region);
