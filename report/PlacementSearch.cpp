#include "PlacementSearch.h"

#include "ReadSlot.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Candidates listed by fewer seeds that do not overlap are taken as chance
// hits: a copy of the read's place within the budget shares many seeds with
// the read.
constexpr int kLeastSeeds = 2;
constexpr int kTopMapq = 60;
// The spread below which a gap of one mismatch is taken as decisive.
constexpr double kLeastSpread = 0.25;

uint64_t CandidateKey(int nStrand, int nStart)
{
    return static_cast<uint64_t>(nStrand) << 32 | static_cast<uint32_t>(nStart);
}

}  // namespace

int PlacementMapq(int nMismatches, std::span<const int> others, double dSpread, double dChance)
{
    // Each other start weighs by the chance that noise alone puts it this
    // many mismatches behind the read's own place (twice the normal tail:
    // 1 for an equal start, up to 2 for a better one).
    const double dScale = std::max(dSpread, kLeastSpread) * std::sqrt(2.0);
    double dOthers = std::max(dChance, 0.0);
    for (const int m : others)
        dOthers += std::erfc((m - nMismatches) / dScale);
    if (dOthers <= 0.0)
        return kTopMapq;
    const double dWrong = dOthers / (1.0 + dOthers);
    return std::clamp(static_cast<int>(std::lround(-10.0 * std::log10(dWrong))), 0, kTopMapq);
}

namespace {

// The chance that a read's base differs from the scaffold's at its place:
// where one of them was substituted, unless both were, to the same base.
double OwnMismatchShare(const CSequencer& s)
{
    const double e = s.ErrorRate();
    return s.ReadHasErrors() ? 2.0 * e - 4.0 / 3.0 * e * e : e;
}

}  // namespace

double MismatchSpread(const CSequencer& s)
{
    const double p = OwnMismatchShare(s);
    return std::sqrt(2.0 * s.ReadSize() * p * (1.0 - p));
}

int ReplayIndexKeySize(const CSequencer& s)
{
    const int R = s.ReadSize();
    if (s.GenomeLength() > kMostReplayIndexed)
        return s.KeySize();
    const double p = 1.0 - OwnMismatchShare(s);
    int nKey = s.KeySize();
    for (int k = s.KeySize() + 1; k <= kMaxKeySize && k < R; ++k)
        if ((R - k) * (1.0 - p) * std::pow(p, k) >= kSeedRuns || p >= 1.0)
            nKey = k;
    return nKey;
}

CChanceStarts::CChanceStarts(const CSequencer& s, const std::string& scaffold)
{
    double counts[4] = {};
    for (const char c : scaffold)
        counts[c == 'A' ? 0 : c == 'C' ? 1 : c == 'G' ? 2 : 3] += 1.0;
    double dSame = 0.0;
    for (const double n : counts)
        dSame += (n / std::max<double>(1.0, static_cast<double>(scaffold.size()))) *
                 (n / std::max<double>(1.0, static_cast<double>(scaffold.size())));
    const double p = std::clamp(1.0 - dSame, 1e-9, 1.0 - 1e-9);
    const int R = s.ReadSize();
    const double dStarts = 2.0 * std::max(1, s.GenomeLength() - R + 1);
    // P(Binomial(R, p) <= m) summed in logs, term by term.
    m_expected.resize(static_cast<size_t>(R) + 1);
    double dLogCdf = -INFINITY;
    for (int m = 0; m <= R; ++m) {
        const double dLogPmf = std::lgamma(R + 1.0) - std::lgamma(m + 1.0) - std::lgamma(R - m + 1.0) +
                               m * std::log(p) + (R - m) * std::log1p(-p);
        const double a = std::max(dLogCdf, dLogPmf), b = std::min(dLogCdf, dLogPmf);
        dLogCdf = a + std::log1p(std::exp(b - a));
        m_expected[static_cast<size_t>(m)] = dStarts * std::exp(std::min(dLogCdf, 0.0));
    }
}

double CChanceStarts::Expected(int nMismatches) const
{
    if (nMismatches < 0)
        return 0.0;
    return m_expected[std::min(static_cast<size_t>(nMismatches), m_expected.size() - 1)];
}

CPlacementSearch::CPlacementSearch(const CSequencer& sequencer, const std::string& scaffold, const CKmerIndex& index)
    : m_s(sequencer), m_scaffold(scaffold), m_index(index), m_nBudget(sequencer.ReadBudget()),
      m_nListedBehind(static_cast<int>(std::ceil(kListedSpreads * MismatchSpread(sequencer))))
{
}

int CPlacementSearch::Mismatches(const char* pPlaced, int nStart) const
{
    const char* pScaffold = m_scaffold.data() + nStart;
    int n = 0;
    for (int j = 0; j < m_s.ReadSize(); ++j)
        n += pPlaced[j] != pScaffold[j];
    return n;
}

void CPlacementSearch::Search(const char* pRead, int nOwnStrand, std::span<const int> ownStarts, int nOwnBest,
                              ReadStarts& found)
{
    const int R = m_s.ReadSize();
    const int k = m_index.KeySize();
    const int nMaxStart = m_s.GenomeLength() - R;
    m_strands[0].assign(pRead, static_cast<size_t>(R));
    m_strands[1].resize(static_cast<size_t>(R));
    ReverseComplementInto(pRead, R, m_strands[1].data());
    // The offsets, every d-th: the widest spacing at which a copy as good as
    // the run's start still shares kSeedHits seeds that count (a seed d
    // after another overlaps it when d < k, and counts only when a base
    // between them differs: 1 - p^d); every offset when none reaches it.
    const int nOffsets = R - k;
    const double p = 1.0 - static_cast<double>(std::clamp(nOwnBest, 0, R)) / R;
    const double q = std::pow(p, k);
    int nSpacing = 1;
    for (int d = 2; d <= nOffsets; ++d) {
        const double dCounted = static_cast<double>((nOffsets + d - 1) / d) * q * (d < k ? 1.0 - std::pow(p, d) : 1.0);
        if (dCounted < kSeedHits)
            break;
        nSpacing = d;
    }
    m_offsets.clear();
    for (int o = 0; o < nOffsets; o += nSpacing)
        m_offsets.push_back(o);
    found.nLookups = 2 * static_cast<int>(m_offsets.size());
    const CKmerIndex& index = m_index;
    // The buckets are fetched all together ahead of reading them, since each
    // is likely a cache miss.
    const SearchIndex view = index.View();
    m_keys.clear();
    for (int nStrand = 0; nStrand < 2; ++nStrand)
        for (const int o : m_offsets) {
            m_keys.push_back(CKmerIndex::Key(m_strands[nStrand].data() + o, k));
            __builtin_prefetch(view.pOffsets + (static_cast<uint32_t>(m_keys.back()) >> view.nSuffixBits));
        }
    // Then the buckets' entries, all together too.
    m_buckets.clear();
    size_t nListed = 0;
    const size_t nPerStrand = m_offsets.size();
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const std::span<const int> bucket = index.Bucket(m_keys[i]);
        if (bucket.empty())
            continue;
        __builtin_prefetch(bucket.data());
        m_buckets.push_back({bucket, static_cast<int>(i / nPerStrand), m_offsets[i % nPerStrand]});
        nListed += bucket.size();
    }
    // Seeds per candidate start, counted in an open-addressing table of
    // twice the entries listed, rounded up to a power of two: the first
    // slots of a vector kept at the largest size a read needed, so a read of
    // few entries probes a table that stays in cache. A slot is empty unless
    // stamped with this read's stamp; stamps only grow.
    const size_t nSlots = std::bit_ceil(2 * nListed + 2);
    if (m_slots.size() < nSlots) {
        m_slots.assign(nSlots, Slot{});
        m_nStamp = 0;
    }
    ++m_nStamp;
    m_used.clear();
    for (const Bucket& b : m_buckets)
        for (const int e : b.entries) {
            const int q = e - b.nOffset;
            if (q < 0 || q > nMaxStart)
                continue;
            const uint64_t nKey = CandidateKey(b.nStrand, q);
            size_t i = (nKey * 0x9E3779B97F4A7C15u) >> 32 & (nSlots - 1);
            while (m_slots[i].nStamp == m_nStamp && m_slots[i].nKey != nKey)
                i = (i + 1) & (nSlots - 1);
            Slot& slot = m_slots[i];
            if (slot.nStamp != m_nStamp) {
                slot = {nKey, m_nStamp, b.nOffset, 0};
                m_used.push_back(static_cast<uint32_t>(i));
            }
            // Seeds of one strand come in increasing offsets; overlapping
            // ones share bases, so one chance match of k + 1 bases is no
            // second seed.
            if (b.nOffset >= slot.nLastOffset + k || slot.nSeeds == 0) {
                ++slot.nSeeds;
                slot.nLastOffset = b.nOffset;
            }
        }
    found.others.clear();
    found.nBestOutside = -1;
    const int nCompeting = CompetingLimit(nOwnBest);
    for (const uint32_t i : m_used) {
        const Slot& slot = m_slots[i];
        const auto nStrand = static_cast<int>(slot.nKey >> 32);
        const auto nStart = static_cast<int>(slot.nKey & 0xFFFFFFFFu);
        if (slot.nSeeds < kLeastSeeds ||
            (nStrand == nOwnStrand && std::find(ownStarts.begin(), ownStarts.end(), nStart) != ownStarts.end()))
            continue;
        const int nMismatches = Mismatches(m_strands[nStrand].data(), nStart);
        if (nMismatches <= nCompeting)
            found.others.push_back({nStart, nStrand, nMismatches});
        else if (found.nBestOutside < 0 || nMismatches < found.nBestOutside)
            found.nBestOutside = nMismatches;
    }
    std::sort(found.others.begin(), found.others.end(), [](const FoundStart& a, const FoundStart& b) {
        return std::pair(a.nStrand, a.nStart) < std::pair(b.nStrand, b.nStart);
    });
}
