#pragma once

#include <string>

/// \brief The project's version, "MAJOR.MINOR".
const char* SequencerVersion();

/// \brief What `--version` prints for \p program: its name, the version and
/// the instruction-set path the placement search runs on (it may differ by
/// processor and by SEQ_SIMD_PATH), one line.
std::string VersionText(const char* program);
