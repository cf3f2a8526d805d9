/*
 * Turns the parameter boxes' texts into engine parameters and words the refusals for texts that do
 * not hold. The rule table gives each number its names and its kind, and the kind picks the
 * parser. CheckParameterTexts ties the parts together: it reads all the texts, checks each one's
 * form, and only then passes the values to the engine's own check. Reading alone never refuses
 * anything, so a caller of ReadParameterTexts needs that check as well.
 */
#include "ParameterRules.h"

#include "NumberText.h"

#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

// RuleOf indexes this table by the enum's value, so the rows must stay in NumberParameter's order.
const NumberParameterRule kRules[] = {
    {NumberParameter::ErrorRate, "error rate", "error-rate", "--error-rate", false},
    {NumberParameter::KeySize, "key size", "key-size", "--key-size", true},
    {NumberParameter::TargetCoverage, "target coverage", "coverage", "--coverage", true},
    {NumberParameter::ReadSize, "read size", "read-size", "--read-size", true},
};

// The range a text of the parameter's form can be refused against before the
// engine looks at its value.
void FormRange(NumberParameter parameter, int nKeySize, long long& nLowest, long long& nHighest)
{
    switch (parameter) {
    case NumberParameter::ErrorRate: nLowest = 0; nHighest = 1; return;
    case NumberParameter::KeySize: nLowest = kMinKeySize; nHighest = kMaxKeySize; return;
    case NumberParameter::TargetCoverage: nLowest = 0; nHighest = INT_MAX; return;
    // Widened before adding 1, so a key size of INT_MAX cannot overflow. Key size 10 gives
    // 11..2147483647.
    case NumberParameter::ReadSize: nLowest = static_cast<long long>(nKeySize) + 1; nHighest = INT_MAX; return;
    }
}

}  // namespace

const NumberParameterRule& RuleOf(NumberParameter parameter)
{
    return kRules[static_cast<int>(parameter)];
}

std::string& TextOf(ParameterTexts& texts, NumberParameter parameter)
{
    switch (parameter) {
    case NumberParameter::ErrorRate: return texts.errorRate;
    case NumberParameter::KeySize: return texts.keySize;
    case NumberParameter::TargetCoverage: return texts.targetCoverage;
    // Leaves the switch for the return below it, so that every path returns a reference.
    case NumberParameter::ReadSize: break;
    }
    return texts.readSize;
}

const std::string& TextOf(const ParameterTexts& texts, NumberParameter parameter)
{
    // The cast is sound because the other overload only picks a field and writes nothing; the
    // result is const again.
    return TextOf(const_cast<ParameterTexts&>(texts), parameter);
}

ParameterTexts DefaultParameterTexts()
{
    const SequencerParams defaults;
    char errorRate[32];
    // Two decimals, since std::to_string would write 0.3 as "0.300000".
    std::snprintf(errorRate, sizeof errorRate, "%.2f", defaults.dErrorRate);
    ParameterTexts texts;
    texts.errorRate = errorRate;
    texts.keySize = std::to_string(defaults.nKeySize);
    texts.targetCoverage = std::to_string(defaults.nTargetCoverage);
    texts.readSize = std::to_string(defaults.nReadSize);
    texts.bReadHasErrors = defaults.bReadHasErrors;
    return texts;
}

SequencerParams ReadParameterTexts(const ParameterTexts& texts)
{
    SequencerParams params;
    params.dErrorRate = ReadDecimalText(texts.errorRate);
    // Blanks after a whole number are allowed, as before it.
    params.nKeySize = ReadWholeText(TrimBlanks(texts.keySize));
    params.nTargetCoverage = ReadWholeText(TrimBlanks(texts.targetCoverage));
    params.nReadSize = ReadWholeText(TrimBlanks(texts.readSize));
    params.bReadHasErrors = texts.bReadHasErrors;
    return params;
}

std::string CheckNumberText(NumberParameter parameter, std::string_view text, int nKeySize)
{
    const NumberParameterRule& rule = RuleOf(parameter);
    double dValue = 0.0;
    int nValue = 0;
    // Only the form counts here; the parsed value is dropped. An error rate of 1.5 is a number and
    // passes, and its range is left to the engine's check.
    const NumberForm form = rule.bWhole ? ParseWholeText(text, nValue) : ParseDecimalText(text, dValue);
    if (form == NumberForm::Number)
        return {};
    // Reached by a text of the right form that its type cannot hold, such as "1e999" for the error
    // rate or 9999999999 for the key size.
    if (form == NumberForm::OutOfRange) {
        long long nLowest = 0, nHighest = 0;
        FormRange(parameter, nKeySize, nLowest, nHighest);
        return std::string(rule.pName) + " " + std::string(TrimBlanks(text)) + " is outside the allowed range " +
               std::to_string(nLowest) + ".." + std::to_string(nHighest);
    }
    std::string refusal = std::string(rule.pName) + " '" + std::string(text) + "' is not a " +
                          (rule.bWhole ? "whole number" : "number");
    // Empty when no number can be guessed: "12,5" in a whole box mends to 12.5, which is not
    // whole, so the refusal ends without advice.
    const std::string meant = NumberLikelyMeant(text, rule.bWhole);
    return meant.empty() ? refusal : refusal + ": write " + meant;
}

bool CheckParameterTexts(const ParameterTexts& texts, std::string& error)
{
    // Every box's whole text must be one number of its kind, however it got
    // there (typed, pasted, dropped, a link): read by the boxes' readers a
    // text that is none, or a whole number too large for its field, would
    // become 0 or its leading part without a word.
    const SequencerParams params = ReadParameterTexts(texts);
    // Stops at the first refusal. The key size comes before the read size, so its text has already
    // passed when it sets the read size's lowest value.
    for (const NumberParameter parameter : kNumberParameters) {
        error = CheckNumberText(parameter, TextOf(texts, parameter), params.nKeySize);
        if (!error.empty())
            return false;
    }
    // Everything the engine can tell without the genome.
    return CSequencer::CheckParameters(params, error);
}

std::string CheckSeed(int64_t nSeed)
{
    // Compared in 64 bits, so a negative seed or one past 32 bits is seen as it is and not wrapped
    // into range.
    if (nSeed >= 0 && nSeed <= static_cast<int64_t>(UINT32_MAX))
        return "";
    return "seed " + std::to_string(nSeed) + " is outside the allowed range 0.." + std::to_string(UINT32_MAX);
}

bool ParseYesNo(std::string_view text, bool& bYes)
{
    std::string word(TrimBlanks(text));
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // bYes keeps its old value when the word is neither.
    if (word != "yes" && word != "no")
        return false;
    bYes = word == "yes";
    return true;
}
