#pragma once

// The module's one run, as its other bindings see it.
#include <cstdint>

class CSequencer;

/// The sequencer of the loaded genome once its run has ended (completed or
/// aborted); null before, during the run and with no genome.
const CSequencer* EndedRunSequencer();

/// Counts the genomes loaded: a new number, a new run (whatever its address).
uint64_t LoadNumber();
