#pragma once

#include "BaseCounts.h"
#include "DepthHistogram.h"
#include "GenomeInput.h"
#include "KmerIndex.h"
#include "LargeArray.h"
#include "Random.h"
#include "SimdPath.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

/// The key sizes a sequencer takes.
inline constexpr int kMinKeySize = 1;
inline constexpr int kMaxKeySize = 15;

/// The five run parameters and the genome file of one sequencer. The
/// initialisers are the parameters' defaults for every program.
struct SequencerParams
{
    std::string path;
    double dErrorRate = 0.30;
    int nKeySize = 10;
    int nTargetCoverage = 5;
    int nReadSize = 500;
    bool bReadHasErrors = false;
    /// The generator's starting state; unset: seeded from the clock as a
    /// load in the desktop program is.
    std::optional<uint32_t> seed;
    /// Threads that search placements during a run; 0: one per processor
    /// core. Never changes a result.
    int nThreads = 0;
    /// Optional: a load whose flag is found set gives up (between the
    /// load's stages and within the index's long passes) and is refused.
    const std::atomic<bool>* pCancel = nullptr;
    /// Optional: the load's share done, 0..100, stored as it goes.
    std::atomic<int>* pPercentDone = nullptr;
    /// Optional: called on the loading thread with each share stored (a
    /// single-threaded caller, the browser's, cannot look at pPercentDone).
    void (*pfnPercentDone)(int nPercent) = nullptr;
    /// The memory a load may take, in bytes; negative: what the system has
    /// available without swapping (MemAvailable). The browser sets its
    /// heap's room; the window and the runner LoadMemoryBytes() (rules/).
    double dMemoryBytes = -1.0;
};

/// The longest genome a sequencer at key size \p nKeySize fits in
/// \p dMemoryBytes, each base taking \p dExtraBytesPerBase more beside the
/// engine's own (the browser keeps the file's text), and why, as words to
/// append to a refusal.
struct GenomeMemoryBound
{
    int64_t nMaxLength = 0;
    std::string reason;
};
GenomeMemoryBound MemoryBoundAtKeySize(int nKeySize, double dMemoryBytes, double dExtraBytesPerBase = 0.0);

class CReadSlot;

/// Where a read was cut from and what was done to it: the truth a read
/// file carries beside the read.
struct ReadOrigin
{
    int nStart = 0;          ///< 0-based genome position of the bases cut
    bool bReverse = false;   ///< handed out as their reverse complement
    int nSubstitutions = 0;  ///< bases substituted (reads with errors only)
};

/// What CSequencer::ReplayReads() does beyond drawing each read again.
enum class ReplaySearch
{
    None,        ///< the reads and where they were cut only
    Placements,  ///< each read searched again: its strand, starts and candidates
};

/// One read of an ended run, drawn again by CSequencer::ReplayReads().
struct ReplayedRead
{
    int64_t nNumber = 0;           ///< 0-based, in the order the run read it
    uint32_t nStateBefore = 0;     ///< the generator's state before it: RedrawRead() draws it again
    const char* pBases = nullptr;  ///< the read as read, ReadSize() bases
    ReadOrigin origin;
    /// With the search only: the strand placed (0 the read as read, 1 its
    /// reverse complement, -1 none), the bases placed (that strand; null when
    /// unplaced), every verified start in the order the run counted them, and
    /// the candidate starts the search looked at (the read's cache hits).
    int nStrand = -1;
    const char* pPlaced = nullptr;
    std::span<const int> starts;
    int64_t nCandidates = 0;
};

/// One candidate start of a lookup: a start within the genome that the
/// seed's index entry gives, and the read's mismatches against the scaffold
/// there, counted over every base (the search itself may stop counting once
/// past the budget). Verified when at most the budget.
struct CandidateSeen
{
    int nStart = 0;
    int nMismatches = 0;
};

/// One lookup of a read's placement search: one seed on one strand.
struct LookupSeen
{
    int nOffset = 0;             ///< the seed's first base within the strand looked up
    int nStrand = 0;             ///< 0 the read as read, 1 its reverse complement
    const char* pKey = nullptr;  ///< the seed's KeySize() bases
    /// Index entries under the seed's key at a start of 0 or more: what the
    /// run counts as cache hits.
    int64_t nHits = 0;
    /// Those of them at which the read fits the genome, in index order.
    std::span<const CandidateSeen> candidates;
};

/// \brief Sees, during CSequencer::ReplayReads(), each lookup of the reads it
/// wants, in the order the search makes them, up to and including the
/// first lookup with a verified start; then the read itself is visited.
class CLookupVisitor
{
public:
    virtual ~CLookupVisitor() = default;
    /// Whether the lookups of read \p nRead (0-based) are wanted; a read not
    /// wanted costs nothing more than without a visitor.
    virtual bool Wants(int64_t nRead) const = 0;
    virtual void Lookup(const ReplayedRead& read, const LookupSeen& lookup) = 0;
};

/// The consensus rule on a position's counts of A, C, G and T: each of C,
/// G, T weighed against A alone, in that order, the first to exceed A wins,
/// else A; '\0' when all are zero (uncovered: the scaffold's base is kept).
char CountedBase(const std::array<int, 4>& counts);

/// How a run ended: the target coverage was reached, the running flag was
/// cleared first, or the read limit was reached first.
enum class RunResult
{
    Completed,
    Aborted,
    ReadLimit
};

/// \brief The engine object of one simulated sequencing run.
///
/// Holds the genome, the scaffold drawn from it, the k-mer index over the
/// scaffold, the per-position base counts and depths, the depth histogram and
/// the live counters. Built by Create(), sequenced once by Run().
///
/// Threads: after Create() only a run writes, one thread at a time: the
/// thread that calls Run() and the helper threads it starts all draw and
/// search reads, and whichever of them holds the run's count token counts
/// them, in read order. Any other thread may call the const accessors below (Coverage(), ReadsRead(),
/// Depth(), CopyHistogram(), ...) at any time during the run: they are relaxed
/// atomic loads, take no lock and never make the writer wait. A value one step
/// behind is harmless.
class CSequencer
{
public:
    /// \brief Reads and filters the genome file, checks the parameters, seeds
    /// the generator, draws the scaffold and builds the index.
    ///
    /// Refuses, with a null result and a one-line message in \p error, a file
    /// that cannot be read, a file without a base, a genome longer than a
    /// 32-bit length allows, a key size outside 1..15 or whose table does not
    /// fit in memory, a read size not above the key size or above the genome
    /// length, an error rate outside 0..1 and a negative target coverage.
    /// Never throws. Costs one pass over the file, one draw per genome base
    /// (and more per substitution), 4 bytes per key (4^k keys) and about 24
    /// bytes per base (genome, scaffold, index entry, four counts).
    /// The file is refused at the first chunk past the length or memory
    /// bound; params.pCancel is also checked between two chunks of it.
    static std::unique_ptr<CSequencer> Create(const SequencerParams& params, std::string& error);

    /// \brief Builds a sequencer over an already filtered genome (bases 'A',
    /// 'C', 'G', 'T' only), with the parameters checked as Create() does.
    static std::unique_ptr<CSequencer> CreateFromBases(std::string genome, const SequencerParams& params,
                                                       std::string& error);

    /// \brief The checks of Create() that need no genome: error rate, key
    /// size, target coverage, thread count and a read size above the key
    /// size. False with a one-line message naming the field and its range.
    static bool CheckParameters(const SequencerParams& params, std::string& error);

    ~CSequencer();
    CSequencer(const CSequencer&) = delete;
    CSequencer& operator=(const CSequencer&) = delete;

    /// \brief The sequencing loop: simulates and places one read at a time
    /// until the coverage reaches the target or \p bRunning is found clear
    /// (polled before every read).
    ///
    /// Later reads are drawn and searched ahead by every thread of the run
    /// (Threads() in all, this one included), but each read is counted
    /// strictly in order and the target and the flag are
    /// checked exactly where a one-thread run checks them: the outcome is the
    /// same for every thread count. Work past the end is thrown away.
    ///
    /// Calls \p onLoopEnd once when the loop ends, whatever ended it. A
    /// completed run then builds the consensus, counts its mismatches and sets
    /// the accuracy; an aborted one builds nothing. Call at most once.
    ///
    /// With \p nReadLimit above 0 the run stops, as an abort does, once that
    /// many reads have been counted without reaching the target: exactly that
    /// many, at every thread count. The target is looked at first, so a run
    /// whose last allowed read reaches it completes.
    RunResult Run(const std::atomic<bool>& bRunning, const std::function<void()>& onLoopEnd = {},
                  int64_t nReadLimit = 0);

    /// \brief The same run in slices, on the calling thread alone: counts up
    /// to \p nMaxReads more reads and returns, keeping its place.
    ///
    /// Empty while the run goes on; Completed once the coverage has reached
    /// the target (the consensus's accuracy set as Run() sets it). Slices of
    /// any sizes give exactly the results of one uninterrupted Run(). Use
    /// either this or Run() on a sequencer, not both.
    std::optional<RunResult> RunSlice(int64_t nMaxReads);

    /// \brief Ends a run in slices as an abort ends Run(): nothing is built.
    /// Returns Aborted, or Completed when the last slice had completed it.
    RunResult EndSlices();

    // ---- Painter-side reads: safe from any thread during a run. ----
    int GenomeLength() const { return m_nGenomeLength; }
    double TargetCoverage() const { return m_dTargetCoverage; }
    double Coverage() const { return m_dCoverage.load(std::memory_order_relaxed); }
    int64_t ReadsRead() const { return m_nReadsRead.load(std::memory_order_relaxed); }
    int64_t ReadsMapped() const { return m_nReadsMapped.load(std::memory_order_relaxed); }
    int64_t CacheHits() const { return m_nCacheHits.load(std::memory_order_relaxed); }
    int64_t Matches() const { return m_nMatches.load(std::memory_order_relaxed); }
    int64_t BasesPlaced() const { return m_nBasesPlaced.load(std::memory_order_relaxed); }
    /// Depth at genome position \p q (0 <= q < GenomeLength()).
    int Depth(int q) const { return m_counts.Depth(q); }
    /// Copies histogram bins 0..n-1 into \p pOut (zero for bins at or beyond
    /// the histogram's current size) and returns that size.
    int CopyHistogram(int* pOut, int n) const { return m_depthHist.Copy(pOut, n); }
    /// True once a completed run has built its consensus and set the accuracy.
    bool IsSolved() const { return m_bSolved.load(std::memory_order_acquire); }
    /// The share of positions where consensus and genome agree, in percent;
    /// valid once IsSolved() is true.
    double Accuracy() const { return m_dAccuracy.load(std::memory_order_relaxed); }
    /// Bins of the depth histogram as last published (0 .. greatest depth).
    int HistogramSize() const { return m_depthHist.Size(); }

    // ---- After Run() has returned. ----
    /// \brief Draws the run's reads again, in read order, from the generator's
    /// state at the run's start, and hands each to \p visit; with
    /// ReplaySearch::Placements each is also searched again for its placements.
    ///
    /// Gives exactly the ReadsRead() reads the run counted (a completed, an
    /// aborted and a read-limited run alike) with the starts it counted: a
    /// run keeps no read, so a read file costs time only when one is asked
    /// for. Changes nothing in the sequencer; one thread. Costs the run's
    /// draws, and with the search about its searches too. Stops early, with
    /// false, when \p visit returns false.
    ///
    /// With \p pLookups (and the search) each read it wants is searched
    /// lookup by lookup as well, every candidate counted exactly, and the
    /// lookups handed to it before the read; the placements it leads to are
    /// checked against the search's own (std::logic_error on a difference).
    bool ReplayReads(ReplaySearch search, const std::function<bool(const ReplayedRead&)>& visit,
                     CLookupVisitor* pLookups = nullptr) const;
    /// \brief ReplayReads() for read \p nRead (0-based) alone: the reads
    /// before it are drawn, not searched, so it costs their draws and one
    /// search. False, visiting nothing, when the run has not read it.
    bool ReplayRead(int64_t nRead, const std::function<void(const ReplayedRead&)>& visit,
                    CLookupVisitor* pLookups = nullptr) const;
    /// \brief ReplayReads() for reads \p nFirst .. \p nEnd - 1 alone, drawn
    /// from \p nStateBefore, the generator's state before read nFirst
    /// (ReplayedRead::nStateBefore of an earlier replay): no read before it is
    /// drawn, so ranges may be replayed on several threads at once. False,
    /// visiting nothing, for a range outside the run's reads.
    bool ReplayReadsFrom(int64_t nFirst, int64_t nEnd, uint32_t nStateBefore, ReplaySearch search,
                         const std::function<bool(const ReplayedRead&)>& visit) const;
    /// Draws again, into \p pOut (ReadSize() bases), the read the generator
    /// drew from state \p nStateBefore, and where it was cut.
    void RedrawRead(uint32_t nStateBefore, char* pOut, ReadOrigin& origin) const;
    /// The scaffold's base at position \p q (what placements are verified against).
    char ScaffoldBase(int q) const;
    /// The counts of A, C, G and T placed at position \p q.
    std::array<int, 4> BaseCountsAt(int q) const { return m_counts.Counts(q); }
    /// The scaffold's k-mer index the placements are searched in.
    const CKmerIndex& Index() const { return m_index; }
    /// The mismatches a read may have against the scaffold and still be placed.
    int ReadBudget() const { return MismatchBudget(m_nReadSize); }

    // ---- Fixed after Create(). ----
    /// The parameters as the sequencer took them: the seed set to the one
    /// used, the genome file's path as given (empty for CreateFromBases()).
    const SequencerParams& Params() const { return m_params; }
    double ErrorRate() const { return m_dErrorRate; }
    int KeySize() const { return m_nKeySize; }
    int ReadSize() const { return m_nReadSize; }
    bool ReadHasErrors() const { return m_bReadHasErrors; }
    /// The generator's starting state of this sequencer.
    uint32_t Seed() const { return m_nSeed; }
    /// Threads searching placements during a run (1 or more).
    int Threads() const { return m_nThreads; }
    /// The true genome, GenomeLength() bases.
    const char* Genome() const { return m_genome.data(); }
    /// The genome file's records as the load read them (CBaseFilter): the
    /// bases before any header first, then one per header; empty for a
    /// genome not read from a file.
    const std::vector<GenomeRecord>& GenomeRecords() const { return m_genomeRecords; }
    /// The scaffold drawn from the genome, as a fresh copy of GenomeLength()
    /// bases (the sequencer itself keeps it only as bit planes).
    std::string ScaffoldText() const;
    /// The consensus base at position \p q: of the counts there, each of C, G,
    /// T weighed against A alone, in that order, the first to exceed A wins,
    /// else A; an uncovered position takes the scaffold's base. Final once
    /// IsSolved() is true.
    char ConsensusBase(int q) const;
    /// The consensus, GenomeLength() bases, made now from the counts; empty
    /// until IsSolved() is true. The sequencer keeps no copy.
    std::string ConsensusText() const;

private:
    CSequencer() = default;

    friend class CRunPipeline;
    /// The tests' one way to the steps and the state below.
    friend class CSequencerProbe;

    // ---- The steps of construction and of a run, in pipeline order. ----

    /// A random base other than \p base ('A', 'C', 'G' or 'T'); one or more draws.
    static char RandomOtherBase(CRandom& random, char base);
    /// Draws the scaffold from the genome: each base substituted at the error
    /// rate. Null when \p pCancel was found set.
    std::unique_ptr<char[]> BuildScaffold(const std::atomic<bool>* pCancel = nullptr);
    /// Writes a new read of \p nReadSize bases into \p pOut with the draws of
    /// \p random: cut from the genome at a random start, substituted where a
    /// draw falls below \p dErrorScale - 1, on a random strand; \p origin
    /// says where and how.
    void GenerateReadInto(CRandom& random, char* pOut, int nReadSize, double dErrorScale, ReadOrigin& origin) const;
    /// Whether reads drawn at \p dErrorScale are never substituted, so that
    /// each read of m_nReadSize bases takes the draws of m_readJump and 3
    /// more, and read n's state is known without drawing the reads before it.
    static bool ReadsUnsubstituted(double dErrorScale);
    /// The error scale of this sequencer's reads: the error rate times the
    /// draw count with errors on, -1 (below every draw) with them off.
    double ReadErrorScale() const;
    /// The number of mismatches a read of \p nReadSize bases may have and still
    /// be placed.
    int MismatchBudget(int nReadSize) const;
    /// A slot for reads of \p nReadSize bases over this sequencer's index.
    std::unique_ptr<CReadSlot> MakeSlot(int nReadSize) const;
    /// Searches the read in \p slot (prepared) with the build \p variant:
    /// its first part of starts, as many as the slot holds.
    void SearchSlot(CReadSlot& slot, SearchVariant variant) const;
    /// Searches the next part of starts of the read in \p slot into it;
    /// false, changing nothing, when the last part was its last.
    bool SearchNextPart(CReadSlot& slot, SearchVariant variant) const;
    /// The replay of reads [nFirst, nEnd): the reads before nFirst drawn
    /// only, unless \p pStateAtFirst gives the generator's state before nFirst.
    bool ReplayRange(int64_t nFirst, int64_t nEnd, ReplaySearch search,
                     const std::function<bool(const ReplayedRead&)>& visit, CLookupVisitor* pLookups,
                     const uint32_t* pStateAtFirst = nullptr) const;
    /// Walks the lookups of the read in \p slot (prepared and searched) for
    /// \p pLookups, and checks where they lead against the search's result.
    void TraceLookups(const CReadSlot& slot, const ReplayedRead& read, CLookupVisitor& lookups) const;
    /// Counts a searched read: its counters and every verified placement,
    /// searching its later parts of starts, if any, as it goes.
    void CommitSlot(CReadSlot& slot, SearchVariant variant);
    /// Places one read of \p nReadSize bases by seed and verify and counts it
    /// at every verified start of the first seed that has one.
    void PlaceRead(const char* pRead, int nReadSize);
    /// Adds one placed read's bases to the counts, depths and histogram.
    void CountPlacement(const char* pRead, int nReadSize, int nStart);
    /// Positions at which consensus and genome differ.
    int CountMismatches() const;
    /// A completed run's end: the accuracy set, the sequencer solved.
    void Solve();

    // ---- State, under the names the desktop program uses. ----
    SequencerParams m_params;
    int m_nGenomeLength = 0;
    double m_dErrorRate = 0.0;
    std::atomic<double> m_dAccuracy{0.0};
    /// The genome's bases, taken over from the reader without a copy.
    std::string m_genome;
    std::vector<GenomeRecord> m_genomeRecords;
    /// Placed bases A, C, G, T of every position; the depth is their sum.
    CBaseCounts m_counts;
    std::atomic<int64_t> m_nBasesPlaced{0};
    std::atomic<double> m_dCoverage{0.0};
    double m_dTargetCoverage = 0.0;
    /// The depth histogram, published for readers as one {array, size} record.
    CDepthHistogram m_depthHist;
    /// The k-mer index over the scaffold, with the scaffold's bit planes (the
    /// only copy of the scaffold kept).
    CKmerIndex m_index;
    int m_nKeySize = 0;
    int m_nThreads = 1;
    std::atomic<int64_t> m_nMatches{0};
    std::atomic<int64_t> m_nCacheHits{0};
    std::atomic<int64_t> m_nReadsRead{0};
    std::atomic<int64_t> m_nReadsMapped{0};
    int m_nReadSize = 0;
    bool m_bReadHasErrors = false;

    CRandom m_random;
    /// The generator's state when the first read is drawn (after the scaffold).
    uint32_t m_nReadsState = 0;
    CRandom::Jump m_readJump;  // the per-base draws of an error-free read of m_nReadSize bases
    /// Jumps of 1 to kBulkDraws draws, for reads with errors.
    static constexpr int kBulkDraws = 8;
    const std::array<CRandom::Jump, kBulkDraws> m_bulkJumps = [] {
        std::array<CRandom::Jump, kBulkDraws> jumps;
        for (int i = 0; i < kBulkDraws; ++i)
            jumps[static_cast<size_t>(i)] = CRandom::JumpOf(i + 1);
        return jumps;
    }();
    /// The one read slot of a run in slices, made by its first slice.
    std::unique_ptr<CReadSlot> m_pSliceSlot;
    uint32_t m_nSeed = 0;
    std::atomic<bool> m_bSolved{false};
};
