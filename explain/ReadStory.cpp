/*
 * Rebuilds what the search did with one read and puts it into words and JSON. TellReadStory
 * replays the run up to that read, lets a recorder copy the lookups of its search into a
 * ReadStory, and then compares the read with the genome to list its substitutions. ReadStoryJson
 * and ReadStoryText format the finished story, and both include the sentences of Verdict, which
 * works from the recorded lookups and starts. The story keeps the run's own 0-based positions;
 * they become places in a record while the output is written, from 0 in JSON and from 1 in
 * sentences.
 */
#include "ReadStory.h"

#include "Formats.h"
#include "ReadSlot.h"

#include <algorithm>

namespace {

// Records the lookups of the one read it is after.
class CStoryRecorder : public CLookupVisitor
{
public:
    // Holds a reference to the story, which has to outlive the recorder and must have nKeySize set
    // before the first lookup arrives.
    CStoryRecorder(int64_t nRead, ReadStory& story) : m_nRead(nRead), m_story(story) {}

    // Narrows the traced lookups to one read, so Lookup can append without checking whose lookup
    // it gets.
    bool Wants(int64_t nRead) const override { return nRead == m_nRead; }

    void Lookup(const ReplayedRead&, const LookupSeen& seen) override
    {
        StoryLookup& lookup = m_story.lookups.emplace_back();
        lookup.nOffset = seen.nOffset;
        lookup.nStrand = seen.nStrand;
        // The key is taken by length, nKeySize letters from pKey. Key and candidates are copied,
        // so the story holds its own values once the replay is over.
        lookup.key.assign(seen.pKey, static_cast<size_t>(m_story.nKeySize));
        lookup.nHits = seen.nHits;
        lookup.candidates.assign(seen.candidates.begin(), seen.candidates.end());
    }

private:
    const int64_t m_nRead;
    ReadStory& m_story;
};

// Only 0 gives f. The -1 of a read that was not placed would come out as r, so the letter means
// something only beside a start.
const char* StrandLetter(int nStrand)
{
    return nStrand == 0 ? "f" : "r";
}

std::string Thousands(int64_t n)
{
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string text = n < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is still to come: in 1234567 that is
        // before index 1 (six left) and index 4 (three left), giving 1,234,567. Testing i keeps
        // 123456 from opening with a comma.
        if (i && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

// Run position \p q as a learner reads it: from 1, with thousands commas
// and, on a genome of several records, the record's name.
std::string PlaceText(const CGenomePlaces* pPlaces, int64_t q)
{
    // Without places the run's own position is shown, still counted from 1: position 1499 reads
    // 1,500.
    if (!pPlaces)
        return Thousands(q + 1);
    const size_t r = pPlaces->RecordOf(q);
    return pPlaces->Prefix(r) + Thousands(pPlaces->PositionIn(r, q) + 1);
}

// \p q among the letters of its record, as JSON text, and after it (through
// \p record) the record's name when the genome has several.
std::string PlaceJson(const CGenomePlaces* pPlaces, int64_t q, std::string& record)
{
    // Stays empty unless the genome has several records; ReadStoryJson tests for that to decide
    // whether an entry gets the record's name as its last element.
    record.clear();
    if (!pPlaces)
        return std::to_string(q);
    const size_t r = pPlaces->RecordOf(q);
    if (pPlaces->Several())
        record = CJsonObject::Quoted(pPlaces->Records()[r].name);
    return std::to_string(pPlaces->PositionIn(r, q));
}

// A JSON array of \p items, each written by \p write.
template <typename T, typename Write>
std::string JsonList(const std::vector<T>& items, Write write)
{
    std::string out(1, '[');
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        write(out, items[i]);
    }
    out += ']';
    return out;
}

// A short JSON array of values already written as JSON text.
template <typename... Texts>
void AppendPair(std::string& out, const std::string& first, const Texts&... rest)
{
    // The values go in as they stand, so the caller has to quote strings first. The fold puts a
    // comma before each value after the first: 12, "T" and "A" become [12,"T","A"].
    out += '[';
    out += first;
    ((out += ',', out += rest), ...);
    out += ']';
}

}  // namespace

// Goes through the candidates in search order and replaces the best only on a strictly smaller
// count, so the earliest wins a tie: of 7, 4, 4 it is the first 4. The pointer leads into lookups
// and is good only until those vectors change.
const CandidateSeen* ReadStory::Closest() const
{
    const CandidateSeen* pBest = nullptr;
    for (const StoryLookup& lookup : lookups)
        for (const CandidateSeen& c : lookup.candidates)
            if (!pBest || c.nMismatches < pBest->nMismatches)
                pBest = &c;
    return pBest;
}

std::string ReadStory::Verdict() const
{
    const std::string nLookups = Thousands(static_cast<int64_t>(lookups.size()));
    // A placed story needs at least one lookup and one start, because back() and front() are taken
    // without a test. The search stops at the lookup that places the read, so the count of lookups
    // is also that lookup's number.
    if (Placed()) {
        const StoryLookup& last = lookups.back();
        // Belongs to the first placed start, found among the last lookup's candidates; it stays 0
        // if the start is not listed there. Only the sentence for a single start shows it.
        int nMismatches = 0;
        for (const CandidateSeen& c : last.candidates)
            if (c.nStart == placed.front())
                nMismatches = c.nMismatches;
        std::string text = "Placed by lookup " + nLookups + " (seed at offset " + std::to_string(last.nOffset) +
                           (nStrandPlaced ? ", reverse complement" : ", as read") + ") ";
        if (placed.size() == 1)
            return text + "at " + PlaceText(pPlaces.get(), placed.front()) + " with " + std::to_string(nMismatches) +
                   " mismatches, within the budget of " + std::to_string(nBudget) + ".";
        return text + "at " + std::to_string(placed.size()) +
               " starts: the scaffold repeats there, and the run counts the read at each of them.";
    }
    const CandidateSeen* pClosest = Closest();
    // Null means that no lookup had a candidate, which is another reason than candidates that were
    // all over the budget, so each case has its own sentence.
    if (!pClosest)
        return "Not placed: none of its " + nLookups +
               " lookups found its seed anywhere the whole read fits on the scaffold.";
    return "Not placed: of the starts its " + nLookups + " lookups offered, the closest (" +
           PlaceText(pPlaces.get(), pClosest->nStart) + ") has " + std::to_string(pClosest->nMismatches) +
           " mismatches, over the budget of " + std::to_string(nBudget) + ".";
}

bool TellReadStory(const CSequencer& sequencer, int64_t nRead, ReadStory& story, std::string& error)
{
    const int64_t nReads = sequencer.ReadsRead();
    // Reads are numbered from 0, so after 1000 reads the numbers 0 to 999 are accepted. The test
    // comes before the reset below, so a refused number leaves story as it was.
    if (nRead < 0 || nRead >= nReads) {
        error = "read " + std::to_string(nRead) + " was not read: the run has read " + std::to_string(nReads) +
                " reads (0 to " + std::to_string(nReads - 1) + ")";
        return false;
    }
    story = ReadStory{};
    story.nRead = nRead;
    // Has to be set before the replay, because the recorder cuts each key to this length.
    story.nKeySize = sequencer.KeySize();
    story.nBudget = sequencer.ReadBudget();
    const int R = sequencer.ReadSize();
    story.nSeedOffsets = std::max(0, R - story.nKeySize);
    story.pPlaces = std::make_shared<const CGenomePlaces>(sequencer);
    CStoryRecorder recorder(nRead, story);
    // One replay fills both halves of the story: the lambda takes the read's origin, letters and
    // outcome, the recorder the lookups that led there.
    sequencer.ReplayRead(
        nRead,
        [&](const ReplayedRead& read) {
            story.nStart = read.origin.nStart;
            story.bReverse = read.origin.bReverse;
            story.bases.assign(read.pBases, static_cast<size_t>(R));
            story.nStrandPlaced = read.nStrand;
            story.placed.assign(read.starts.begin(), read.starts.end());
        },
        &recorder);
    // The genome on the read's strand, base for base against the read.
    std::string cut(sequencer.Genome() + story.nStart, static_cast<size_t>(R));
    // The cut is turned the same way as the read, so that index j means the same base in both. A
    // cut AACG turns into CGTT, and a read CGAT then gives one substitution: position 2, T in the
    // genome, A in the read.
    if (story.bReverse) {
        std::string reverse(cut.size(), 'A');
        ReverseComplementInto(cut.data(), R, reverse.data());
        cut.swap(reverse);
    }
    for (int j = 0; j < R; ++j)
        if (cut[static_cast<size_t>(j)] != story.bases[static_cast<size_t>(j)])
            story.substitutions.push_back({j, cut[static_cast<size_t>(j)], story.bases[static_cast<size_t>(j)]});
    return true;
}

std::string ReadStoryJson(const ReadStory& story)
{
    CJsonObject json;
    const CGenomePlaces* pPlaces = story.pPlaces.get();
    json.AddInteger("read", story.nRead);
    // The record of the cut is named whenever there are places, even for a single record; the
    // lists below add a name only on a genome of several.
    if (pPlaces)
        json.AddString("record", pPlaces->Records()[pPlaces->RecordOf(story.nStart)].name);
    json.AddInteger("start", pPlaces ? pPlaces->Position(story.nStart) : story.nStart);
    json.AddString("strand", story.bReverse ? "-" : "+");
    json.AddString("bases", story.bases);
    json.AddRaw("substitutions", JsonList(story.substitutions, [](std::string& out, const StorySubstitution& s) {
                    AppendPair(out, std::to_string(s.nPosition), CJsonObject::Quoted(std::string(1, s.cGenome)),
                               CJsonObject::Quoted(std::string(1, s.cRead)));
                }));
    json.AddInteger("key_size", story.nKeySize);
    json.AddInteger("budget", story.nBudget);
    const std::string strand = CJsonObject::Quoted(StrandLetter(story.nStrandPlaced));
    std::string record;
    // PlaceJson sets record while the arguments are worked out, before this body runs, so the name
    // tested here belongs to the start being written. This depends on record being captured by
    // reference.
    const auto appendPlaced = [&](std::string& out, const std::string& start, const std::string& second) {
        if (record.empty())
            AppendPair(out, start, second);
        else
            AppendPair(out, start, second, record);
    };
    json.AddRaw("placed", JsonList(story.placed, [&](std::string& out, int nStart) {
                    appendPlaced(out, PlaceJson(pPlaces, nStart, record), strand);
                }));
    json.AddRaw("lookups", JsonList(story.lookups, [&](std::string& out, const StoryLookup& lookup) {
                    CJsonObject one;
                    one.AddInteger("offset", lookup.nOffset);
                    one.AddString("strand", StrandLetter(lookup.nStrand));
                    one.AddString("key", lookup.key);
                    one.AddInteger("hits", lookup.nHits);
                    one.AddRaw("candidates", JsonList(lookup.candidates, [&](std::string& text, const CandidateSeen& c) {
                                   appendPlaced(text, PlaceJson(pPlaces, c.nStart, record),
                                                std::to_string(c.nMismatches));
                               }));
                    out += one.Text();
                }));
    json.AddString("verdict", story.Verdict());
    return json.Text();
}

std::string ReadStoryText(const ReadStory& story, int nMaxLookups)
{
    // Read number and place are shown from 1, though nRead and nStart count from 0.
    std::string text = "Read " + Thousands(story.nRead + 1) + " of the run: " +
                       std::to_string(story.bases.size()) + " bases cut at " + PlaceText(story.pPlaces.get(), story.nStart) +
                       (story.bReverse ? ", handed out as the reverse complement" : ", handed out as cut") + ", " +
                       std::to_string(story.substitutions.size()) + " substituted.\n";
    text += story.bases + "\n\n" + story.Verdict() + "\n\n";
    text += "Placed when the scaffold differs at no more than " + std::to_string(story.nBudget) +
            " bases. The search looks up seeds of " + std::to_string(story.nKeySize) +
            " bases, offset 0 on the read, then on its reverse complement, then offset 1, and stops after the "
            "first lookup with a start that verifies.\n\n";
    int nListed = 0;
    int64_t nHitsLeft = 0, nLeft = 0;
    for (const StoryLookup& lookup : story.lookups) {
        // Once nMaxLookups lines are out, the other lookups are counted and their hits added up.
        // With 450 lookups and a limit of 400, the last line speaks of 50 more.
        if (nListed == nMaxLookups) {
            ++nLeft;
            nHitsLeft += lookup.nHits;
            continue;
        }
        ++nListed;
        text += "Lookup " + std::to_string(nListed) + ": offset " + std::to_string(lookup.nOffset) +
                (lookup.nStrand ? " reverse " : " forward ") + lookup.key + ", " + std::to_string(lookup.nHits) +
                (lookup.nHits == 1 ? " hit" : " hits");
        for (size_t i = 0; i < lookup.candidates.size(); ++i) {
            const CandidateSeen& c = lookup.candidates[i];
            // The first candidate follows a colon, later ones a comma; a lookup without candidates
            // ends after its hits.
            text += i ? ", " : ": ";
            text += "at " + PlaceText(story.pPlaces.get(), c.nStart) + " " + std::to_string(c.nMismatches) +
                    " mismatches" +
                    (c.nMismatches <= story.nBudget ? " (verified)" : "");
        }
        text += "\n";
    }
    if (nLeft)
        text += "... and " + Thousands(nLeft) + " more lookups with " + Thousands(nHitsLeft) + " hits.\n";
    return text;
}
