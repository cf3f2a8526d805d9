#pragma once

// The rows of a table every edition's tests read: fields split by tabs,
// blank lines and lines starting with '#' left out.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

/// Every row of the table at \p pPath; each must have \p nColumns fields.
inline std::vector<std::vector<std::string>> ReadTsvRows(const char* pPath, std::size_t nColumns)
{
    std::ifstream in(pPath);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + pPath);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        // A last empty field leaves no trace in the split.
        if (!line.empty() && line.back() == '\t')
            fields.emplace_back();
        if (fields.size() != nColumns)
            throw std::runtime_error(std::string("a line of ") + pPath + " without " + std::to_string(nColumns) +
                                     " fields: " + line);
        rows.push_back(std::move(fields));
    }
    return rows;
}
