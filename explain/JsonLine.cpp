/*
 * Reads one line of text as a single JSON object and returns its members by key, or an error
 * message with a position. A single cursor moves forward through the line, shared by all the
 * reading steps, which recurse for nested arrays and objects. Strings are decoded, numbers stay as
 * text, and an array is kept only if it holds nothing but numbers. The first failure recorded is
 * the one reported.
 */
#include "JsonLine.h"

#include <cstdint>

namespace {

// A recursive-descent reader over one line; every Read... leaves m_at past
// what it read or sets m_error.
class CJsonReader
{
public:
    explicit CJsonReader(std::string_view text) : m_text(text) {}

    std::optional<JsonMembers> Object()
    {
        SkipBlanks();
        if (!Eat('{'))
            return Fail("not a JSON object");
        JsonMembers members;
        SkipBlanks();
        if (!Eat('}')) {
            do {
                // Reached again after every comma, so a trailing comma as in {"a":1,} fails here
                // for want of a key.
                SkipBlanks();
                std::string key;
                if (!String(key))
                    return Fail("a key expected");
                SkipBlanks();
                if (!Eat(':'))
                    return Fail("':' expected");
                JsonValue value;
                // No message is set here because Value has already recorded one.
                if (!Value(value, 0))
                    return std::nullopt;
                // When a key occurs twice, the later value replaces the earlier one.
                members[key] = std::move(value);
                SkipBlanks();
            } while (Eat(','));
            if (!Eat('}'))
                return Fail("',' or '}' expected");
        }
        SkipBlanks();
        // The object must be all there is on the line, apart from blanks around it.
        if (m_at != m_text.size())
            return Fail("text after the object");
        return members;
    }

    const std::string& Error() const { return m_error; }

private:
    static constexpr int kDeepest = 32;

    std::nullopt_t Fail(const char* pWhat)
    {
        // Keeps the first message, so the innermost cause survives when callers report their own
        // failure on the way out. The position is 1-based: a failure at the very start reads "at
        // character 1".
        if (m_error.empty())
            m_error = std::string(pWhat) + " at character " + std::to_string(m_at + 1);
        return std::nullopt;
    }

    void SkipBlanks()
    {
        while (m_at < m_text.size() &&
               (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r' || m_text[m_at] == '\n'))
            ++m_at;
    }

    bool Eat(char c)
    {
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool Word(std::string_view word)
    {
        // Near the end of the text substr returns a shorter piece, which simply does not match.
        // What follows the word is not examined here: in "nullx" the x is left for the caller,
        // which then misses its comma or closing bracket.
        if (m_text.substr(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool Value(JsonValue& value, int nDepth)
    {
        SkipBlanks();
        // Bounds the recursion so that deeply nested input cannot exhaust the stack. A member's
        // own value has depth 0, and each array or object around an item adds one; an item at
        // depth 33 is refused.
        if (nDepth > kDeepest) {
            Fail("nested too deep");
            return false;
        }
        if (m_at >= m_text.size()) {
            Fail("a value cut short");
            return false;
        }
        const char c = m_text[m_at];
        if (c == '"') {
            value.kind = JsonValue::Kind::String;
            if (!String(value.text)) {
                Fail("a damaged string");
                return false;
            }
            return true;
        }
        if (c == '[' || c == '{')
            return Container(value, nDepth);
        if (Word("null")) {
            value.kind = JsonValue::Kind::Null;
            return true;
        }
        if (Word("true") || Word("false")) {
            value.kind = JsonValue::Kind::Bool;
            // Word has moved the cursor, but c still holds the first letter, which tells true from
            // false.
            value.bValue = c == 't';
            return true;
        }
        value.kind = JsonValue::Kind::Number;
        // The number is checked but not converted, so its digits reach the caller exactly as
        // written.
        if (!Number(value.text)) {
            Fail("a value expected");
            return false;
        }
        return true;
    }

    // An array of numbers is kept; any other array or object is read past.
    bool Container(JsonValue& value, int nDepth)
    {
        const char close = m_text[m_at] == '[' ? ']' : '}';
        const bool bArray = close == ']';
        ++m_at;
        // Starts out as a number array and drops to Other at the first item of another kind. An
        // empty [] therefore stays a NumberArray with no numbers.
        value.kind = bArray ? JsonValue::Kind::NumberArray : JsonValue::Kind::Other;
        SkipBlanks();
        if (Eat(close))
            return true;
        do {
            SkipBlanks();
            if (!bArray) {
                std::string key;
                SkipBlanks();
                if (!String(key)) {
                    Fail("a key expected");
                    return false;
                }
                SkipBlanks();
                if (!Eat(':')) {
                    Fail("':' expected");
                    return false;
                }
            }
            JsonValue item;
            // Items that will not be kept are still parsed in full, so damage inside a nested
            // value fails the whole line.
            if (!Value(item, nDepth + 1))
                return false;
            if (bArray && item.kind == JsonValue::Kind::Number)
                value.numbers.push_back(std::move(item.text));
            else
                value.kind = JsonValue::Kind::Other;
            SkipBlanks();
        } while (Eat(','));
        if (!Eat(close)) {
            Fail(bArray ? "',' or ']' expected" : "',' or '}' expected");
            return false;
        }
        // Numbers may have been gathered before or after the item that changed the kind: [1,"a",2]
        // collects 1 and 2, and both are dropped here.
        if (value.kind == JsonValue::Kind::Other)
            value.numbers.clear();
        return true;
    }

    // JSON's number grammar: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number(std::string& text)
    {
        const size_t nFrom = m_at;
        // Moves past a run of digits and tells whether there was at least one.
        const auto digits = [this] {
            const size_t n = m_at;
            while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
                ++m_at;
            return m_at > n;
        };
        Eat('-');
        if (!digits())
            return false;
        // A point must have a digit after it, so "1." fails, while a number without a point skips
        // the test.
        if (Eat('.') && !digits())
            return false;
        if (Eat('e') || Eat('E')) {
            // Takes at most one sign: the minus is tried only when there was no plus.
            if (!Eat('+'))
                Eat('-');
            if (!digits())
                return false;
        }
        text.assign(m_text.substr(nFrom, m_at - nFrom));
        return true;
    }

    // Writes one to four bytes, the first telling the length and the others carrying six bits
    // each. Code 0xE9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
    static void AppendUtf8(std::string& out, uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool Hex4(uint32_t& code)
    {
        // Checked once up front so that the loop can read four characters without testing for the
        // end.
        if (m_at + 4 > m_text.size())
            return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = m_text[m_at++];
            // Makes room for the next digit, the first being the highest: "00e9" gives 0xE9.
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                code |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                code |= static_cast<uint32_t>(h - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // Expects the cursor on the opening quote and leaves it after the closing one. On failure out
    // may hold the part decoded so far.
    bool String(std::string& out)
    {
        if (!Eat('"'))
            return false;
        out.clear();
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return true;
            // Control characters must be escaped inside a string. The cast matters where char is
            // signed: without it, bytes of 0x80 and above, as in UTF-8 text, would be negative and
            // refused too.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size())
                return false;
            const char e = m_text[m_at++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                uint32_t code = 0;
                if (!Hex4(code))
                    return false;
                // A surrogate pair is one character beyond the first plane.
                if (code >= 0xD800 && code < 0xDC00 && Word("\\u")) {
                    uint32_t low = 0;
                    if (!Hex4(low) || low < 0xDC00 || low >= 0xE000)
                        return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, code);
                break;
            }
            default:
                return false;
            }
        }
        // The text ran out before a closing quote.
        return false;
    }

    std::string_view m_text;
    // Stays at or below the text's size, which keeps substr in Word from throwing.
    size_t m_at = 0;
    std::string m_error;
};

}  // namespace

// Sets error only on failure; after a success it keeps whatever the caller had in it.
std::optional<JsonMembers> ReadJsonObject(std::string_view line, std::string& error)
{
    CJsonReader reader(line);
    std::optional<JsonMembers> members = reader.Object();
    if (!members)
        error = reader.Error();
    return members;
}
