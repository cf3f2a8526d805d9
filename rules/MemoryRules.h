#pragma once

// The memory a browser tab gives a run, and the longest genome text it loads
// at a key size: the engine's own bound, with the file's text kept beside it.
// The memory the window and the runner give a load.

#include <cstdint>
#include <string>

/// A tab's WebAssembly heap stops at 2 GiB.
inline constexpr double kBrowserHeapBytes = 2.0 * 1024 * 1024 * 1024;
/// What the module keeps besides a run: its code, stacks and buffers.
inline constexpr double kBrowserReserveBytes = 64.0 * 1024 * 1024;

/// The memory the engine may take for a genome whose file holds
/// \p dTextBytes, which stay in the heap while it is loaded.
double BrowserLoadMemoryBytes(double dTextBytes);

/// The most bytes of genome text a tab loads at key size \p nKeySize.
int64_t BrowserGenomeTextLimit(int nKeySize);

/// The refusal of a genome file \p path whose text is more than the tab
/// holds at \p nKeySize; \p nTextBytes, when above 0, is how much it holds.
std::string BrowserGenomeTooLarge(const std::string& path, int nKeySize, int64_t nTextBytes);

/// The variable that sets the memory a load in the window or the runner may
/// take, in bytes: for a machine whose system figure says more than a run
/// may have (a container's limit), and for tests.
inline constexpr const char* kMemoryVariable = "SEQ_MEMORY_AVAILABLE";

/// The memory a load in the window or the runner may take, in bytes, for
/// SequencerParams::dMemoryBytes: kMemoryVariable's whole number when it is
/// set to one, else negative (the engine asks the system: MemAvailable).
double LoadMemoryBytes();
