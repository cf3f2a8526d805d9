// The straightforward sequencing run, kept as the yardstick for the engine.
#include "ReferenceRun.h"

#include "Random.h"

#include <stdexcept>
#include <unordered_map>

namespace {

// The digit order here is A, T, C, G, unlike the A, C, G, T of CountSlotOf, so the two must not be
// swapped. G and any unlisted character give 3.
int KeyDigitOf(char c)
{
    switch (c) {
    case 'A': return 0;
    case 'T': return 1;
    case 'C': return 2;
    default: return 3;
    }
}

int CountSlotOf(char c)
{
    switch (c) {
    case 'A': return 0;
    case 'C': return 1;
    case 'G': return 2;
    default: return 3;
    }
}

char Complement(char c)
{
    switch (c) {
    case 'A': return 'T';
    case 'C': return 'G';
    case 'G': return 'C';
    default: return 'A';
    }
}

class CPlainRun
{
public:
    // Keeps a reference to the genome, not a copy, so the string must outlive the object.
    CPlainRun(const std::string& genome, const ReferenceParams& p) : m_genome(genome), m_p(p)
    {
        // Refused as the engine refuses them: a run over no genome, or with
        // reads that do not fit it, would never reach its target.
        if (genome.empty())
            throw std::invalid_argument("the plain run was given an empty genome");
        // The read must be longer than the key because Place stops before the last k-mer: at equal
        // sizes it would look up no seed and coverage would never grow.
        if (p.nKeySize < 1 || p.nReadSize <= p.nKeySize || p.nReadSize > static_cast<int64_t>(genome.size()))
            throw std::invalid_argument("the plain run's read size " + std::to_string(p.nReadSize) +
                                        " does not fit key size " + std::to_string(p.nKeySize) + " and a genome of " +
                                        std::to_string(genome.size()) + " bases");
        m_random.Seed(p.nSeed);
        const int L = static_cast<int>(genome.size());
        m_out.scaffold.resize(genome.size());
        const double t = p.dErrorRate * CRandom::kDrawCount - 1.0;
        for (int i = 0; i < L; ++i) {
            // Every draw advances the one random stream, and OtherBase takes a varying number of
            // them. Adding, dropping or reordering draws changes all that follows.
            const int r = m_random.Draw();
            m_out.scaffold[static_cast<size_t>(i)] = r < t ? OtherBase(genome[static_cast<size_t>(i)])
                                                           : genome[static_cast<size_t>(i)];
        }
        // Starts are added in ascending order, so each bucket is sorted. With 12 bases and a key
        // size of 10, the starts are 0, 1 and 2.
        for (int i = 0; i + p.nKeySize <= L; ++i)
            m_buckets[Key(m_out.scaffold.data() + i)].push_back(i);
        for (auto& counts : m_out.counts)
            counts.assign(genome.size(), 0);
        // All L positions begin at depth 0; bin d holds the number of positions covered d times.
        m_out.histogram = {L, 0};
    }

    RunOutcome Run()
    {
        const int R = m_p.nReadSize;
        const int L = static_cast<int>(m_genome.size());
        // Without read errors the threshold lies below any non-negative draw, yet the loop below
        // still takes one draw per base.
        const double u = m_p.bReadHasErrors ? m_p.dErrorRate * CRandom::kDrawCount - 1.0 : -2.0;
        // With the default read size of 500 and error rate of 0.30, the budget is 245 mismatches
        // when reads have errors and 187 (187.5 cut down) when they do not.
        const int nBudget = m_p.bReadHasErrors ? static_cast<int>(R * 0.49)
                                               : static_cast<int>(R * m_p.dErrorRate * 1.25);
        // The abort limit is tested before coverage, so a run that reaches both at the same read
        // ends as not completed.
        while (m_p.nAbortAfterReads < 0 || m_out.nReadsRead < m_p.nAbortAfterReads) {
            if (!(m_out.dCoverage < m_p.nTargetCoverage)) {
                m_out.bCompleted = true;
                break;
            }
            const int r1 = m_random.Draw();
            const int r2 = m_random.Draw();
            // The modulus keeps the whole read inside the genome. For L = 1000 and R = 500 it is
            // 501, so starts run from 0 to 500; draws of 30 and 40 give 1200 % 501 = 198.
            const int nStart = (r1 * r2) % (L - R + 1);
            std::string read(static_cast<size_t>(R), ' ');
            for (int j = 0; j < R; ++j) {
                const char base = m_genome[static_cast<size_t>(nStart + j)];
                read[static_cast<size_t>(j)] = m_random.Draw() < u ? OtherBase(base) : base;
            }
            const bool bReverse = m_random.Draw() % 2 == 0;
            if (bReverse)
                read = ReverseComplement(read);
            // nReadsRead still counts the reads before this one, which makes it the 0-based index
            // of the current read.
            if (m_pStory && m_out.nReadsRead == m_nStoryRead) {
                *m_pStory = {true, nStart, bReverse, read, nBudget, {}, {}};
                m_bRecording = true;
                Place(read, nBudget);
                m_bRecording = false;
                break;
            }
            Place(read, nBudget);
        }
        m_out.nFinalRandomState = m_random.State();
        if (m_out.bCompleted) {
            int nMismatches = 0;
            m_out.consensus.resize(m_genome.size());
            for (size_t q = 0; q < m_genome.size(); ++q) {
                const auto& n = m_out.counts;
                char c = 'A';
                // A position no read has covered keeps the scaffold's base.
                if (n[4][q] == 0)
                    c = m_out.scaffold[q];
                else if (n[1][q] > n[0][q])
                    c = 'C';
                else if (n[2][q] > n[0][q])
                    c = 'G';
                else if (n[3][q] > n[0][q])
                    c = 'T';
                m_out.consensus[q] = c;
                nMismatches += c != m_genome[q];
            }
            // A percentage: 25 wrong bases in 1000 give 97.5.
            m_out.dAccuracy = (1.0 - static_cast<double>(nMismatches) / L) * 100.0;
        }
        return m_out;
    }

private:
    // Redraws until the base differs, so an error always changes the base and costs one or more
    // draws.
    char OtherBase(char base)
    {
        static constexpr char kBases[4] = {'A', 'C', 'G', 'T'};
        char c;
        do
            c = kBases[m_random.Draw() % 4];
        while (c == base);
        return c;
    }

    static std::string ReverseComplement(const std::string& s)
    {
        std::string out(s.rbegin(), s.rend());
        for (char& c : out)
            c = Complement(c);
        return out;
    }

    int Key(const char* p) const
    {
        // Reads the k-mer as a base-4 number, first base highest: "ATC" has digits 0, 1, 2 and
        // gives 0 * 16 + 1 * 4 + 2 = 6. Every key of up to 15 bases fits an int.
        int nKey = 0;
        for (int i = 0; i < m_p.nKeySize; ++i)
            nKey = nKey * 4 + KeyDigitOf(p[i]);
        return nKey;
    }

    // Examines every entry of the bucket of the seed at nOffset; true when
    // the read was verified at one or more starts.
    bool Lookup(const std::string& read, int nOffset, int nBudget)
    {
        const int R = static_cast<int>(read.size());
        const int nMaxStart = static_cast<int>(m_genome.size()) - R;
        bool bFound = false;
        ReferenceLookup* pSeen = nullptr;
        if (m_bRecording) {
            // The strand is told by address, so Place must pass m_reverse itself and not a copy.
            // The entry is added before the bucket is searched, so a seed without hits is recorded
            // too. The pointer to it stays valid because nothing more is appended during this
            // call.
            m_pStory->lookups.push_back({nOffset, &read == &m_reverse ? 'r' : 'f', 0, {}});
            pSeen = &m_pStory->lookups.back();
        }
        const auto bucket = m_buckets.find(Key(read.data() + nOffset));
        if (bucket == m_buckets.end())
            return false;
        for (int nEntry : bucket->second) {
            // The entry is where the seed lies, so taking off the seed's offset gives the start of
            // the whole read. Entry 7 with offset 10 gives -3, which is dropped before it counts
            // as a hit.
            const int nStart = nEntry - nOffset;
            if (nStart < 0)
                continue;
            ++m_out.nCacheHits;
            if (pSeen)
                ++pSeen->nHits;
            // A start too near the genome's end has already counted as a cache hit, but it is not
            // verified and does not become a candidate.
            if (nStart > nMaxStart)
                continue;
            int nMismatches = 0;
            // Counts to the end even once over budget, so that a recorded candidate shows its full
            // number of mismatches.
            for (int j = 0; j < R; ++j)
                nMismatches += read[static_cast<size_t>(j)] != m_out.scaffold[static_cast<size_t>(nStart + j)];
            if (pSeen)
                pSeen->candidates.emplace_back(nStart, nMismatches);
            if (nMismatches > nBudget)
                continue;
            if (pSeen)
                m_pStory->placed.emplace_back(nStart, pSeen->cStrand);
            // The loop goes on after a success: a read that fits several starts is counted at each
            // of them, adding R bases every time.
            bFound = true;
            ++m_out.nMatches;
            m_out.nBasesPlaced += R;
            m_out.dCoverage = static_cast<double>(m_out.nBasesPlaced) / static_cast<double>(m_genome.size());
            for (int j = 0; j < R; ++j) {
                const size_t q = static_cast<size_t>(nStart + j);
                ++m_out.counts[CountSlotOf(read[static_cast<size_t>(j)])][q];
                const int nOld = m_out.counts[4][q]++;
                // Doubles before the new depth would fall outside: with 2 bins, reaching depth 2
                // makes 4. The size is part of the compared outcome, so this growth rule affects
                // equality.
                if (nOld + 1 >= static_cast<int>(m_out.histogram.size()))
                    m_out.histogram.resize(2 * m_out.histogram.size(), 0);
                // Moves one position up a bin, which keeps the sum over all bins at L.
                --m_out.histogram[static_cast<size_t>(nOld)];
                ++m_out.histogram[static_cast<size_t>(nOld + 1)];
            }
        }
        return bFound;
    }

    void Place(const std::string& read, int nBudget)
    {
        ++m_out.nReadsRead;
        m_reverse = ReverseComplement(read);
        // The seed at the read's last k-mer is never looked up.
        for (int i = 0; i + m_p.nKeySize < static_cast<int>(read.size()); ++i) {
            // At each offset the read itself goes first, and its reverse complement is tried only
            // if that fails. The first seed that places the read ends the search.
            if (Lookup(read, i, nBudget) || Lookup(m_reverse, i, nBudget)) {
                ++m_out.nReadsMapped;
                return;
            }
        }
    }

    const std::string& m_genome;
    ReferenceParams m_p;
    CRandom m_random;
    std::unordered_map<int, std::vector<int>> m_buckets;  // only the keys that occur
    RunOutcome m_out;
    std::string m_reverse;  // the reverse complement of the read being placed

public:
    // The read whose lookups are recorded, and where.
    ReferenceStory* m_pStory = nullptr;
    int64_t m_nStoryRead = -1;

private:
    bool m_bRecording = false;
};

}  // namespace

RunOutcome ReferenceRun(const std::string& genome, const ReferenceParams& params)
{
    return CPlainRun(genome, params).Run();
}

// The outcome is discarded and only the story kept. If the run completes or hits its abort limit
// before nRead, the story stays at its defaults with bDrawn false.
ReferenceStory ReferenceReadStory(const std::string& genome, const ReferenceParams& params, int64_t nRead)
{
    ReferenceStory story;
    CPlainRun run(genome, params);
    run.m_pStory = &story;
    run.m_nStoryRead = nRead;
    run.Run();
    return story;
}
