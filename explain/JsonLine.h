#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// \brief One value of a flat JSON object as the runs table reads it.
///
/// Numbers keep their text, so a figure goes back out exactly as it came
/// in; strings are decoded; an array keeps its numbers' texts. Nested
/// objects and arrays of anything else are read past and kept as Other.
struct JsonValue
{
    enum class Kind
    {
        Null,
        Bool,
        Number,
        String,
        NumberArray,
        Other,
    };
    Kind kind = Kind::Null;
    bool bValue = false;
    /// The number's text as written, or the decoded string.
    std::string text;
    std::vector<std::string> numbers;
};

/// The members of one JSON object, by key (a repeated key: the last wins).
using JsonMembers = std::map<std::string, JsonValue, std::less<>>;

/// \brief Reads one JSON object from \p line (blanks around it allowed).
/// Nothing, with the reason in \p error ("not a JSON object", "a value
/// cut short at character 41", ...), when the line is not one whole object.
std::optional<JsonMembers> ReadJsonObject(std::string_view line, std::string& error);
