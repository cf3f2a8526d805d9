#pragma once

#include "EngineTestSupport.h"

#include <cstdint>
#include <memory>
#include <string>

/// \p nLength bases drawn from a fixed generator; with \p nRepeatLength
/// above 0 the stretch [nRepeatFrom, nRepeatFrom + nRepeatLength) is written
/// again at nRepeatTo, so that reads within it fit two starts.
std::string MadeUpGenome(int nLength, int nRepeatFrom = 0, int nRepeatLength = 0, int nRepeatTo = 0);

/// A sequencer over \p bases with \p params (two threads), run until it
/// completes or has read \p nReadLimit reads (0: no limit).
std::unique_ptr<CSequencer> RunOver(const std::string& bases, SequencerParams params, int64_t nReadLimit);
