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

int PlacementMapq(int nMismatches, std::span<const int> others, double dSpread)
{
    // Each other start weighs by the chance that noise alone puts it this
    // many mismatches behind the read's own place (twice the normal tail:
    // 1 for an equal start, up to 2 for a better one).
    const double dScale = std::max(dSpread, kLeastSpread) * std::sqrt(2.0);
    double dOthers = 0.0;
    for (const int m : others)
        dOthers += std::erfc((m - nMismatches) / dScale);
    if (dOthers <= 0.0)
        return kTopMapq;
    const double dWrong = dOthers / (1.0 + dOthers);
    return std::clamp(static_cast<int>(std::lround(-10.0 * std::log10(dWrong))), 0, kTopMapq);
}

double MismatchSpread(const CSequencer& s)
{
    const double e = s.ErrorRate();
    // A read's base differs from the scaffold's where one of them was
    // substituted, unless both were, to the same base.
    const double p = s.ReadHasErrors() ? 2.0 * e - 4.0 / 3.0 * e * e : e;
    return std::sqrt(2.0 * s.ReadSize() * p * (1.0 - p));
}

CPlacementSearch::CPlacementSearch(const CSequencer& sequencer)
    : m_s(sequencer), m_scaffold(sequencer.ScaffoldText()), m_nBudget(sequencer.ReadBudget())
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

void CPlacementSearch::Search(const char* pRead, int nOwnStrand, std::span<const int> ownStarts, ReadStarts& found)
{
    const int R = m_s.ReadSize();
    const int k = m_s.KeySize();
    const int nMaxStart = m_s.GenomeLength() - R;
    m_strands[0].assign(pRead, static_cast<size_t>(R));
    m_strands[1].resize(static_cast<size_t>(R));
    ReverseComplementInto(pRead, R, m_strands[1].data());
    const CKmerIndex& index = m_s.Index();
    // Every seed offset the run's search could look up, both strands: the
    // buckets are fetched all together ahead of reading them, since each is
    // likely a cache miss.
    const SearchIndex view = index.View();
    m_keys.clear();
    for (int nStrand = 0; nStrand < 2; ++nStrand)
        for (int o = 0; o < R - k; ++o) {
            m_keys.push_back(CKmerIndex::Key(m_strands[nStrand].data() + o, k));
            __builtin_prefetch(view.pOffsets + (static_cast<uint32_t>(m_keys.back()) >> view.nSuffixBits));
        }
    m_buckets.clear();
    size_t nListed = 0;
    for (int nStrand = 0; nStrand < 2; ++nStrand)
        for (int o = 0; o < R - k; ++o) {
            const std::span<const int> bucket = index.Bucket(m_keys[static_cast<size_t>(nStrand * (R - k) + o)]);
            if (bucket.empty())
                continue;
            __builtin_prefetch(bucket.data());
            m_buckets.push_back({bucket, nStrand, o});
            nListed += bucket.size();
        }
    // Seeds per candidate start, counted in an open-addressing table of at
    // least twice the entries listed; a slot is empty unless stamped with
    // this read's stamp.
    size_t nSlots = m_slots.size();
    if (nSlots < 2 * nListed + 2) {
        nSlots = std::bit_ceil(2 * nListed + 2);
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
    for (const uint32_t i : m_used) {
        const Slot& slot = m_slots[i];
        const auto nStrand = static_cast<int>(slot.nKey >> 32);
        const auto nStart = static_cast<int>(slot.nKey & 0xFFFFFFFFu);
        if (slot.nSeeds < kLeastSeeds ||
            (nStrand == nOwnStrand && std::find(ownStarts.begin(), ownStarts.end(), nStart) != ownStarts.end()))
            continue;
        const int nMismatches = Mismatches(m_strands[nStrand].data(), nStart);
        if (nMismatches <= m_nBudget)
            found.others.push_back({nStart, nStrand, nMismatches});
        else if (found.nBestOutside < 0 || nMismatches < found.nBestOutside)
            found.nBestOutside = nMismatches;
    }
    std::sort(found.others.begin(), found.others.end(), [](const FoundStart& a, const FoundStart& b) {
        return std::pair(a.nStrand, a.nStart) < std::pair(b.nStrand, b.nStart);
    });
}
