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
/// Keys of no run are left alone. False with the refusal in \p error when
/// a value cannot be taken ("seed 12x is outside the allowed range
/// 0..4294967295"); number texts are checked at load, as typed ones are.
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
