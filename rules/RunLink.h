#pragma once

// A link to a run: the address's query names the genome, the parameters'
// texts, the seed and, for a run that was stopped, its read limit, so that
// opening it repeats the run.

#include "ParameterRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What the values of the runner's options and a link's keys of the same
/// name must be, in the words both refusals use ("option --seed takes a
/// whole number from 0 to 4294967295, not 'abc'"; "link key seed takes ...").
inline constexpr const char* kSeedTakes = "a whole number from 0 to 4294967295";
inline constexpr const char* kMaxReadsTakes = "a whole number above 0";
inline constexpr const char* kErrorsTakes = "yes or no";
inline constexpr const char* kGenomeTakes = "a file path or an http or https address";

/// What a link's query says; each part is unset when its key is absent.
struct RunLink
{
    std::optional<std::string> genome;  ///< a path or address of the genome file
    /// The number parameters' texts as written: they are checked as typed
    /// texts are, when the genome is loaded.
    std::optional<std::string> errorRate;
    std::optional<std::string> keySize;
    std::optional<std::string> targetCoverage;
    std::optional<std::string> readSize;
    std::optional<bool> bReadHasErrors;
    std::optional<uint32_t> seed;
    std::optional<int64_t> nMaxReads;  ///< the run stopped after this many reads

    /// True when any key of a run is there.
    bool Any() const;
};

/// Reads \p query ("?a=b&c=d" or without the '?'; '+' and %XX decoded).
/// False with the refusal in \p error for a key no link has ("unknown link
/// key covrage") and for a value that cannot be taken ("link key seed takes
/// a whole number from 0 to 4294967295, not '12x'"), as the runner refuses
/// its options; number texts are checked at load, as typed ones are. "runs"
/// is a lesson's (ParseLessonRuns) and passed over here.
bool ParseRunLink(std::string_view query, RunLink& link, std::string& error);

/// The query (without '?') of a link that repeats a run: the genome when
/// \p pGenome is given, the texts, the seed, and the read limit when
/// \p nMaxReads is above 0.
std::string RunLinkQuery(const ParameterTexts& texts, const std::string* pGenome, int64_t nSeed, int64_t nMaxReads);

/// \brief A lesson's link: "runs" lists several runs, one after another,
/// ';' between two runs and ',' between a run's "key:value" pairs, each key
/// one of a link's ("?genome=data/lambda_virus.fa&seed=7&runs=coverage:1;
/// coverage:3,errors:yes"). Each run takes the query's other keys, then its
/// own; each must name a genome. No runs (an empty list) when the query has no "runs"; false with the
/// refusal in \p error ("run 2: seed x is ...") when a run cannot be read.
bool ParseLessonRuns(std::string_view query, std::vector<RunLink>& runs, std::string& error);
