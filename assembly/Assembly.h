#pragma once

// De novo assembly of a run's reads: a de Bruijn graph of their k-mers,
// compacted into unitigs, cleaned of the tips and bubbles read errors make,
// its repeats shorter than the reads split by the reads that cross them, and
// compacted again into contigs. No scaffold, no truth: only the reads.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CSequencer;

/// The largest k the assembler takes: 8 words of 32 bases.
inline constexpr int kMaxAssemblyK = 255;
/// The smallest k it chooses.
inline constexpr int kMinAssemblyK = 21;

/// How to assemble; zeros are chosen from the reads (ChooseAssemblyK(),
/// ChooseMinCount()).
struct AssemblyParams
{
    int nK = 0;         ///< odd, kMinAssemblyK..kMaxAssemblyK and at most the read size
    int nMinCount = 0;  ///< k-mers seen fewer times are left out as read errors
    int nThreads = 1;   ///< never changes a result; 1 on a build without threads
    /// Removes tips and bubbles; error-free reads make none, so a run of
    /// them leaves its graph as the reads made it (a bubble there is two
    /// copies of a repeat that differ).
    bool bClean = true;
    /// Corrects the reads' substitutions by their solid 31-mers first
    /// (CorrectReads()).
    bool bCorrectReads = false;
    /// Splits the repeats the reads cross whole (ResolveRepeatsByReads()).
    bool bResolveRepeats = true;
    /// The most slots the k-mer table of one counting pass may take (14
    /// bytes each); more k-mers are counted in more passes, each over a
    /// share of them, to the same result. 0: 2^24.
    size_t nMaxPassSlots = 0;
    /// Optional: found set, the assembly gives up (AssembleRun() returns false).
    const std::atomic<bool>* pCancel = nullptr;
};

/// \brief The k for reads of \p nReadSize bases at coverage \p dCoverage
/// with errors at \p dErrorRate per base (0: error-free): the largest odd
/// k whose error-free k-mers are each still seen about kTargetKmerCoverage
/// times on average, c (L - k + 1) / L (1 - e)^k, within
/// kMinAssemblyK..kMaxAssemblyK and below the read size.
int ChooseAssemblyK(int nReadSize, double dCoverage, double dErrorRate);

/// \brief The fewest times a k-mer must be seen to be kept: 1 for error-free
/// reads; with errors 2, or 3 once the k-mers' coverage makes a k-mer seen
/// twice likely an error's (above 20).
int ChooseMinCount(int nK, int nReadSize, double dCoverage, double dErrorRate);

/// The reads to assemble, packed two bits a base.
class CReadStore
{
public:
    /// Adds a read of \p nBases letters (A, C, G, T).
    void Add(const char* pBases, int nBases);
    int64_t Reads() const { return static_cast<int64_t>(m_starts.size()) - 1; }
    uint64_t Bases() const { return m_starts.back(); }
    uint64_t Start(int64_t nRead) const { return m_starts[static_cast<size_t>(nRead)]; }
    int Length(int64_t nRead) const
    {
        return static_cast<int>(m_starts[static_cast<size_t>(nRead) + 1] - m_starts[static_cast<size_t>(nRead)]);
    }
    /// The packed bases with a zero word past the last.
    const uint64_t* Packed() const { return m_packed.data(); }
    size_t MemoryBytes() const { return m_packed.capacity() * 8 + m_starts.capacity() * 8; }

private:
    std::vector<uint64_t> m_packed{0};
    std::vector<uint64_t> m_starts{0};
};

/// One node of the graph: a unitig, oriented so that its bases are not
/// above their reverse complement.
struct AssemblySegment
{
    std::string bases;
    int64_t nKmerCount = 0;  ///< the times its k-mers were seen, added up
    /// Its k-mers' mean count: how many reads cover it, in k-mers.
    double Depth(int nK) const
    {
        const int64_t nKmers = static_cast<int64_t>(bases.size()) - nK + 1;
        return nKmers > 0 ? static_cast<double>(nKmerCount) / static_cast<double>(nKmers) : 0.0;
    }
};

/// An overlap of k - 1 bases: the end of segment nFrom (its reverse
/// complement when bFromReverse) followed by the start of nTo (likewise).
/// Each overlap is listed once, in one of its two readings.
struct AssemblyLink
{
    int nFrom = 0;
    bool bFromReverse = false;
    int nTo = 0;
    bool bToReverse = false;
    auto operator<=>(const AssemblyLink&) const = default;
};

struct AssemblyGraph
{
    int nK = 0;
    std::vector<AssemblySegment> segments;
    std::vector<AssemblyLink> links;
};

/// What the assembler made of the reads.
struct Assembly
{
    int nK = 0;
    int nMinCount = 0;
    int64_t nReads = 0;
    int nReadSize = 0;  ///< the longest read
    int64_t nDistinctKmers = 0;  ///< before the count threshold
    int64_t nSolidKmers = 0;     ///< kept
    /// The compacted graph before cleaning, in the same form.
    AssemblyGraph unitigs;
    int nTipsRemoved = 0;
    int nBubblesRemoved = 0;
    int nRepeatsResolved = 0;  ///< repeats split by the reads that cross them
    int64_t nBasesCorrected = 0;  ///< read bases changed by the correction
    /// The cleaned graph with the repeats the reads cross split, compacted
    /// again: its segments are the contigs, longest first (equal lengths by
    /// their bases).
    AssemblyGraph contigs;
};

/// \brief Assembles \p reads. The same reads give the same assembly for
/// every thread count. Costs 14 bytes a slot of a k-mer table kept at most
/// 70 % full beside the packed reads and a pass over every k-mer of
/// every read; false only when params.pCancel was found set.
bool Assemble(const CReadStore& reads, const AssemblyParams& params, Assembly& out);

/// \brief Draws the ended run's reads again from its seed (as its read files
/// are) and assembles them; k and the count threshold, when not given, from
/// the run's read size, coverage and error rate.
bool AssembleRun(const CSequencer& sequencer, AssemblyParams params, Assembly& out);

/// The reverse complement of \p bases.
std::string ReverseComplementText(const std::string& bases);
