#pragma once

// The figures and times every edition must write alike, read from
// FigureTexts.tsv beside this file (the page's painter test reads it too).

#include "TsvRows.h"

#include <charconv>
#include <iomanip>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

struct FigureTextCase
{
    std::string kind;  ///< "figure" or "time"
    double value = 0;
    int decimals = 0;  ///< figures only
    std::string text;
    std::string why;
};

inline void PrintTo(const FigureTextCase& c, std::ostream* os)
{
    *os << std::setprecision(17) << c.value;
    if (c.kind == "figure")
        *os << " with " << c.decimals;
    *os << " (" << c.why << ")";
}

/// The cases of one kind.
inline std::vector<FigureTextCase> LoadFigureTexts(const std::string& kind)
{
    std::vector<FigureTextCase> cases;
    for (const std::vector<std::string>& fields : ReadTsvRows(SEQ_FIGURE_TEXTS, 5)) {
        if (fields[0] != kind)
            continue;
        // from_chars reads inf, -inf and nan too, with a point whatever the
        // test's locale.
        double value = 0;
        const std::string& v = fields[1];
        if (std::from_chars(v.data(), v.data() + v.size(), value).ec != std::errc())
            throw std::runtime_error("not a value in " SEQ_FIGURE_TEXTS ": " + v);
        cases.push_back({fields[0], value, fields[2].empty() ? 0 : std::stoi(fields[2]), fields[3], fields[4]});
    }
    return cases;
}
