/*
 * Reads a link's query into a RunLink, writes one from the boxes' texts, and unfolds a list of
 * runs into one RunLink each. Queries are split at '&' and '=' while still encoded and decoded
 * piece by piece, so an escaped separator stays inside its value. ParseLessonRuns rewrites each
 * run of its list as a small query and hands it to ParseRunLink, so both ways of writing a run
 * obey the same rules. The number parameters are only stored as texts here; their form is not
 * checked.
 */
#include "RunLink.h"

#include "NumberText.h"

#include <charconv>

namespace {

constexpr const char* kGenomeKey = "genome";
constexpr const char* kErrorsKey = "errors";
constexpr const char* kSeedKey = "seed";
constexpr const char* kMaxReadsKey = "max-reads";
constexpr const char* kRunsKey = "runs";

// Gives -1 for any other character, which Decoded takes as the sign to leave the '%' alone.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A query part with '+' as a blank and %XX as its byte; a '%' without two
// hexadecimal digits stays as it is, as browsers leave it.
std::string Decoded(std::string_view part)
{
    std::string out;
    out.reserve(part.size());
    for (size_t i = 0; i < part.size(); ++i) {
        if (part[i] == '+') {
            out += ' ';
        } else if (part[i] == '%' && i + 2 < part.size() && HexValue(part[i + 1]) >= 0 &&
                   HexValue(part[i + 2]) >= 0) {
            // "%2C" gives 2 * 16 + 12 = 44, a comma. The loop's own step passes the '%', and the 2
            // added below passes the digits.
            out += static_cast<char>(HexValue(part[i + 1]) * 16 + HexValue(part[i + 2]));
            i += 2;
        } else {
            out += part[i];
        }
    }
    return out;
}

// Letters, digits, "-._~" and '/' as they are (a path reads as one); every
// other byte as %XX.
std::string Encoded(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // '+' and '%' are not in the list: left bare, Decoded would read a plus as a blank and a
        // percent as the start of an escape.
        const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (bPlain) {
            out += c;
        } else {
            // A plain char may be signed; a byte above 127 would then shift to a negative index
            // into kHex.
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// Decimal digits only, blanks around allowed, up to \p nHighest.
template <typename T>
bool ParseCount(std::string_view text, T& value, T nLowest)
{
    const std::string_view digits = TrimBlanks(text);
    // from_chars takes a minus sign for signed types, so the first character is checked here.
    if (digits.empty() || digits[0] < '0' || digits[0] > '9')
        return false;
    const char* pEnd = digits.data() + digits.size();
    const auto [p, ec] = std::from_chars(digits.data(), pEnd, value);
    // Refuses overflow, trailing text and numbers below nLowest. The value may already be written
    // when this is false, so callers use it only on true.
    return ec == std::errc() && p == pEnd && value >= nLowest;
}

// A genome a link may name: a path on the page's site, or an http or https
// address (no other scheme: "javascript:", "data:", "file:" ...).
bool IsGenomeAddress(std::string_view value)
{
    if (TrimBlanks(value).empty())
        return false;
    const size_t nColon = value.find(':');
    // A colon after '/', '?' or '#' is part of a path and names no scheme: "data/a:b.fa" is taken
    // as a path.
    if (nColon == std::string_view::npos || value.find_first_of("/?#") < nColon)
        return true;
    std::string scheme(value.substr(0, nColon));
    for (char& c : scheme)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return (scheme == "http" || scheme == "https") && value.substr(nColon + 1, 2) == "//";
}

// The counterpart of TextOf for a link's optional texts; being a reference, it lets ParseRunLink
// assign through it.
std::optional<std::string>& LinkText(RunLink& link, NumberParameter parameter)
{
    switch (parameter) {
    case NumberParameter::ErrorRate: return link.errorRate;
    case NumberParameter::KeySize: return link.keySize;
    case NumberParameter::TargetCoverage: return link.targetCoverage;
    case NumberParameter::ReadSize: break;
    }
    return link.readSize;
}

}  // namespace

bool RunLink::Any() const
{
    // A text counts once its key was given, even with an empty value: "key-size=" makes this true.
    return genome || errorRate || keySize || targetCoverage || readSize || bReadHasErrors || seed || nMaxReads;
}

// Fields whose keys are absent keep what the caller put in link, which is how ParseLessonRuns lays
// a run over shared settings. A repeated key takes its last value. On a refusal, the keys before
// the bad one have already been stored.
bool ParseRunLink(std::string_view query, RunLink& link, std::string& error)
{
    if (!query.empty() && query[0] == '?')
        query.remove_prefix(1);
    while (!query.empty()) {
        const size_t nAmp = query.find('&');
        const std::string_view pair = query.substr(0, nAmp);
        query = nAmp == std::string_view::npos ? std::string_view() : query.substr(nAmp + 1);
        if (pair.empty())
            continue;
        // Only the first '=' splits, so a value may hold more of them; a key without one gets an
        // empty value.
        const size_t nEq = pair.find('=');
        const std::string key = Decoded(pair.substr(0, nEq));
        const std::string value = nEq == std::string_view::npos ? std::string() : Decoded(pair.substr(nEq + 1));
        const auto refuse = [&](const char* pTakes) {
            error = "link key " + key + " takes " + pTakes + ", not '" + value + "'";
            return false;
        };
        bool bNumberKey = false;
        for (const NumberParameter parameter : kNumberParameters)
            if (key == RuleOf(parameter).pLinkKey) {
                // Stored as written: "key-size=abc" is no error at this point.
                LinkText(link, parameter) = value;
                bNumberKey = true;
            }
        // The list of runs is passed over, since ParseLessonRuns is what unfolds it.
        if (bNumberKey || key == kRunsKey)
            continue;
        if (key == kGenomeKey) {
            if (!IsGenomeAddress(value))
                return refuse(kGenomeTakes);
            link.genome = value;
        } else if (key == kErrorsKey) {
            bool bYes = false;
            if (!ParseYesNo(value, bYes))
                return refuse(kErrorsTakes);
            link.bReadHasErrors = bYes;
        } else if (key == kSeedKey) {
            // The 32-bit type sets the upper limit: 4294967296 overflows and is refused.
            uint32_t nSeed = 0;
            if (!ParseCount(value, nSeed, uint32_t{0}))
                return refuse(kSeedTakes);
            link.seed = nSeed;
        } else if (key == kMaxReadsKey) {
            int64_t nMaxReads = 0;
            if (!ParseCount(value, nMaxReads, int64_t{1}))
                return refuse(kMaxReadsTakes);
            link.nMaxReads = nMaxReads;
        } else {
            error = "unknown link key " + key;
            return false;
        }
    }
    return true;
}

std::string RunLinkQuery(const ParameterTexts& texts, const std::string* pGenome, int64_t nSeed, int64_t nMaxReads)
{
    std::string query;
    const auto add = [&query](std::string_view key, std::string_view value) {
        query += query.empty() ? "" : "&";
        query += Encoded(key);
        query += '=';
        query += Encoded(value);
    };
    // A null pGenome leaves the key out, so the link names no genome.
    if (pGenome)
        add(kGenomeKey, *pGenome);
    for (const NumberParameter parameter : kNumberParameters)
        add(RuleOf(parameter).pLinkKey, TrimBlanks(TextOf(texts, parameter)));
    add(kErrorsKey, texts.bReadHasErrors ? "yes" : "no");
    add(kSeedKey, std::to_string(nSeed));
    // 0 or less is left out, as ParseRunLink refuses a max-reads below 1.
    if (nMaxReads > 0)
        add(kMaxReadsKey, std::to_string(nMaxReads));
    return query;
}

// "key-size=12&runs=genome:a.fa;genome:b.fa,key-size:9" gives two runs, a.fa with key size 12 and
// b.fa with 9. After a failure, runs may still hold the sets read before the bad one.
bool ParseLessonRuns(std::string_view query, std::vector<RunLink>& runs, std::string& error)
{
    runs.clear();
    if (!query.empty() && query[0] == '?')
        query.remove_prefix(1);
    // The query without "runs": what every run shares.
    std::string shared;
    // Unset means no "runs" key, which succeeds with no runs; set but empty is refused at the end.
    std::optional<std::string> list;
    for (std::string_view rest = query; !rest.empty();) {
        const size_t nAmp = rest.find('&');
        const std::string_view pair = rest.substr(0, nAmp);
        rest = nAmp == std::string_view::npos ? std::string_view() : rest.substr(nAmp + 1);
        const size_t nEq = pair.find('=');
        if (Decoded(pair.substr(0, nEq)) == kRunsKey) {
            list = nEq == std::string_view::npos ? std::string() : Decoded(pair.substr(nEq + 1));
        } else {
            shared += shared.empty() ? "" : "&";
            // Kept encoded, because ParseRunLink decodes it later; decoding twice would turn an
            // escaped '&' into a separator.
            shared += pair;
        }
    }
    if (!list)
        return true;
    RunLink base;
    if (!ParseRunLink(shared, base, error))
        return false;
    std::string_view sets = *list;
    // nRun also counts empty sets, so in "genome:a;;genome:b" the second genome belongs to run 3.
    for (int nRun = 1; !sets.empty(); ++nRun) {
        const size_t nSemi = sets.find(';');
        const std::string_view set = TrimBlanks(sets.substr(0, nSemi));
        sets = nSemi == std::string_view::npos ? std::string_view() : sets.substr(nSemi + 1);
        if (set.empty())
            continue;
        // "key:value,key:value" as a query of its own, each part encoded again.
        std::string own;
        for (std::string_view pairs = set; !pairs.empty();) {
            const size_t nComma = pairs.find(',');
            const std::string_view pair = TrimBlanks(pairs.substr(0, nComma));
            pairs = nComma == std::string_view::npos ? std::string_view() : pairs.substr(nComma + 1);
            // The first colon splits, so the one in an "https:" genome stays in the value.
            const size_t nColon = pair.find(':');
            if (nColon == std::string_view::npos) {
                error = "run " + std::to_string(nRun) + ": " + std::string(pair) + " is not key:value";
                return false;
            }
            own += own.empty() ? "" : "&";
            // The list was decoded as a whole, so a '&', '+' or '%' in a value must be escaped
            // again before ParseRunLink reads it.
            own += Encoded(TrimBlanks(pair.substr(0, nColon))) + "=" + Encoded(TrimBlanks(pair.substr(nColon + 1)));
        }
        // A fresh copy each time, so one run's keys override the shared ones without reaching the
        // next run.
        RunLink run = base;
        if (!ParseRunLink(own, run, error)) {
            error = "run " + std::to_string(nRun) + ": " + error;
            return false;
        }
        // The runs follow one another unattended: none can wait for a file to be chosen.
        if (!run.genome || run.genome->empty()) {
            error = "run " + std::to_string(nRun) + ": no genome named (genome=path or genome:path)";
            return false;
        }
        runs.push_back(std::move(run));
    }
    // Reached by "runs=" and by a list of nothing but semicolons and blanks.
    if (runs.empty()) {
        error = "the list of runs is empty";
        return false;
    }
    return true;
}
