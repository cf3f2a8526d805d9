#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

/// \brief Keeps the bases of genome text, read piece by piece.
///
/// 'A', 'C', 'G', 'T' in either case become the upper-case base; every other
/// byte (line ends, 'N', digits, signs) is dropped without leaving a gap. A
/// FASTA header line, from a '>' at the start of a line to the end of that
/// line, gives no bases. The state carries across pieces, so a file may be
/// fed in chunks of any size.
class CBaseFilter
{
public:
    void Append(const char* pText, size_t nBytes, std::string& genome);

private:
    bool m_bInHeader = false;
    bool m_bAtLineStart = true;
};

/// The longest genome a sequencer holds: its length is a 32-bit int.
inline constexpr int64_t kMaxGenomeLength = std::numeric_limits<int32_t>::max();

/// \brief Reads a genome file, plain or gzip-compressed, and keeps its bases.
///
/// Streams the file in chunks through the base filter, so only the bases are
/// held. Returns false with a one-line message in \p error when the file
/// cannot be opened or read, is a damaged gzip stream, holds no base, or
/// holds more than \p nMaxLength bases.
bool ReadGenomeFile(const std::string& path, std::string& genome, std::string& error,
                    int64_t nMaxLength = kMaxGenomeLength);
