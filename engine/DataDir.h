#pragma once

#include <filesystem>

/// \brief The folder of the bundled genomes for the running program, found
/// relative to its own executable: `<exe dir>/../share/<package>/data` for an
/// installed copy (wherever the prefix was moved), then the `data` folder at
/// the root of the build tree the executable sits in (the build makes it a
/// link to the source's data). Empty when neither exists.
std::filesystem::path FindDataDir();

/// \brief FindDataDir() for an executable at \p exePath (tests give their own).
std::filesystem::path FindDataDir(const std::filesystem::path& exePath);

/// \brief The running program's executable, symbolic links resolved; empty
/// when the system does not say.
std::filesystem::path ExecutablePath();
