#include "Sequencer.h"

#include "Clock.h"
#include "GenomeInput.h"
#include "ReadSlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <thread>

namespace {

// Bytes in binary units, as the browser's refusals count a genome's text:
// GiB with one decimal, whole MiB below 1 GiB and whole KiB below 1 MiB (a
// small machine, a container's limit), so that neither figure of a refusal
// reads 0.
std::string FormatGigabytes(double dBytes)
{
    constexpr double kKiB = 1024.0;
    constexpr double kMiB = kKiB * 1024.0;
    constexpr double kGiB = kMiB * 1024.0;
    char text[32];
    if (dBytes < kMiB)
        std::snprintf(text, sizeof text, "%.0f KiB", dBytes / kKiB);
    else if (dBytes < kGiB)
        std::snprintf(text, sizeof text, "%.0f MiB", dBytes / kMiB);
    else
        std::snprintf(text, sizeof text, "%.1f GiB", dBytes / kGiB);
    return text;
}

// Memory the system can hand out without swapping (MemAvailable), or a
// negative number when it cannot be told. Swap is not counted: an index
// that lives in swap makes a run crawl and the machine with it.
double AvailableMemoryBytes()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    double dKb = 0.0;
    std::string unit;
    while (meminfo >> key >> dKb >> unit)
        if (key == "MemAvailable:")
            return dKb * 1024.0;
    return -1.0;
}

// What a sequencer of nLength bases and key size k takes at most: the
// index's offsets (4^k of them, or fewer with split keys, which then keep
// 2 bytes of key per start), and per base an index entry (4), four byte-wide counts
// (4), the genome (1), the scaffold's two bit planes (a quarter) and, while
// the index is built, the scaffold's text (1).
constexpr double kBytesPerBase = 4.0 + 4.0 + 1.0 + 0.25 + 1.0;
double EstimatedBytes(int64_t nLength, int k)
{
    return CKmerIndex::TableBytes(nLength, k) + static_cast<double>(nLength) * kBytesPerBase;
}

// The memory a load may take: the parameters' own figure, else the system's.
double AvailableMemoryBytes(const SequencerParams& params)
{
    return params.dMemoryBytes >= 0.0 ? params.dMemoryBytes : AvailableMemoryBytes();
}

// The bound the memory sets on a genome while it is read, so that a file too
// large for the run stops at its first chunk past the bound.
void SetMemoryBound(const SequencerParams& params, GenomeReadLimits& limits)
{
    const double dAvailable = AvailableMemoryBytes(params);
    if (dAvailable < 0.0)
        return;
    GenomeMemoryBound bound = MemoryBoundAtKeySize(params.nKeySize, dAvailable);
    limits.nMemoryMaxLength = bound.nMaxLength;
    limits.memoryReason = std::move(bound.reason);
    // Refused before the whole file is read: the need is told from what
    // the file may hold, beside the memory there is.
    limits.memoryNeed = [nKeySize = params.nKeySize, dAvailable](int64_t nBases) {
        return " (key size " + std::to_string(nKeySize) + ": up to " + std::to_string(nBases) +
               " bases by the file's size, needing about " + FormatGigabytes(EstimatedBytes(nBases, nKeySize)) +
               " for the genome, index and counts; " + FormatGigabytes(dAvailable) + " available)";
    };
}

// The parameter checks that need no genome.
bool CheckParams(const SequencerParams& params, std::string& error)
{
    if (!(params.dErrorRate >= 0.0 && params.dErrorRate <= 1.0)) {
        std::ostringstream os;
        os << "error rate " << params.dErrorRate << " is outside the allowed range 0..1";
        error = os.str();
        return false;
    }
    if (params.nKeySize < kMinKeySize || params.nKeySize > kMaxKeySize) {
        error = "key size " + std::to_string(params.nKeySize) + " is outside the allowed range " +
                std::to_string(kMinKeySize) + ".." + std::to_string(kMaxKeySize);
        return false;
    }
    if (params.nTargetCoverage < 0) {
        error = "target coverage " + std::to_string(params.nTargetCoverage) +
                " is negative; the allowed range is 0 and above";
        return false;
    }
    if (params.nThreads < 0) {
        error = "thread count " + std::to_string(params.nThreads) +
                " is negative; the allowed range is 0 (one per core) and above";
        return false;
    }
    return true;
}

bool Cancelled(const SequencerParams& params)
{
    return params.pCancel && params.pCancel->load(std::memory_order_relaxed);
}

void ReportShare(const SequencerParams& params, int nPercent)
{
    if (params.pPercentDone)
        params.pPercentDone->store(nPercent, std::memory_order_relaxed);
    if (params.pfnPercentDone)
        params.pfnPercentDone(nPercent);
}

const char* const kLoadCancelled = "the load was cancelled";

// The read-size rule: above the key size and at most the genome's length
// \p nLength, which 0 leaves unknown (the check before a load).
bool CheckReadSize(const SequencerParams& params, int nLength, std::string& error)
{
    const bool bAboveKey = params.nReadSize > params.nKeySize;
    if (nLength <= 0 && !bAboveKey) {
        error = "read size " + std::to_string(params.nReadSize) + " is not above the key size " +
                std::to_string(params.nKeySize) + "; the allowed range is " + std::to_string(params.nKeySize + 1) +
                " up to the genome length";
        return false;
    }
    if (nLength <= 0)
        return true;
    if (bAboveKey && params.nReadSize > nLength) {
        // The key size allows the read; only the genome is too short for it.
        error = "the genome (" + std::to_string(nLength) + " bases) is shorter than one read (" +
                std::to_string(params.nReadSize) + ")";
        return false;
    }
    if (!bAboveKey) {
        error = "read size " + std::to_string(params.nReadSize) + " is outside the allowed range " +
                std::to_string(params.nKeySize + 1) + ".." + std::to_string(nLength) +
                " (above the key size, at most the genome length)";
        return false;
    }
    return true;
}

// The checks that need the genome's length.
bool CheckAgainstGenome(const SequencerParams& params, int nLength, std::string& error)
{
    if (!CheckReadSize(params, nLength, error))
        return false;
    const double dNeeded = EstimatedBytes(nLength, params.nKeySize);
    const double dAvailable = AvailableMemoryBytes(params);
    if (dAvailable >= 0.0 && dNeeded > dAvailable) {
        error = "key size " + std::to_string(params.nKeySize) + " needs about " + FormatGigabytes(dNeeded) +
                " for the index and counts, more than the " + FormatGigabytes(dAvailable) + " available";
        return false;
    }
    return true;
}

bool IsBase(char c)
{
    return c == 'A' || c == 'C' || c == 'G' || c == 'T';
}

}  // namespace

GenomeMemoryBound MemoryBoundAtKeySize(int nKeySize, double dMemoryBytes, double dExtraBytesPerBase)
{
    // The longest genome whose estimate fits: the estimate grows with the
    // length (a longer genome splits its keys less, never more), so the
    // lengths that fit are the ones below a bound found by halving.
    const auto dNeeded = [&](int64_t nLength) {
        return EstimatedBytes(nLength, nKeySize) + dExtraBytesPerBase * static_cast<double>(nLength);
    };
    int64_t nFits = 0, nTooLong = int64_t{1} << 40;
    while (nTooLong - nFits > 1) {
        const int64_t nMiddle = nFits + (nTooLong - nFits) / 2;
        (dNeeded(nMiddle) <= dMemoryBytes ? nFits : nTooLong) = nMiddle;
    }
    GenomeMemoryBound bound;
    bound.nMaxLength = nFits;
    const double dPerBase = nFits > 0 ? dNeeded(nFits) / static_cast<double>(nFits) : dNeeded(1);
    bound.reason = " (key size " + std::to_string(nKeySize) + " needs about " +
                   std::to_string(static_cast<int>(std::lround(dPerBase))) +
                   " bytes a base for the genome, index and counts; " + FormatGigabytes(dMemoryBytes) +
                   " available)";
    return bound;
}

bool CSequencer::CheckParameters(const SequencerParams& params, std::string& error)
{
    return CheckParams(params, error) && CheckReadSize(params, 0, error);
}

std::unique_ptr<CSequencer> CSequencer::Create(const SequencerParams& params, std::string& error)
{
    try {
        // The clock is read first, as a load does before it opens the file.
        const uint32_t nSeed = params.seed ? *params.seed : SeedFromClockMs(ClockMs());
        if (!CheckParams(params, error))
            return nullptr;
        std::string genome;
        std::vector<GenomeRecord> records;
        ReportShare(params, 0);
        GenomeReadLimits limits;
        limits.pCancel = params.pCancel;
        SetMemoryBound(params, limits);
        switch (CGenomeReader().Read(params.path, genome, error, limits, &records)) {
        case GenomeReadResult::Read:
            break;
        case GenomeReadResult::Stopped:
            error = kLoadCancelled;
            return nullptr;
        case GenomeReadResult::Refused:
            return nullptr;
        }
        ReportShare(params, 30);
        if (Cancelled(params)) {
            error = kLoadCancelled;
            return nullptr;
        }
        SequencerParams seeded = params;
        seeded.seed = nSeed;
        std::unique_ptr<CSequencer> pSeq = CreateFromBases(std::move(genome), seeded, error);
        if (pSeq)
            pSeq->m_genomeRecords = std::move(records);
        return pSeq;
    } catch (const std::bad_alloc&) {
        error = "not enough memory to read genome file '" + params.path + "'";
        return nullptr;
    }
}

std::unique_ptr<CSequencer> CSequencer::CreateFromBases(std::string genome, const SequencerParams& params,
                                                        std::string& error)
{
    const uint32_t nSeed = params.seed ? *params.seed : SeedFromClockMs(ClockMs());
    if (!CheckParams(params, error))
        return nullptr;
    if (genome.empty()) {
        error = "the genome holds no base (A, C, G or T)";
        return nullptr;
    }
    if (static_cast<int64_t>(genome.size()) > kMaxGenomeLength) {
        error = "the genome holds more than " + std::to_string(kMaxGenomeLength) +
                " bases, more than a 32-bit genome length allows";
        return nullptr;
    }
    for (char c : genome) {
        if (!IsBase(c)) {
            error = "the genome holds a byte that is not a base (A, C, G or T)";
            return nullptr;
        }
    }
    const int nLength = static_cast<int>(genome.size());
    if (!CheckAgainstGenome(params, nLength, error))
        return nullptr;

    try {
        std::unique_ptr<CSequencer> pSeq(new CSequencer());
        CSequencer& s = *pSeq;
        s.m_nSeed = nSeed;
        s.m_random.Seed(nSeed);

        s.m_genome = std::move(genome);
        s.m_nGenomeLength = nLength;

        s.m_dErrorRate = params.dErrorRate;
        s.m_counts.Reset(nLength);
        s.m_dTargetCoverage = params.nTargetCoverage;
        s.m_depthHist.Reset(nLength);
        // The scaffold's text lives only until the index has its planes.
        std::unique_ptr<char[]> pScaffold = s.BuildScaffold(params.pCancel);
        ReportShare(params, 50);
        if (!pScaffold || Cancelled(params)) {
            error = kLoadCancelled;
            return nullptr;
        }

        s.m_nKeySize = params.nKeySize;
        if (!s.m_index.Build(pScaffold.get(), nLength, params.nKeySize, params.pCancel, params.pPercentDone,
                               params.pfnPercentDone)) {
            error = kLoadCancelled;
            return nullptr;
        }
        pScaffold.reset();
        ReportShare(params, 100);
        s.m_nThreads = params.nThreads > 0 ? params.nThreads
                                           : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));

        s.m_nReadSize = params.nReadSize;
        s.m_readJump = CRandom::JumpOf(params.nReadSize);
        s.m_nReadsState = s.m_random.State();
        s.m_bReadHasErrors = params.bReadHasErrors;
        s.m_params = params;
        s.m_params.seed = nSeed;
        return pSeq;
    } catch (const std::bad_alloc&) {
        error = "not enough memory for a genome of " + std::to_string(nLength) + " bases with key size " +
                std::to_string(params.nKeySize) + " (4^" + std::to_string(params.nKeySize) + " buckets)";
        return nullptr;
    }
}

CSequencer::~CSequencer() = default;
