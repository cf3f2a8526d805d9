#pragma once

// The parameter boxes' texts every edition must take or refuse alike, read
// from NumberTexts.tsv beside this file (the page's test reads it too).

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

struct NumberTextCase
{
    std::string control;  ///< the box: IDC_ERROR_RATE, IDC_KEY_SIZE, IDC_TARGET_COVERAGE, IDC_READ_SIZE
    std::string text;
    /// The refusal after "The genome was not loaded: "; empty when taken.
    std::string refusal;
};

inline std::vector<NumberTextCase> LoadNumberTexts()
{
    std::ifstream in(SEQ_NUMBER_TEXTS);
    if (!in)
        throw std::runtime_error("cannot read " SEQ_NUMBER_TEXTS);
    std::vector<NumberTextCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t nFirst = line.find('\t');
        const size_t nSecond = line.find('\t', nFirst + 1);
        if (nFirst == std::string::npos || nSecond == std::string::npos)
            throw std::runtime_error("a line of " SEQ_NUMBER_TEXTS " without three columns: " + line);
        cases.push_back({line.substr(0, nFirst), line.substr(nFirst + 1, nSecond - nFirst - 1),
                         line.substr(nSecond + 1)});
    }
    return cases;
}
