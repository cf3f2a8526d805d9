#include "Options.h"

#include <charconv>
#include <cstdlib>
#include <iterator>
#include <locale.h>

namespace {

template <typename T>
bool ParseWhole(const std::string& text, T& value)
{
    const char* pEnd = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), pEnd, value);
    return ec == std::errc() && p == pEnd && !text.empty();
}

bool ParseReal(const std::string& text, double& value)
{
    // strtod in the C locale, whatever the user's locale says about commas.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    if (text.empty())
        return false;
    char* pEnd = nullptr;
    value = strtod_l(text.c_str(), &pEnd, cLocale);
    return pEnd == text.c_str() + text.size();
}

}  // namespace

const char* RunnerUsage()
{
    return "usage: sequencer-cli [GENOME] [options]\n"
           "  Simulates a shotgun sequencing run on GENOME (FASTA, plain or gzip;\n"
           "  default: the bundled sample genome) and prints the result.\n"
           "  --error-rate X    scaffold/read error rate, 0..1 (default 0.30)\n"
           "  --key-size N      k-mer key size, 1..15 (default 10)\n"
           "  --coverage N      target coverage, 0 or more (default 5)\n"
           "  --read-size N     read size, above the key size, at most the genome length (default 500)\n"
           "  --errors yes|no   whether reads carry errors (default no)\n"
           "  --seed N          generator seed, 0..4294967295 (default: from the clock)\n"
           "  --threads N       threads searching placements, 0 = one per core (default 0);\n"
           "                    never changes a result\n"
           "  --json            print one JSON object instead of text\n"
           "  --consensus FILE  write the consensus genome as FASTA (completed runs only)\n"
           "  --depth FILE      write the depth at every position as bedGraph\n"
           "  --histogram FILE  write the depth histogram as TSV\n"
           "  --summary FILE    write the JSON object to FILE\n"
           "                    FILE '-' is standard output, for one of them at most;\n"
           "                    every file is written whole or not at all\n"
           "  -h, --help        print this text\n"
           "exit status: 0 completed, 1 bad input, 2 usage error, 3 interrupted\n";
}

bool ParseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& options, std::string& error)
{
    bool bHaveGenome = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool bInlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            if (const size_t eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                bInlineValue = true;
            }
        }
        // Fetches the option's value, from "--opt=value" or the next argument.
        auto takeValue = [&]() {
            if (bInlineValue)
                return true;
            if (i + 1 >= args.size()) {
                error = "option " + arg + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        auto malformed = [&](const char* pWhat) {
            error = "option " + arg + " takes " + pWhat + ", not '" + value + "'";
            return false;
        };

        if (arg == "-h" || arg == "--help") {
            options.bHelp = true;
        } else if (arg == "--json") {
            options.bJson = true;
        } else if (arg == "--error-rate") {
            if (!takeValue()) return false;
            if (!ParseReal(value, options.params.dErrorRate)) return malformed("a number");
        } else if (arg == "--key-size") {
            if (!takeValue()) return false;
            if (!ParseWhole(value, options.params.nKeySize)) return malformed("a whole number");
        } else if (arg == "--coverage") {
            if (!takeValue()) return false;
            if (!ParseWhole(value, options.params.nTargetCoverage)) return malformed("a whole number");
        } else if (arg == "--read-size") {
            if (!takeValue()) return false;
            if (!ParseWhole(value, options.params.nReadSize)) return malformed("a whole number");
        } else if (arg == "--errors") {
            if (!takeValue()) return false;
            if (value != "yes" && value != "no") return malformed("yes or no");
            options.params.bReadHasErrors = value == "yes";
        } else if (arg == "--seed") {
            if (!takeValue()) return false;
            uint32_t nSeed = 0;
            if (!ParseWhole(value, nSeed)) return malformed("a whole number from 0 to 4294967295");
            options.params.seed = nSeed;
        } else if (arg == "--threads") {
            if (!takeValue()) return false;
            if (!ParseWhole(value, options.params.nThreads)) return malformed("a whole number");
        } else if (arg == "--consensus" || arg == "--depth" || arg == "--histogram" || arg == "--summary") {
            if (!takeValue()) return false;
            if (value.empty()) return malformed("a file name");
            std::string& path = arg == "--consensus" ? options.consensusPath
                                : arg == "--depth"   ? options.depthPath
                                : arg == "--histogram" ? options.histogramPath
                                                       : options.summaryPath;
            path = value;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (bHaveGenome) {
            error = "only one genome file may be given; second: " + arg;
            return false;
        } else {
            options.params.path = arg;
            bHaveGenome = true;
        }
    }
    // Standard output takes one thing: one "-" output, or the report (--json).
    const std::string* pPaths[] = {&options.consensusPath, &options.depthPath, &options.histogramPath,
                                   &options.summaryPath};
    int nToStdout = options.bJson ? 1 : 0;
    for (size_t a = 0; a < std::size(pPaths); ++a) {
        nToStdout += *pPaths[a] == "-";
        for (size_t b = a + 1; b < std::size(pPaths); ++b)
            if (!pPaths[a]->empty() && *pPaths[a] != "-" && *pPaths[a] == *pPaths[b]) {
                error = "two outputs name the same file '" + *pPaths[a] + "'";
                return false;
            }
    }
    if (nToStdout > 1) {
        error = "standard output takes one output at most ('-' or --json)";
        return false;
    }
    return true;
}
