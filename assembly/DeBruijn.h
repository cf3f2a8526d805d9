#pragma once

// The reads' de Bruijn graph compacted into unitigs.
#include "SegmentGraph.h"

#include <atomic>

struct KmerCounts
{
    int64_t nDistinct = 0;  ///< canonical k-mers the reads hold
    int64_t nSolid = 0;     ///< of them seen at least the threshold's times
};

/// \brief Counts the canonical k-mers of \p reads (params.nK odd, so none is
/// its own reverse complement), keeps those seen at least params.nMinCount times,
/// and adds to \p graph each maximal path of them that does not branch, with
/// the links between the paths. The unitigs are exactly those of the kept
/// k-mers whatever the thread count; their order in \p graph is not (take
/// CSegmentGraph::Canonical()). False when params.pCancel was found set.
bool BuildUnitigs(const CReadStore& reads, const AssemblyParams& params, CSegmentGraph& graph, KmerCounts& counts);

/// The k of the k-mers that read correction judges bases by.
inline constexpr int kCorrectionK = 31;

/// \brief Corrects the substitutions of \p reads into \p out, in order, by
/// their kCorrectionK-mers seen at least \p nSolid times (CUnitigBuilder's
/// table; the same result for any thread count); \p nChanged the bases
/// changed. False when \p pCancel was found set.
bool CorrectReads(const CReadStore& reads, int nSolid, int nThreads, const std::atomic<bool>* pCancel,
                  CReadStore& out, int64_t& nChanged);
