#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <array>
#include <string>
#include <string_view>
#include <vector>

/// Letters of a sequence line that the genome reader dropped (N runs, IUPAC
/// codes, gaps): \p nLength of them after the first \p nAt bases kept.
struct DroppedRun
{
    int64_t nAt = 0;
    int64_t nLength = 0;
};

/// One record of a genome file: its name and where its bases lie in the
/// genome a run reads, the records one after another as one sequence.
struct GenomeRecord
{
    std::string name;
    int64_t nStart = 0;
    int64_t nLength = 0;
    /// The letters of the record the run did not keep (N runs, IUPAC codes),
    /// nAt counted in its kept bases, in order: what turns a position among
    /// the kept bases into a position in the file's text.
    std::vector<DroppedRun> dropped = {};
    /// The letters dropped up to and including each run of \p dropped.
    std::vector<int64_t> droppedUpTo = {};

    /// The record's length in the file: its bases kept and letters dropped.
    int64_t InputLength() const;
    /// The position in the file's record of its kept base \p nKept (0-based
    /// within the record); nLength gives the record's end.
    int64_t InputOffset(int64_t nKept) const;
    /// The bases kept before position \p nInput of the file's record (0-based,
    /// 0..InputLength()): InputOffset() the other way, a dropped letter giving
    /// the kept base after it.
    int64_t KeptBefore(int64_t nInput) const;
};

/// \brief Keeps the bases of genome text, read piece by piece.
///
/// 'A', 'C', 'G', 'T' in either case become the upper-case base; every other
/// byte (line ends, 'N', digits, signs) is dropped without leaving a gap. A
/// line whose first non-blank character is '>' (a FASTA header) or ';' (a
/// comment) gives no bases, to its end. A UTF-8 byte-order mark at the very
/// start is skipped. Text that is no genome is refused: a NUL byte anywhere
/// (a binary file), or '@' as the first non-blank character (FASTQ reads).
/// The state carries across pieces, so a file may be fed in chunks of any size.
class CBaseFilter
{
public:
    /// Appends the bases of the next piece of text to \p genome (which may be
    /// emptied between pieces: positions are counted by the filter). False
    /// once the text is refused (see Refusal()); nothing more is taken then.
    /// With \p pRecords (the same vector for every piece) the file's records
    /// are noted as they go by: the first holds the bases before any header
    /// (unnamed, perhaps empty), then one per header, named by the header's
    /// first word (blanks and control characters end it); each with its
    /// start and length among the bases kept and every other printable byte
    /// of its sequence lines as a dropped letter, so positions of the text
    /// can be told from positions of the bases kept.
    bool Append(const char* pText, size_t nBytes, std::string& genome,
                std::vector<GenomeRecord>* pRecords = nullptr);

    /// Why the text is not a genome ("looks like FASTQ reads, not a genome",
    /// ...), or null while it is accepted.
    const char* Refusal() const { return m_pRefusal; }

private:
    int m_nMarkBytes = 0;          // bytes of a leading byte-order mark seen; 3 once past the start
    bool m_bInHeader = false;
    bool m_bAtLineStart = true;    // only blanks so far on this line
    bool m_bSeenText = false;      // a non-blank character seen in the file
    bool m_bNaming = false;        // in a header, its first word not yet ended
    int64_t m_nKept = 0;           // bases kept so far, over every piece
    const char* m_pRefusal = nullptr;
};

/// The endings of FASTA file names; a genome file may add ".gz" after one.
inline constexpr std::array<std::string_view, 5> kFastaEndings{".fa", ".fasta", ".fna", ".ffn", ".fas"};

/// \p fileName without ".gz" and then without one FASTA ending: the name
/// the files made from a genome are named after ("ecoli.fa.gz" -> "ecoli").
std::string GenomeStem(std::string_view fileName);

/// The longest genome a sequencer holds: its length is a 32-bit int.
inline constexpr int64_t kMaxGenomeLength = std::numeric_limits<int32_t>::max();

/// Bounds and the stop flag of one genome read; each is checked after every
/// chunk, so a read past a bound stops at the first chunk beyond it.
struct GenomeReadLimits
{
    /// Most bases taken; a file holding more is refused as longer than a
    /// 32-bit genome length allows.
    int64_t nMaxLength = kMaxGenomeLength;
    /// Most bases the memory can hold with everything a run needs per base;
    /// negative: no bound. A file holding more is refused with
    /// \p memoryReason appended to the message.
    int64_t nMemoryMaxLength = -1;
    std::string memoryReason;
    /// When set, gives the words appended instead of \p memoryReason, from
    /// the bases the whole file may hold (its text's size, or the bases
    /// read when more): what they need beside what is available.
    std::function<std::string(int64_t nBases)> memoryNeed;
    /// Set by another thread or a signal handler: the read stops before its
    /// next chunk. Null: never stops early.
    const std::atomic<bool>* pCancel = nullptr;
};

/// How a genome read ended.
enum class GenomeReadResult
{
    Read,     ///< the genome holds the file's bases
    Refused,  ///< the file was refused; the message says why
    Stopped   ///< the cancel flag was set; the genome is empty
};

/// \brief Reads genome files, plain or gzip-compressed, through one chunk
/// buffer kept for all of them.
///
/// Streams the file in chunks through the base filter, so only the bases are
/// held. Refuses, with a one-line message naming the file, anything that is
/// not a regular file (a directory, a device such as /dev/zero, a pipe: none
/// of them is opened in a way that could block), a file that cannot be opened
/// or read, a damaged gzip stream, text that is no genome (see CBaseFilter),
/// a file without a base, and a file past one of the limits. Costs one pass
/// over the file.
class CGenomeReader
{
public:
    explicit CGenomeReader(size_t nChunkBytes = size_t{1} << 20);

    /// Reads \p path into \p genome; with \p pRecords, its records as
    /// CBaseFilter notes them, in the same pass (emptied unless read).
    GenomeReadResult Read(const std::string& path, std::string& genome, std::string& error,
                          const GenomeReadLimits& limits = {}, std::vector<GenomeRecord>* pRecords = nullptr);

private:
    GenomeReadResult ReadAll(const std::string& path, std::string& genome, std::string& error,
                             const GenomeReadLimits& limits, std::vector<GenomeRecord>* pRecords);

    std::vector<char> m_chunk;
};

/// One read with a fresh reader: true when the genome was read, false with
/// a one-line message in \p error otherwise.
bool ReadGenomeFile(const std::string& path, std::string& genome, std::string& error,
                    int64_t nMaxLength = kMaxGenomeLength);
