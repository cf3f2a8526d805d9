/*
 * Turns a run's results into the text of its output files: JSON objects, FASTA, bedGraph and a
 * histogram table. The JSON adders each make a value's text and pass it through one raw adder,
 * which keeps the separators right, while doubles go through the shortest-decimal conversion. The
 * file writers send their pieces to a CTextOut and return nothing, so a failed write shows only in
 * that output's own state. Genome records hold kept bases plus notes of dropped letters, and the
 * code for depths and bases merges the two to get back to the file's positions.
 */
#include "Formats.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The key is escaped here but jsonText goes in as it stands, so it must already be valid JSON. A
// key added twice appears twice.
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

// An empty span gives "[]".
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

std::string ShortestDecimal(double d)
{
    // Only NaN differs from itself. Below, infinity minus infinity is NaN, which is unequal to 0,
    // while a finite d gives exactly 0.
    if (d != d)
        return "nan";
    if (d - d != 0.0)
        return d < 0 ? "-inf" : "inf";
    // The sign bit, unlike d < 0, also catches negative zero. Everything after works on the
    // absolute value.
    std::string text = std::signbit(d) ? "-" : "";
    if (d == 0.0)
        return text + "0";
    // The fewest significant digits that read back as the same double; printf
    // rounds correctly, so the first precision that reads back is the one.
    char sci[40];
    // Precision 16 means 17 significant digits, which are enough for any double, so the loop
    // always leaves a text that reads back. For 0.3 the first try, "3e-01", already does.
    for (int nPrecision = 0; nPrecision < 17; ++nPrecision) {
        std::snprintf(sci, sizeof sci, "%.*e", nPrecision, std::fabs(d));
        if (std::strtod(sci, nullptr) == std::fabs(d))
            break;
    }
    // sci is "D.DDDDe+XX" (or "De+XX"; the point is the locale's, a comma
    // in some): its digits and exponent.
    const char* pE = std::strchr(sci, 'e');
    const int nExponent = std::atoi(pE + 1);
    std::string digits;
    for (const char* p = sci; p < pE; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int nDigits = static_cast<int>(digits.size());

    // Scientific as printf writes it: "D.DDDe-05", at least two exponent digits.
    std::string scientific = digits;
    if (nDigits > 1)
        scientific.insert(1, 1, '.');
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", nExponent < 0 ? '-' : '+', std::abs(nExponent));
    scientific += exponent;
    // Fixed with the same digits.
    std::string fixed;
    // With digits "123" and exponent -3 this gives "0." then two zeros then "123": 0.00123.
    if (nExponent < 0) {
        fixed.assign("0.");
        fixed.append(static_cast<size_t>(-nExponent - 1), '0');
        fixed.append(digits);
    }
    else if (nExponent + 1 >= nDigits) {
        // A whole number is written with its exact digits, as many as the
        // shortest ones with their zeros (to_chars does so too).
        char whole[400];
        // The largest double has 309 digits before the point, so the buffer holds any value.
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(d));
        fixed.assign(whole);
    } else {
        fixed.assign(digits);
        // Digits "48502" with exponent 1 get the point at index 2: 48.502.
        fixed.insert(static_cast<size_t>(nExponent + 1), 1, '.');
    }
    // The shorter form; fixed on a tie.
    return text + (scientific.size() < fixed.size() ? scientific : fixed);
}

std::string CJsonObject::Number(double d)
{
    // JSON has no infinity or NaN.
    if (d != d || d - d != 0.0)
        return "null";
    return ShortestDecimal(d);
}

std::string CJsonObject::Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied unchanged.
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

// nLineWidth must be positive, since a width of 0 would never advance the loop. The last line may
// be shorter, and empty bases leave only the header line.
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
        // Runs of equal depth in the file's coordinates: letters the run
        // dropped have no base, so depth 0.
        int64_t nRunStart = 0, nRunEnd = 0;
        // No depth of 0 or more equals -1, so the first stretch always opens a run, and emit skips
        // the empty one before it.
        int nRunDepth = -1;
        const auto emit = [&] {
            if (nRunEnd == nRunStart)
                return;
            out.Write(record.name);
            const int n = std::snprintf(line, sizeof line, "\t%lld\t%lld\t%d\n", static_cast<long long>(nRunStart),
                                        static_cast<long long>(nRunEnd), nRunDepth);
            out.Write(std::string_view(line, static_cast<size_t>(n)));
        };
        const auto extend = [&](int nDepth, int64_t nLetters) {
            // With depths 3, 3, 3, 0 and two letters dropped at 2, the lines are 0-2 at 3, 2-4 at
            // 0, 4-5 at 3 and 5-6 at 0.
            if (nDepth != nRunDepth) {
                emit();
                nRunStart = nRunEnd;
                nRunDepth = nDepth;
            }
            nRunEnd += nLetters;
        };
        size_t nNextDrop = 0;
        // q counts kept bases and goes one past the last, so that letters dropped after the final
        // base are still covered. The dropped runs must be in order of nAt, or the scan stops at
        // one it has passed.
        for (int64_t q = 0; q <= record.nLength; ++q) {
            for (; nNextDrop < record.dropped.size() && record.dropped[nNextDrop].nAt == q; ++nNextDrop)
                extend(0, record.dropped[nNextDrop].nLength);
            if (q < record.nLength)
                extend(depthAt(static_cast<int>(record.nStart + q)), 1);
        }
        // A run is written only when the depth changes, so the record's last one is still pending
        // here.
        emit();
    }
}

std::string InInputCoordinates(const GenomeRecord& record, std::string_view bases, char cDropped)
{
    std::string text;
    text.reserve(static_cast<size_t>(record.InputLength()));
    int64_t nFrom = 0;
    for (const DroppedRun& run : record.dropped) {
        // nAt is an offset into the kept bases, not into the result: "ACGT" with three letters
        // dropped at 2 and 'N' as filler becomes "ACNNNGT".
        text.append(bases.substr(static_cast<size_t>(nFrom), static_cast<size_t>(run.nAt - nFrom)));
        text.append(static_cast<size_t>(run.nLength), cDropped);
        nFrom = run.nAt;
    }
    text.append(bases.substr(static_cast<size_t>(nFrom)));
    return text;
}

// The bin's index is the depth; bins holding 0 are written too, so the depths have no gaps.
void WriteHistogramTsv(CTextOut& out, std::span<const int> bins)
{
    out.Write("depth\tpositions\n");
    char line[32];
    for (size_t d = 0; d < bins.size(); ++d) {
        const int n = std::snprintf(line, sizeof line, "%zu\t%d\n", d, bins[d]);
        out.Write(std::string_view(line, static_cast<size_t>(n)));
    }
}
