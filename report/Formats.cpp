#include "Formats.h"

#include <charconv>
#include <cstdio>

void CJsonObject::AddRaw(std::string_view key, std::string_view jsonText)
{
    if (!m_members.empty())
        m_members += ',';
    m_members += Quoted(key);
    m_members += ':';
    m_members += jsonText;
}

void CJsonObject::AddNumber(std::string_view key, double d)
{
    AddRaw(key, Number(d));
}

void CJsonObject::AddInteger(std::string_view key, int64_t n)
{
    AddRaw(key, std::to_string(n));
}

void CJsonObject::AddBool(std::string_view key, bool b)
{
    AddRaw(key, b ? "true" : "false");
}

void CJsonObject::AddString(std::string_view key, std::string_view text)
{
    AddRaw(key, Quoted(text));
}

void CJsonObject::AddIntegers(std::string_view key, std::span<const int> values)
{
    std::string array = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            array += ',';
        array += std::to_string(values[i]);
    }
    AddRaw(key, array + "]");
}

std::string CJsonObject::Number(double d)
{
    char text[32];
    const auto [p, ec] = std::to_chars(text, text + sizeof text, d);
    // JSON has no infinity or NaN.
    if (ec != std::errc() || d != d || d - d != 0.0)
        return "null";
    return std::string(text, p);
}

std::string CJsonObject::Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n')
            quoted += "\\n";
        else if (c == '\t')
            quoted += "\\t";
        else if (u < 0x20 || u == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", u);
            quoted += escape;
        } else
            quoted += c;
    }
    return quoted + "\"";
}

void WriteFastaRecord(CTextOut& out, std::string_view header, std::string_view bases, int nLineWidth)
{
    out.Put('>');
    out.Write(header);
    out.Put('\n');
    for (size_t q = 0; q < bases.size(); q += static_cast<size_t>(nLineWidth)) {
        out.Write(bases.substr(q, static_cast<size_t>(nLineWidth)));
        out.Put('\n');
    }
}

void WriteBedGraph(CTextOut& out, std::string_view trackLine, const std::vector<GenomeRecord>& records,
                   const std::function<int(int)>& depthAt)
{
    out.Write(trackLine);
    out.Put('\n');
    char line[64];
    for (const GenomeRecord& record : records) {
        const auto nOffset = static_cast<int>(record.nStart);
        const auto nLength = static_cast<int>(record.nLength);
        int nStart = 0;
        while (nStart < nLength) {
            const int nDepth = depthAt(nOffset + nStart);
            int nEnd = nStart + 1;
            while (nEnd < nLength && depthAt(nOffset + nEnd) == nDepth)
                ++nEnd;
            out.Write(record.name);
            const int n = std::snprintf(line, sizeof line, "\t%d\t%d\t%d\n", nStart, nEnd, nDepth);
            out.Write(std::string_view(line, static_cast<size_t>(n)));
            nStart = nEnd;
        }
    }
}

void WriteHistogramTsv(CTextOut& out, std::span<const int> bins)
{
    out.Write("depth\tpositions\n");
    char line[32];
    for (size_t d = 0; d < bins.size(); ++d) {
        const int n = std::snprintf(line, sizeof line, "%zu\t%d\n", d, bins[d]);
        out.Write(std::string_view(line, static_cast<size_t>(n)));
    }
}
