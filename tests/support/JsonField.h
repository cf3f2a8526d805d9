#pragma once

#include <string>
#include <vector>

// Reading one top-level field of a one-line JSON object such as the run
// summary, for tests that compare its figures.

/// The text of field \p key: a bracketed array, or everything up to the next
/// comma or closing brace; "<missing KEY>" when it is not there.
inline std::string JsonField(const std::string& json, const std::string& key)
{
    const std::string label = "\"" + key + "\":";
    const size_t nAt = json.find(label);
    if (nAt == std::string::npos)
        return "<missing " + key + ">";
    const size_t nFrom = nAt + label.size();
    const size_t nTo = json[nFrom] == '[' ? json.find(']', nFrom) + 1 : json.find_first_of(",}", nFrom);
    return json.substr(nFrom, nTo - nFrom);
}

/// The numbers of a bracketed array of integers.
inline std::vector<long long> JsonIntegers(const std::string& array)
{
    std::vector<long long> out;
    size_t nFrom = 1;
    while (nFrom < array.size() && array[nFrom] != ']') {
        size_t nTo = array.find_first_of(",]", nFrom);
        out.push_back(std::stoll(array.substr(nFrom, nTo - nFrom)));
        nFrom = nTo + (array[nTo] == ',' ? 1 : 0);
        if (array[nTo] == ']')
            break;
    }
    return out;
}
