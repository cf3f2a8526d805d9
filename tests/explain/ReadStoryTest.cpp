/*
 * Replays a sequencing run, picks one read of the kind a case asks for, and holds the story told
 * of it against a reference run with the same parameters and seed. Bases supplies the genome and
 * RunOver the finished sequencer; PickRead then turns the kind of read into a number, which
 * selects the same read in both accounts. The parameterized test compares the accounts field by
 * field before checking that the read shows what its case is named for. Two further tests cover
 * read numbers the run never drew and the JSON text of a story built by hand.
 */
#include "ExplainTestSupport.h"
#include "ReadStory.h"
#include "reference/ReferenceRun.h"

#include "JsonField.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

enum class GenomeKind
{
    Phage,
    Repeat,  // 6,000 made-up bases, 1,500 of them twice
    Short,   // 700 made-up bases: a read of 500 has 201 starts
};

// Which read of the run a case tells the story of.
enum class Pick
{
    First,
    Unplaced,
    UnplacedWithoutCandidates,
    Reverse,
    SeveralStarts,
    AtGenomeEnd,
    AtGenomeStart,
};

struct StoryCase
{
    const char* pName;
    GenomeKind genome;
    double dErrorRate;
    int nKeySize;
    int nReadSize;
    bool bErrors;
    uint32_t nSeed;
    int64_t nReadLimit;
    Pick pick;

    friend void PrintTo(const StoryCase& c, std::ostream* os) { *os << c.pName; }
};

// The three genomes are built together on the first call, whichever kind is asked for, and live
// until the program ends. That is why callers can hold the returned reference for a whole test.
const std::string& Bases(GenomeKind kind)
{
    static const std::string phage = LoadBases(SampleGenomePath());
    static const std::string repeat = MadeUpGenome(6000, 1000, 1500, 4000);
    static const std::string shortGenome = MadeUpGenome(700);
    switch (kind) {
    case GenomeKind::Phage: return phage;
    case GenomeKind::Repeat: return repeat;
    default: return shortGenome;
    }
}

// The first read of the run the pick asks for, found by the replay; -1 when
// the run has none.
int64_t PickRead(const CSequencer& s, Pick pick, int& nSubstitutions)
{
    // The last start at which a whole read still fits: 700 bases and reads of 500 give 200, so the
    // starts run from 0 to 200.
    const int nLast = s.GenomeLength() - s.ReadSize();
    int64_t nFound = -1;
    // The callback returns true to go on to the next read and false to stop. Returning !bWanted
    // ends the replay at the first match, so nFound is not overwritten by a later one.
    s.ReplayReads(ReplaySearch::Placements, [&](const ReplayedRead& read) {
        bool bWanted = false;
        switch (pick) {
        case Pick::First: bWanted = true; break;
        // Unplaced reads come in two kinds: here candidates were compared and none was accepted,
        // while the next case asks for reads whose lookups gave nothing to compare.
        case Pick::Unplaced: bWanted = read.starts.empty() && read.nCandidates > 0; break;
        case Pick::UnplacedWithoutCandidates: bWanted = read.starts.empty() && read.nCandidates == 0; break;
        case Pick::Reverse: bWanted = read.nStrand == 1; break;
        case Pick::SeveralStarts: bWanted = read.starts.size() >= 2; break;
        case Pick::AtGenomeEnd: bWanted = read.origin.nStart == nLast; break;
        case Pick::AtGenomeStart: bWanted = read.origin.nStart == 0; break;
        }
        if (bWanted) {
            nFound = read.nNumber;
            // Written only when a read is found, so the caller's starting value survives a return
            // of -1.
            nSubstitutions = read.origin.nSubstitutions;
        }
        return !bWanted;
    });
    return nFound;
}

class Story : public testing::TestWithParam<StoryCase>
{
};

}  // namespace

// The story of a read repeats, field for field, what the plain one-read-at-a-
// time run did with the same read: the read, the budget, every lookup with
// its hits and each candidate's exact mismatches, and the placements.
TEST_P(Story, IsWhatThePlainRunDidWithTheRead)
{
    const StoryCase& c = GetParam();
    const std::string& genome = Bases(c.genome);
    // On the phage the read limit ends the run long before a coverage of 1000: 200 reads of 500
    // over 48,502 bases make a depth of about 2. On the 700-base genome 1,400 reads of 500 already
    // carry that coverage, below the limit of 4,000 given there.
    const auto s = RunOver(genome, MakeParams(c.dErrorRate, c.nKeySize, 1000, c.nReadSize, c.bErrors, c.nSeed),
                           c.nReadLimit);
    int nSubstitutions = -1;
    const int64_t nRead = PickRead(*s, c.pick, nSubstitutions);
    ASSERT_GE(nRead, 0) << "the case's run has no such read: choose another seed or a longer run";

    ReadStory story;
    std::string error;
    ASSERT_TRUE(TellReadStory(*s, nRead, story, error)) << error;

    ReferenceParams p;
    p.dErrorRate = c.dErrorRate;
    p.nKeySize = c.nKeySize;
    p.nTargetCoverage = 1000;
    p.nReadSize = c.nReadSize;
    p.bReadHasErrors = c.bErrors;
    p.nSeed = c.nSeed;
    const ReferenceStory plain = ReferenceReadStory(genome, p, nRead);
    // Without a drawn read the reference has nothing to compare, so the test stops before its
    // fields are used.
    ASSERT_TRUE(plain.bDrawn);

    EXPECT_EQ(story.nRead, nRead);
    EXPECT_EQ(story.nStart, plain.nStart);
    EXPECT_EQ(story.bReverse, plain.bReverse);
    EXPECT_EQ(story.bases, plain.bases);
    EXPECT_EQ(story.nBudget, plain.nBudget);
    // The story keeps one strand for all its placements, the reference a strand with each start.
    // Pairing them gives both the same shape: starts 120 and 400 with nStrandPlaced 1 become (120,
    // 'r') and (400, 'r').
    std::vector<std::pair<int, char>> placed;
    for (const int nStart : story.placed)
        placed.emplace_back(nStart, story.nStrandPlaced ? 'r' : 'f');
    EXPECT_EQ(placed, plain.placed);
    // The reverse complement is made in two steps: the letters back to front, then each swapped
    // for its partner. ACGTACGTAC becomes CATGCATGCA and then GTACGTACGT. The last branch takes
    // whatever is not A, C or G as T.
    std::string reverse(story.bases.rbegin(), story.bases.rend());
    for (char& b : reverse)
        b = b == 'A' ? 'T' : b == 'C' ? 'G' : b == 'G' ? 'C' : 'A';
    // The loop below indexes both lists with one counter, so a difference in length has to end the
    // test here.
    ASSERT_EQ(story.lookups.size(), plain.lookups.size());
    for (size_t i = 0; i < plain.lookups.size(); ++i) {
        SCOPED_TRACE("lookup " + std::to_string(i));
        const StoryLookup& a = story.lookups[i];
        ReferenceLookup seen{a.nOffset, a.nStrand ? 'r' : 'f', a.nHits, {}};
        for (const CandidateSeen& candidate : a.candidates)
            seen.candidates.emplace_back(candidate.nStart, candidate.nMismatches);
        EXPECT_EQ(seen, plain.lookups[i]);
        // Offsets of reverse lookups count from the start of the reverse complement, not from the
        // read as drawn, so the key is cut from the strand the lookup names.
        const std::string& strand = a.nStrand ? reverse : story.bases;
        EXPECT_EQ(a.key, strand.substr(static_cast<size_t>(a.nOffset), static_cast<size_t>(c.nKeySize)));
    }
    // The substitutions listed are the ones the run made in drawing the read.
    EXPECT_EQ(static_cast<int>(story.substitutions.size()), nSubstitutions);
    // Positions index the letters as read, so the base found there is the substituted one. In the
    // JSON test below, {2, 'C', 'G'} fits ACGTACGTAC, whose letter at index 2 is G.
    for (const StorySubstitution& sub : story.substitutions)
        EXPECT_EQ(story.bases[static_cast<size_t>(sub.nPosition)], sub.cRead);

    // The case shows what it is named for.
    switch (c.pick) {
    // Candidates were compared, but even the one with the fewest mismatches exceeds the budget,
    // which is what left the read unplaced.
    case Pick::Unplaced:
        EXPECT_TRUE(plain.placed.empty());
        EXPECT_NE(story.Closest(), nullptr);
        EXPECT_GT(story.Closest()->nMismatches, story.nBudget);
        break;
    case Pick::UnplacedWithoutCandidates:
        EXPECT_TRUE(plain.placed.empty());
        EXPECT_EQ(story.Closest(), nullptr);
        break;
    case Pick::Reverse: EXPECT_EQ(plain.placed.front().second, 'r'); break;
    case Pick::SeveralStarts: EXPECT_GE(plain.placed.size(), 2u); break;
    // The read's end meets the genome's end exactly: start 200 plus 500 letters is 700.
    case Pick::AtGenomeEnd: EXPECT_EQ(plain.nStart + c.nReadSize, static_cast<int>(genome.size())); break;
    // First and AtGenomeStart rest on the condition in PickRead and on the field comparison above.
    default: break;
    }
}

// Seed, read limit and pick belong together: with another seed or a shorter run there may be no
// read of the wanted kind, and the case then fails where nRead is asserted. The last argument
// makes pName the end of the test's name, so the names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Reads, Story,
    testing::Values(
        StoryCase{"first", GenomeKind::Phage, 0.3, 10, 500, false, 7, 200, Pick::First},
        StoryCase{"reverse", GenomeKind::Phage, 0.3, 10, 500, false, 7, 200, Pick::Reverse},
        StoryCase{"unplaced_over_budget", GenomeKind::Phage, 0.3, 8, 60, true, 5, 3000, Pick::Unplaced},
        StoryCase{"unplaced_no_candidate", GenomeKind::Phage, 0.35, 12, 40, true, 5, 3000,
                  Pick::UnplacedWithoutCandidates},
        StoryCase{"several_starts", GenomeKind::Repeat, 0.02, 10, 200, false, 3, 400, Pick::SeveralStarts},
        StoryCase{"several_starts_reverse_with_errors", GenomeKind::Repeat, 0.02, 9, 300, true, 11, 600,
                  Pick::SeveralStarts},
        StoryCase{"at_genome_end", GenomeKind::Short, 0.1, 10, 500, false, 2, 4000, Pick::AtGenomeEnd},
        StoryCase{"at_genome_start", GenomeKind::Short, 0.1, 10, 500, true, 2, 4000, Pick::AtGenomeStart},
        StoryCase{"tiny_key_crowded_buckets", GenomeKind::Phage, 0.1, 3, 30, false, 9, 100, Pick::Reverse},
        StoryCase{"read_of_57", GenomeKind::Phage, 0.2, 10, 57, true, 4, 300, Pick::Reverse},
        StoryCase{"read_of_58", GenomeKind::Phage, 0.2, 10, 58, true, 4, 300, Pick::First},
        StoryCase{"read_of_64", GenomeKind::Phage, 0.1, 11, 64, false, 6, 300, Pick::Unplaced},
        StoryCase{"read_of_250", GenomeKind::Phage, 0.2, 10, 250, true, 8, 300, Pick::Reverse},
        StoryCase{"read_of_1000", GenomeKind::Phage, 0.3, 15, 1000, false, 12, 100, Pick::Reverse},
        StoryCase{"read_of_2100", GenomeKind::Phage, 0.1, 10, 2100, true, 13, 50, Pick::First}),
    [](const testing::TestParamInfo<StoryCase>& info) { return std::string(info.param.pName); });

// A read the run never drew has no story, and the message says how many it drew.
TEST(StoryRefusal, NamesTheReadsTheRunHas)
{
    const auto s = RunOver(Bases(GenomeKind::Phage), MakeParams(0.3, 10, 1000, 500, false, 7), 20);
    ReadStory story;
    std::string error;
    // One number below the range, the first one past it, and 2^40, whose low 32 bits are all zero:
    // cut down to 32 bits it would become read 0, which the run does have.
    for (const int64_t nRead : {int64_t{-1}, int64_t{20}, int64_t{1} << 40}) {
        EXPECT_FALSE(TellReadStory(*s, nRead, story, error)) << nRead;
        EXPECT_NE(error.find("0 to 19"), std::string::npos) << error;
    }
    // The last read drawn is still accepted, which fixes the upper bound at 19 and not 18.
    EXPECT_TRUE(TellReadStory(*s, 19, story, error)) << error;
}

// The JSON carries the fields the runner promises, in their promised forms.
TEST(StoryJson, WritesTheStorysFields)
{
    ReadStory story;
    story.nRead = 3;
    story.nStart = 120;
    story.bReverse = true;
    story.bases = "ACGTACGTAC";
    story.substitutions = {{2, 'C', 'G'}};
    story.nKeySize = 4;
    story.nBudget = 2;
    story.nSeedOffsets = 6;
    // One strand for the whole story: both starts below are written with "r" because of this
    // value.
    story.nStrandPlaced = 1;
    story.placed = {120, 400};
    // The second key is the first four letters of the reverse complement GTACGTACGT. Its 3 hits
    // stand beside 2 candidates, so the two figures have to be written separately, and the first
    // lookup shows that an empty candidate list is still written as [].
    story.lookups = {{0, 0, "ACGT", 0, {}}, {0, 1, "GTAC", 3, {{120, 1}, {400, 2}}}};
    const std::string json = ReadStoryJson(story);
    EXPECT_EQ(JsonField(json, "read"), "3");
    EXPECT_EQ(JsonField(json, "start"), "120");
    // The strand the read was drawn from is written as a sign, while placements and lookups use
    // the letters f and r.
    EXPECT_EQ(JsonField(json, "strand"), "\"-\"");
    EXPECT_EQ(JsonField(json, "bases"), "\"ACGTACGTAC\"");
    EXPECT_EQ(JsonField(json, "budget"), "2");
    EXPECT_NE(json.find("\"placed\":[[120,\"r\"],[400,\"r\"]]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"substitutions\":[[2,\"C\",\"G\"]]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"lookups\":[{\"offset\":0,\"strand\":\"f\",\"key\":\"ACGT\",\"hits\":0,\"candidates\":[]},"
                        "{\"offset\":0,\"strand\":\"r\",\"key\":\"GTAC\",\"hits\":3,\"candidates\":[[120,1],[400,2]]}]"),
              std::string::npos)
        << json;
    // The text also states the number of starts in words, here for the two entries in placed.
    EXPECT_NE(json.find("2 starts"), std::string::npos) << json;
}
