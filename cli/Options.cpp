/*
 * Turns the runner's command line into RunnerOptions, and turns a run's parameters back into a
 * command line that can be pasted. ParseRunnerOptions() looks each argument up in two tables: the
 * number parameters, whose values are kept as text until the loop ends, and kOptions, whose rows
 * check and store their value at once. RunnerArguments() goes the other way, and ShellWords()
 * quotes its result for a shell. The usage text and the limits JSON take their defaults from the
 * sources the parser uses, so a changed default shows in both. No state is kept between calls.
 */
#include "Options.h"

#include "GenomeInput.h"
#include "ParameterRules.h"
#include "RunLink.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string_view>

namespace {

// The text without the blanks (spaces, tabs) around it.
std::string_view Trimmed(std::string_view text)
{
    // Text of nothing but blanks has no first character to find and ends here as an empty view, so
    // the search from the end below always finds one.
    const size_t nFirst = text.find_first_not_of(" \t");
    if (nFirst == std::string_view::npos)
        return {};
    // For two spaces, "42" and a tab, the first kept index is 2 and the last is 3, so the length
    // is 3 - 2 + 1 = 2.
    return text.substr(nFirst, text.find_last_not_of(" \t") - nFirst + 1);
}

// A decimal whole number, blanks around it allowed.
template <typename T>
bool ParseWhole(const std::string& text, T& value)
{
    const std::string_view digits = Trimmed(text);
    const char* pEnd = digits.data() + digits.size();
    // from_chars skips no blanks, hence the trimming, and accepts no plus sign, nor a minus for an
    // unsigned T. A number too large for T comes back as an error instead of wrapping.
    const auto [p, ec] = std::from_chars(digits.data(), pEnd, value);
    // The end test refuses trailing text: "12x" converts to 12 but stops at the x. The value has
    // been written by then, so callers must not use it after false.
    return ec == std::errc() && p == pEnd && !digits.empty();
}

// An output's file name: any but the empty one.
template <std::string RunnerOptions::*pPath>
bool TakeFileName(const std::string& value, RunnerOptions& options)
{
    // The name is stored before it is judged; an empty one makes the whole parse fail. "-" passes
    // here, and ParseRunnerOptions() counts those once all arguments are read.
    options.*pPath = value;
    return !value.empty();
}

// One option: its name, what its value must be (null: it takes none), and
// how the value is taken. A new option is one more row of kOptions.
struct OptionRule
{
    const char* pName;
    // Does two jobs: null marks an option without a value, and otherwise the text completes the
    // message "option X takes ..., not 'value'".
    const char* pTakes;
    // Returns false to refuse the value. For an option without one the result is ignored, as the
    // parser has already turned away any value given.
    bool (*apply)(const std::string& value, RunnerOptions& options);
};

// Captureless lambdas convert to the plain function pointer of the row. The usage text is written
// by hand, so a new row needs its lines in RunnerUsage() too.
const OptionRule kOptions[] = {
    {"--help", nullptr, [](const std::string&, RunnerOptions& o) { return o.bHelp = true; }},
    {"-h", nullptr, [](const std::string&, RunnerOptions& o) { return o.bHelp = true; }},
    {"--json", nullptr, [](const std::string&, RunnerOptions& o) { return o.bJson = true; }},
    {"--version", nullptr, [](const std::string&, RunnerOptions& o) { return o.bVersion = true; }},
    {"--limits", nullptr, [](const std::string&, RunnerOptions& o) { return o.bLimits = true; }},
    {"--errors", kErrorsTakes,
     [](const std::string& v, RunnerOptions& o) {
         // Anything but "yes" clears the flag, and the next line then refuses whatever is not "no"
         // either.
         o.params.bReadHasErrors = v == "yes";
         return v == "yes" || v == "no";
     }},
    {"--seed", kSeedTakes,
     [](const std::string& v, RunnerOptions& o) {
         // Parsing into 32 bits sets the range: 4294967295 is taken, 4294967296 is refused. The
         // optional seed in the parameters is set only after a successful parse.
         uint32_t nSeed = 0;
         if (!ParseWhole(v, nSeed))
             return false;
         o.params.seed = nSeed;
         return true;
     }},
    {"--threads", "a whole number from 0 to 256",
     [](const std::string& v, RunnerOptions& o) {
         // A signed type lets "-1" parse as a number, so the range test is what refuses it.
         int n = 0;
         if (!ParseWhole(v, n) || n < 0 || n > kMaxRunnerThreads)
             return false;
         o.params.nThreads = n;
         return true;
     }},
    {"--max-reads", kMaxReadsTakes,
     [](const std::string& v, RunnerOptions& o) { return ParseWhole(v, o.nMaxReads) && o.nMaxReads > 0; }},
    {"--explain", "a read number, 0 or more",
     [](const std::string& v, RunnerOptions& o) { return ParseWhole(v, o.nExplainRead) && o.nExplainRead >= 0; }},
    {"--region", "a range FROM-TO or RECORD:FROM-TO",
     [](const std::string& v, RunnerOptions& o) {
         // Only emptiness is checked here; the text is kept as given, without testing its FROM-TO
         // form.
         o.region = v;
         return !v.empty();
     }},
    {"--consensus", "a file name", TakeFileName<&RunnerOptions::consensusPath>},
    {"--depth", "a file name", TakeFileName<&RunnerOptions::depthPath>},
    {"--histogram", "a file name", TakeFileName<&RunnerOptions::histogramPath>},
    {"--summary", "a file name", TakeFileName<&RunnerOptions::summaryPath>},
    {"--reads", "a file name", TakeFileName<&RunnerOptions::readsPath>},
    {"--placements", "a file name", TakeFileName<&RunnerOptions::placementsPath>},
};

}  // namespace

// The thread count is left out, as it never changes a result. Values follow their options as
// separate words, a form the parser reads back.
std::vector<std::string> RunnerArguments(const SequencerParams& params, int64_t nReadsRead)
{
    std::vector<std::string> args;
    // An empty path stands for the bundled genome and must be left out: as an argument, the parser
    // would refuse an empty file name.
    if (!params.path.empty())
        args.push_back(params.path);
    // The shortest text that reads back to the same double (printf's, as
    // the browser's standard library has no floating-point to_chars).
    char rate[32];
    // Tries one more significant digit each round: 0.26 gives "0.3", which reads back differently,
    // then "0.26", which matches. Seventeen digits are enough for any finite double, so the last
    // round's text is exact even without the break.
    for (int nDigits = 1; nDigits <= 17; ++nDigits) {
        std::snprintf(rate, sizeof rate, "%.*g", nDigits, params.dErrorRate);
        if (std::strtod(rate, nullptr) == params.dErrorRate)
            break;
    }
    args.insert(args.end(), {"--error-rate", std::string(rate), "--key-size",
                             std::to_string(params.nKeySize), "--coverage", std::to_string(params.nTargetCoverage),
                             "--read-size", std::to_string(params.nReadSize), "--errors",
                             params.bReadHasErrors ? "yes" : "no"});
    // Without a seed the repeated run would draw a random one and give other reads.
    if (params.seed) {
        args.push_back("--seed");
        args.push_back(std::to_string(*params.seed));
    }
    // Zero means no limit and must not be written out, since --max-reads refuses 0.
    if (nReadsRead > 0) {
        args.push_back("--max-reads");
        args.push_back(std::to_string(nReadsRead));
    }
    return args;
}

// Each word adds at least one character, an empty one its two quotes, so a non-empty text is a
// reliable sign that a separating blank is due.
std::string ShellWords(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words) {
        if (!text.empty())
            text += ' ';
        // Lists what may stay bare rather than what needs quoting, so a character nobody thought
        // of, such as a blank, "$" or "*", gets quotes. An empty word needs them too, or the shell
        // would drop it.
        const bool bPlain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                    "0123456789-_./,:=+@%") == std::string::npos;
        if (bPlain) {
            text += word;
            continue;
        }
        // Inside single quotes everything is literal but the quote itself.
        text += '\'';
        // A quote closes the quoted stretch, adds an escaped quote and opens a new stretch: it's
        // becomes 'it'\''s'.
        for (const char c : word)
            text += c == '\'' ? std::string("'\\''") : std::string(1, c);
        text += '\'';
    }
    return text;
}

std::string RunnerCommandText(const std::vector<std::string>& args)
{
    std::vector<std::string> words{"sequencer-cli"};
    words.insert(words.end(), args.begin(), args.end());
    return ShellWords(words);
}

std::string RepeatCommandText(const CSequencer& sequencer, bool bCompleted)
{
    // A completed run passes 0 and gets no --max-reads, so the repeat runs to its target; one
    // stopped after 1500 reads gets --max-reads 1500.
    return RunnerCommandText(RunnerArguments(sequencer.Params(), bCompleted ? 0 : sequencer.ReadsRead()));
}

std::string RunnerUsage()
{
    const SequencerParams defaults;
    // Taken from the texts the parser starts with, so the help shows what is read when the option
    // is omitted.
    const std::string errorRate = DefaultParameterTexts().errorRate;
    std::ostringstream os;
    os << "usage: sequencer-cli [GENOME] [options]\n"
          "  Simulates a shotgun sequencing run on GENOME (FASTA, plain or gzip;\n"
          "  default: the bundled sample genome) and prints the result.\n"
          "  --error-rate X    scaffold/read error rate, 0..1 (default "
       << errorRate << ")\n"
       << "  --key-size N      k-mer key size, " << kMinKeySize << ".." << kMaxKeySize << " (default "
       << defaults.nKeySize << ")\n"
       << "  --coverage N      target coverage, 0 or more (default " << defaults.nTargetCoverage << ")\n"
       << "  --read-size N     read size, above the key size, at most the genome length (default "
       << defaults.nReadSize << ")\n"
       << "  --errors yes|no   whether reads carry errors (default " << (defaults.bReadHasErrors ? "yes" : "no")
       << ")\n"
          "  --seed N          generator seed, 0..4294967295 (default: a random one, printed\n"
          "                    in the report so the run can be repeated)\n"
          "  --threads N       threads searching placements, 0.."
       << kMaxRunnerThreads << ", 0 = one per core (default " << defaults.nThreads
       << ");\n"
          "                    never changes a result\n"
          "  --max-reads N     stop, as Ctrl-C does, once N reads have been read\n"
          "  --explain N       run up to read N (0-based) and print, as one JSON object,\n"
          "                    what the run did with it: the read, where it was cut (its\n"
          "                    record and start, as the reads file says), every lookup of\n"
          "                    its search with each candidate's mismatches, its placements\n"
          "  --region [RECORD:]FROM-TO\n"
          "                    after the run, print as one JSON object the stretch FROM-TO\n"
          "                    (from 1, inclusive, as samtools view) of record RECORD, as\n"
          "                    the file names it; without RECORD on a genome of one record\n"
          "                    only: genome, scaffold, consensus, depth and the reads\n"
          "                    placed there\n"
          "  --json            print one JSON object instead of text\n"
          "  --consensus FILE  write the consensus genome as FASTA (completed runs only)\n"
          "  --depth FILE      write the depth at every position as bedGraph\n"
          "  --histogram FILE  write the depth histogram as TSV\n"
          "  --summary FILE    write the JSON object to FILE\n"
          "  --reads FILE      write every read as FASTQ, the truth in its name (gzip when\n"
          "                    FILE ends in .gz)\n"
          "  --placements FILE write the reads' placements as SAM, or as BAM sorted by\n"
          "                    coordinate with its index FILE.bai (FILE.csi for a record\n"
          "                    of 2^29 bases or more) when FILE ends in .bam\n"
          "                    FILE '-' is standard output, for one of them at most;\n"
          "                    every file is written whole or not at all\n"
          "  --limits          print the parameters' ranges and defaults and the genome\n"
          "                    file endings as one JSON object, then end\n"
          "  --version         print the version and the instruction-set path, then end\n"
          "  -h, --help        print this text\n"
          "exit status: 0 completed, 1 bad input or failed output, 2 usage error,\n"
          "  3 interrupted, 4 stopped at the read limit\n";
    return os.str();
}

std::string RunnerLimitsJson()
{
    const SequencerParams defaults;
    std::ostringstream os;
    os << "{\"genome_endings\":[";
    // The comma goes before each ending but the first. Endings are written without JSON escaping,
    // so they must hold no quote or backslash.
    for (size_t i = 0; i < kFastaEndings.size(); ++i)
        os << (i ? "," : "") << '"' << kFastaEndings[i] << '"';
    // The read size's bounds depend on the key size and the genome, so they are given as names of
    // those, not as numbers.
    os << "],\"compressed_ending\":\".gz\""
       << ",\"error_rate\":{\"min\":0,\"max\":1,\"default\":" << defaults.dErrorRate << "}"
       << ",\"key_size\":{\"min\":" << kMinKeySize << ",\"max\":" << kMaxKeySize
       << ",\"default\":" << defaults.nKeySize << "}"
       << ",\"coverage\":{\"min\":0,\"default\":" << defaults.nTargetCoverage << "}"
       << ",\"read_size\":{\"above\":\"key_size\",\"at_most\":\"genome_length\",\"default\":"
       << defaults.nReadSize << "}"
       << ",\"errors\":{\"values\":[\"yes\",\"no\"],\"default\":\"" << (defaults.bReadHasErrors ? "yes" : "no")
       << "\"}"
       << ",\"seed\":{\"min\":0,\"max\":" << UINT32_MAX << "}"
       << ",\"threads\":{\"min\":0,\"max\":" << kMaxRunnerThreads << ",\"default\":" << defaults.nThreads << "}"
       << ",\"max_reads\":{\"min\":1}}";
    return os.str();
}

// Fills the options as it goes, so after false they may be half set and should not be used. An
// option given twice keeps its last value.
bool ParseRunnerOptions(const std::vector<std::string>& args, RunnerOptions& options, std::string& error)
{
    bool bHaveGenome = false;
    // Starting from the defaults sends omitted parameters through the same checks and reading as
    // given ones.
    ParameterTexts texts = DefaultParameterTexts();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool bInlineValue = false;
        // Only arguments starting with "--" are split, so a genome file named "a=b.fa" stays
        // whole. The split is at the first "=", so a value may itself contain one.
        if (arg.rfind("--", 0) == 0) {
            if (const size_t eq = arg.find('='); eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg.resize(eq);
                bInlineValue = true;
            }
        }
        const OptionRule* pRule = nullptr;
        for (const OptionRule& rule : kOptions)
            if (arg == rule.pName)
                pRule = &rule;
        const NumberParameterRule* pNumber = nullptr;
        for (const NumberParameter parameter : kNumberParameters)
            if (arg == RuleOf(parameter).pOption)
                pNumber = &RuleOf(parameter);

        if (pNumber) {
            // A parameter's text is read as the window reads its box's.
            if (!bInlineValue) {
                if (i + 1 >= args.size()) {
                    error = "option " + arg + " needs a value";
                    return false;
                }
                // Takes the next argument whatever it looks like, so "--coverage -5" has the value
                // "-5". Advancing i keeps the loop from reading it again as an option or genome.
                value = args[++i];
            }
            // Stored unjudged, because the check after the loop also needs the key size, which may
            // come later on the line.
            TextOf(texts, pNumber->parameter) = value;
            continue;
        }

        if (pRule && !pRule->pTakes) {
            // Tests the flag, not the value, so "--json=" with nothing after it is refused as
            // well.
            if (bInlineValue) {
                error = "option " + arg + " takes no value, not '" + value + "'";
                return false;
            }
            pRule->apply(value, options);
        } else if (pRule) {
            if (!bInlineValue) {
                if (i + 1 >= args.size()) {
                    error = "option " + arg + " needs a value";
                    return false;
                }
                value = args[++i];
            }
            if (!pRule->apply(value, options)) {
                error = "option " + arg + " takes " + pRule->pTakes + ", not '" + value + "'";
                return false;
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short for this branch and is taken as the genome path.
            error = "unknown option " + arg;
            return false;
        } else if (arg.empty()) {
            error = "the genome file name is empty";
            return false;
        } else if (bHaveGenome) {
            error = "only one genome file may be given; second: " + arg;
            return false;
        } else {
            options.params.path = arg;
            bHaveGenome = true;
        }
    }
    // The parameters' texts: each one number of its kind, or a usage error
    // naming the number likely meant; their ranges are the engine's to check.
    const int nKeySize = ReadParameterTexts(texts).nKeySize;
    // Goes in the table's order, not the command line's, so with several bad numbers the first in
    // kNumberParameters is the one reported.
    for (const NumberParameter parameter : kNumberParameters) {
        const std::string refusal = CheckNumberText(parameter, TextOf(texts, parameter), nKeySize);
        if (!refusal.empty()) {
            error = std::string("option ") + RuleOf(parameter).pOption + ": " + refusal;
            return false;
        }
    }
    const SequencerParams read = ReadParameterTexts(texts);
    // Copied field by field: assigning the whole struct would wipe the path, seed, thread count
    // and error flag the loop has already stored.
    options.params.dErrorRate = read.dErrorRate;
    options.params.nKeySize = read.nKeySize;
    options.params.nTargetCoverage = read.nTargetCoverage;
    options.params.nReadSize = read.nReadSize;

    // Standard output takes one thing: one "-" output, or the report (--json).
    const std::string* pPaths[] = {&options.consensusPath, &options.depthPath,  &options.histogramPath,
                                   &options.summaryPath,   &options.readsPath, &options.placementsPath};
    // --json prints the report, which goes to stderr when an output takes
    // standard output.
    // Two outputs naming one file are refused with the other paths' checks
    // (CheckRunnerOutputs()), under any of its names alike.
    int nToStdout = 0;
    // Each comparison adds 0 or 1, and unset paths are empty and add nothing: "--depth - --reads
    // -" counts 2 and is refused below.
    for (const std::string* pPath : pPaths)
        nToStdout += *pPath == "-";
    if (nToStdout > 1) {
        error = "standard output takes one output at most ('-')";
        return false;
    }
    return true;
}
