#pragma once

// The run parameters as people write them: the texts of the window's and the
// page's boxes, the runner's option values and a link's keys. Every program
// reads and refuses them here, so that one text means one run everywhere.

#include "Sequencer.h"

#include <cstdint>
#include <string>
#include <string_view>

/// The parameter boxes' texts and the "read has errors" choice.
struct ParameterTexts
{
    std::string errorRate;
    std::string keySize;
    std::string targetCoverage;
    std::string readSize;
    bool bReadHasErrors = false;
};

/// The four number parameters, in the boxes' order.
enum class NumberParameter
{
    ErrorRate,
    KeySize,
    TargetCoverage,
    ReadSize,
};

/// One number parameter: its name in messages, its key in a link, its
/// runner option, and whether it takes whole numbers only.
struct NumberParameterRule
{
    NumberParameter parameter;
    const char* pName;
    const char* pLinkKey;
    const char* pOption;
    bool bWhole;
};

inline constexpr NumberParameter kNumberParameters[] = {NumberParameter::ErrorRate, NumberParameter::KeySize,
                                                       NumberParameter::TargetCoverage, NumberParameter::ReadSize};

/// The rule of \p parameter.
const NumberParameterRule& RuleOf(NumberParameter parameter);

/// \p parameter's text in \p texts.
std::string& TextOf(ParameterTexts& texts, NumberParameter parameter);
const std::string& TextOf(const ParameterTexts& texts, NumberParameter parameter);

/// The engine's defaults in the boxes' forms ("0.30", "10", "5", "500", No).
ParameterTexts DefaultParameterTexts();

/// The texts read as the window reads them: a decimal as atof does, a whole
/// number that is none as 0. Only CheckParameterTexts says whether they hold.
SequencerParams ReadParameterTexts(const ParameterTexts& texts);

/// "" when \p text is one number of \p parameter's kind, else the refusal
/// with the number likely meant: "error rate '0,3' is not a number: write
/// 0.3", "key size 9999999999 is outside the allowed range 1..15". The read
/// size's lowest is above \p nKeySize.
std::string CheckNumberText(NumberParameter parameter, std::string_view text, int nKeySize);

/// Everything that can be told of the texts without a genome: each box's
/// whole text one number of its kind, then the engine's own checks. False
/// with the refusal in \p error (no prefix).
bool CheckParameterTexts(const ParameterTexts& texts, std::string& error);

/// "" when \p nSeed is a generator seed (0..4294967295, every edition's),
/// else the refusal: "seed -5 is outside the allowed range 0..4294967295".
std::string CheckSeed(int64_t nSeed);

/// "yes" or "no", any case, blanks around allowed: a link's and a script's
/// way of writing the "read has errors" choice.
bool ParseYesNo(std::string_view text, bool& bYes);
