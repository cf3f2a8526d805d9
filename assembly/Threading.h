#pragma once

// Repeats shorter than the reads resolved by the reads that cross them.
#include "SegmentGraph.h"

/// \brief Splits each segment met by m >= 2 segments at either end into m
/// copies where the reads that cross it whole pair each segment before it
/// with exactly one after it (at least kMinCrossingReads reads a pair, no
/// read pairing otherwise), then compacts; a few rounds, as a split
/// repeat's neighbours may be repeats in turn. A read counts as crossing
/// when it holds the last k-mer before the repeat, the repeat, and the first
/// k-mer after it, exactly. Returns the segments split.
int ResolveRepeatsByReads(CSegmentGraph& graph, const CReadStore& reads, int nThreads);
