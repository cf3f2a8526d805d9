/*
 * Reads and writes run records as JSON lines and also gives them out as TSV and table cells, all
 * driven by one constant table that pairs each key with a writer, a reader and a kind. Reading
 * goes from file text to lines to ReadRunRow(), where each column's reader fills one member of the
 * row; writing walks the same columns in the same order. The two integer lists lie outside that
 * table and are handled separately. A line that cannot be read travels with the number of rows
 * before it, so a rewrite can put it back in place.
 */
#include "RunsTable.h"

#include "AtomicFile.h"
#include "Formats.h"
#include "JsonLine.h"
#include "ParameterRules.h"
#include "RunReport.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

namespace {

// ---- Reading one value of a column's kind. ----

bool ReadNumber(const JsonValue& value, double& d)
{
    if (value.kind != JsonValue::Kind::Number)
        return false;
    // The whole text, in the C locale whatever the program's, and in range:
    // 1e400 is damage, not 0. (The browser's library has no from_chars for
    // floating point.)
    std::istringstream in(value.text);
    in.imbue(std::locale::classic());
    in >> d;
    // The order of the two tests matters: reading up to the end sets the end flag, and peek() on
    // such a stream sets the fail flag as well. Text left over, as in "0.3x", makes peek() return
    // a character and the value is refused.
    return !in.fail() && in.peek() == std::char_traits<char>::eof();
}

// Takes plain decimal digits with an optional minus: "1.0" and "1e3" stop the parse before the end
// and are refused, though a JSON number may be written so.
bool ReadInteger(const JsonValue& value, int64_t& n)
{
    if (value.kind != JsonValue::Kind::Number)
        return false;
    // The whole text, and in range: a 20-digit seed is damage, not 0.
    const char* const pEnd = value.text.data() + value.text.size();
    const std::from_chars_result r = std::from_chars(value.text.data(), pEnd, n);
    return r.ptr == pEnd && r.ec == std::errc();
}

// Fills the list element by element, so after a false return it may hold the first part of the
// numbers; ReadRunRow() then drops the whole row.
bool ReadIntegers(const JsonValue& value, std::vector<int>& out)
{
    if (value.kind != JsonValue::Kind::NumberArray)
        return false;
    out.clear();
    out.reserve(value.numbers.size());
    for (const std::string& text : value.numbers) {
        int n = 0;
        const char* const pEnd = text.data() + text.size();
        const std::from_chars_result r = std::from_chars(text.data(), pEnd, n);
        if (r.ptr != pEnd || r.ec != std::errc())
            return false;
        out.push_back(n);
    }
    return true;
}

// ---- A column of each kind, by the row's member. ----

template <double RunRow::*M>
std::string NumberJson(const RunRow& row)
{
    return CJsonObject::Number(row.*M);
}
template <double RunRow::*M>
bool NumberRead(RunRow& row, const JsonValue& value)
{
    return ReadNumber(value, row.*M);
}

// The member pointer is a template argument, so each instance is an ordinary function whose
// address fits the function pointers of RunColumn.
template <int64_t RunRow::*M>
std::string IntegerJson(const RunRow& row)
{
    return std::to_string(row.*M);
}
template <int64_t RunRow::*M>
bool IntegerRead(RunRow& row, const JsonValue& value)
{
    return ReadInteger(value, row.*M);
}

template <bool RunRow::*M>
std::string BoolJson(const RunRow& row)
{
    return row.*M ? "true" : "false";
}
template <bool RunRow::*M>
bool BoolRead(RunRow& row, const JsonValue& value)
{
    // Stored before the kind is checked; a false return makes ReadRunRow() discard the row, so the
    // stray value goes no further.
    row.*M = value.bValue;
    return value.kind == JsonValue::Kind::Bool;
}

// A figure that may be absent (null).
template <std::optional<double> RunRow::*M>
std::string OptionalJson(const RunRow& row)
{
    return row.*M ? CJsonObject::Number(*(row.*M)) : "null";
}
template <std::optional<double> RunRow::*M>
bool OptionalRead(RunRow& row, const JsonValue& value)
{
    (row.*M).reset();
    if (value.kind == JsonValue::Kind::Null)
        return true;
    // Read into a local first, so that a refused value leaves the member absent, not holding a
    // number.
    double d = 0.0;
    if (!ReadNumber(value, d))
        return false;
    row.*M = d;
    return true;
}

// A text; empty is written as null (the summary's "stopped" of a completed run).
template <std::string RunRow::*M>
std::string TextJson(const RunRow& row)
{
    // TextRead() turns null back into an empty string, so an empty text survives a write and a
    // read unchanged.
    return (row.*M).empty() ? "null" : CJsonObject::Quoted(row.*M);
}
template <std::string RunRow::*M>
bool TextRead(RunRow& row, const JsonValue& value)
{
    (row.*M).clear();
    if (value.kind == JsonValue::Kind::Null)
        return true;
    row.*M = value.text;
    return value.kind == JsonValue::Kind::String;
}

// Each macro fills four neighbouring fields of RunColumn in their declared order: json, read,
// pText, pKind. Only the text kind sets pText, which RunCell() tests to tell text columns from the
// others.
#define SEQ_NUMBER(m) &NumberJson<&RunRow::m>, &NumberRead<&RunRow::m>, nullptr, "a number"
#define SEQ_INTEGER(m) &IntegerJson<&RunRow::m>, &IntegerRead<&RunRow::m>, nullptr, "a whole number"
#define SEQ_BOOL(m) &BoolJson<&RunRow::m>, &BoolRead<&RunRow::m>, nullptr, "true or false"
#define SEQ_OPTIONAL(m) &OptionalJson<&RunRow::m>, &OptionalRead<&RunRow::m>, nullptr, "a number or null"
#define SEQ_TEXT(m) &TextJson<&RunRow::m>, &TextRead<&RunRow::m>, &RunRow::m, "a text or null"

// The keys are the run summary's (RunReport.cpp), but expected_gaps and
// finished_at, which only the table has.
const RunColumn kColumns[] = {
    {"genome_file", "Genome", SEQ_TEXT(genomeFile), true},
    {"genome_length", "Length", SEQ_INTEGER(nGenomeLength), true},
    {"error_rate", "Error rate", SEQ_NUMBER(dErrorRate), true},
    {"key_size", "Key size", SEQ_INTEGER(nKeySize), true},
    {"target_coverage", "Target coverage", SEQ_NUMBER(dTargetCoverage), true},
    {"read_size", "Read size", SEQ_INTEGER(nReadSize), true},
    {"read_has_errors", "Read errors", SEQ_BOOL(bReadHasErrors), true},
    {"seed", "Seed", SEQ_INTEGER(nSeed), true},
    {"reads_read", "Reads read", SEQ_INTEGER(nReadsRead), true},
    {"reads_mapped", "Reads mapped", SEQ_INTEGER(nReadsMapped), true},
    {"coverage", "Coverage", SEQ_NUMBER(dCoverage), true},
    {"accuracy", "Accuracy %", SEQ_OPTIONAL(accuracy), true},
    {"majority_accuracy", "Majority vote %", SEQ_OPTIONAL(majorityAccuracy), false},
    {"predicted_accuracy", "Predicted %", SEQ_OPTIONAL(predictedAccuracy), false},
    {"islands", "Islands", SEQ_INTEGER(nIslands), false},
    {"gaps", "Gaps", SEQ_INTEGER(nGaps), false},
    {"expected_islands", "Expected islands", SEQ_NUMBER(dExpectedIslands), false},
    {"expected_gaps", "Expected gaps", SEQ_NUMBER(dExpectedGaps), false},
    {"completed", "Completed", SEQ_BOOL(bCompleted), true},
    {"stopped", "Stopped", SEQ_TEXT(stopped), false},
    {"seconds", "Seconds", SEQ_NUMBER(dSeconds), true},
    {"finished_at", "Finished (UTC)", SEQ_TEXT(finishedAt), false},
};

#undef SEQ_NUMBER
#undef SEQ_INTEGER
#undef SEQ_BOOL
#undef SEQ_OPTIONAL
#undef SEQ_TEXT

// These two lists have no column and so no cell in the TSV; ReadRunRow() and RunJsonLine() name
// them explicitly, and both must change if a list is added.
constexpr const char* kHistogramKey = "histogram";
constexpr const char* kMapKey = "map_depths";

}  // namespace

std::span<const RunColumn> RunColumns()
{
    return kColumns;
}

std::string RunCell(const RunRow& row, const RunColumn& column)
{
    if (column.pText) {
        // The string itself, not its JSON form; a tab or line end in it would
        // split the TSV's cells or rows.
        std::string text = row.*column.pText;
        for (char& c : text)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        return text;
    }
    std::string text = column.json(row);
    // Only columns without pText get here, so "null" means an absent figure; a text that happens
    // to read "null" was returned above as it stands.
    return text == "null" ? std::string() : text;
}

std::string ShownRunCell(const RunRow& row, const RunColumn& column)
{
    if (column.pText == &RunRow::genomeFile)
        return GenomeFileName(row.genomeFile);
    std::string cell = RunCell(row, column);
    const std::string_view kind = column.pKind;
    // The kinds are compared by content with the wording in the SEQ_ macros, so a change there
    // must be repeated here. Whole numbers are left out on purpose: "%.6g" would show 12345678 as
    // 1.23457e+07.
    if (!cell.empty() && (kind == "a number" || kind == "a number or null")) {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.6g", std::strtod(cell.c_str(), nullptr));
        cell = shown;
    }
    return cell;
}

std::optional<RunRow> ReadRunRow(std::string_view json, std::string& error)
{
    const std::optional<JsonMembers> members = ReadJsonObject(json, error);
    if (!members)
        return std::nullopt;
    RunRow row;
    bool bExpectedGaps = false;
    for (const RunColumn& column : kColumns) {
        const auto found = members->find(column.pKey);
        if (found == members->end()) {
            if (column.bRequired) {
                error = std::string("no ") + column.pKey;
                return std::nullopt;
            }
            continue;
        }
        if (!column.read(row, found->second)) {
            error = std::string(column.pKey) + " is not " + column.pKind;
            return std::nullopt;
        }
        // Only reached when the column was present and read well, so an explicit expected_gaps is
        // never overwritten by the fallback below.
        bExpectedGaps = bExpectedGaps || std::strcmp(column.pKey, "expected_gaps") == 0;
    }
    // A summary has no expected_gaps: on a line, islands and gaps alternate,
    // so the model expects as many gaps as islands.
    if (!bExpectedGaps)
        row.dExpectedGaps = row.dExpectedIslands;
    // Both lists may be absent or null, which leaves them empty; only a value of another form, or
    // with a number that does not fit an int, refuses the row.
    for (const auto& [pKey, pList] : {std::pair{kHistogramKey, &row.histogram}, std::pair{kMapKey, &row.mapDepths}}) {
        const auto found = members->find(pKey);
        if (found != members->end() && found->second.kind != JsonValue::Kind::Null &&
            !ReadIntegers(found->second, *pList)) {
            error = std::string(pKey) + " is not a list of whole numbers";
            return std::nullopt;
        }
    }
    return row;
}

RunRow MakeRunRow(const RunSummary& run, std::string finishedAt)
{
    // The summary's own text, read back: the table's figures are the
    // summary's, formatted by the same code.
    std::string error;
    // If the summary's text cannot be read back, the row starts from default values and the reason
    // is dropped; the time and the map depths are still filled in.
    RunRow row = ReadRunRow(SummaryJson(run), error).value_or(RunRow{});
    row.finishedAt = std::move(finishedAt);
    const CSequencer& s = *run.pSequencer;
    const int64_t nLength = s.GenomeLength();
    row.mapDepths.clear();
    if (nLength > 0) {
        row.mapDepths.reserve(kMapSamples);
        // The product is taken in 64 bits before the division. With length 2048 the positions are
        // 0, 2, 4 up to 2046; with length 512 each position is sampled twice. As j stays below
        // kMapSamples, the position stays below the length.
        for (int64_t j = 0; j < kMapSamples; ++j)
            row.mapDepths.push_back(s.Depth(static_cast<int>(j * nLength / kMapSamples)));
    }
    return row;
}

// The texts are filled before any check, which is why they are the row's even on refusal; nSeed is
// written only on success.
bool RunRowParameters(const RunRow& row, ParameterTexts& texts, uint32_t& nSeed, std::string& error)
{
    for (const RunColumn& column : kColumns) {
        const std::string_view key = column.pKey;
        if (key == "error_rate")
            texts.errorRate = RunCell(row, column);
        else if (key == "key_size")
            texts.keySize = RunCell(row, column);
        else if (key == "target_coverage")
            texts.targetCoverage = RunCell(row, column);
        else if (key == "read_size")
            texts.readSize = RunCell(row, column);
    }
    texts.bReadHasErrors = row.bReadHasErrors;
    error = CheckSeed(row.nSeed);
    // An empty error means the seed passed. When it did not, the short circuit skips the second
    // check, so the seed's message is the one returned.
    if (!error.empty() || !CheckParameterTexts(texts, error))
        return false;
    nSeed = static_cast<uint32_t>(row.nSeed);
    return true;
}

std::string UtcTimestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string RunJsonLine(const RunRow& row)
{
    CJsonObject json;
    for (const RunColumn& column : kColumns)
        json.AddRaw(column.pKey, column.json(row));
    json.AddIntegers(kHistogramKey, row.histogram);
    json.AddIntegers(kMapKey, row.mapDepths);
    return json.Text();
}

RunsFileContents ReadRunsText(std::string_view text)
{
    RunsFileContents contents;
    size_t nLine = 0;
    while (!text.empty()) {
        ++nLine;
        const size_t nEnd = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, nEnd);
        // Steps over the line end too, but not past the text when the last line has none: for
        // "a\nb" it removes 2 characters, then 1.
        text.remove_prefix(std::min(nEnd + 1, text.size()));
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        std::string error;
        if (std::optional<RunRow> row = ReadRunRow(line, error)) {
            contents.rows.push_back(std::move(*row));
        } else {
            // The row count at this moment is the line's place: with two rows read before it, it
            // is stored with 2. The list is therefore in rising order, which WriteRunsFile()
            // relies on.
            contents.unread.push_back({contents.rows.size(), std::string(line)});
            contents.notes.push_back("line " + std::to_string(nLine) + " skipped: " + error);
        }
    }
    return contents;
}

RunsFileContents ReadRunsFile(const std::string& path)
{
    std::error_code missing;
    if (!std::filesystem::exists(path, missing))
        return {};
    // Cleared so that an older error is not reported as this one's; if the open fails without
    // setting errno, the note falls back to EIO.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        RunsFileContents contents;
        contents.notes.push_back("cannot read '" + path + "': " + std::strerror(errno ? errno : EIO));
        return contents;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ReadRunsText(text.str());
}

bool WriteRunsFile(const std::string& path, const std::vector<RunRow>& rows, std::string& error,
                   const std::vector<UnreadLine>& unread)
{
    return WriteFileAtomically(
        path,
        [&rows, &unread](CTextOut& out) {
            auto pUnread = unread.begin();
            // Runs one turn past the last row, for lines that follow it. With 2 rows and unread
            // lines at 0 and 2, the output is line, row, row, line. If only 1 row is left, the
            // line at 2 is written in the final turn.
            for (size_t nRow = 0; nRow <= rows.size(); ++nRow) {
                // The lines that came before this row; all that are left after the last.
                for (; pUnread != unread.end() && (pUnread->nRowsBefore <= nRow || nRow == rows.size()); ++pUnread) {
                    out.Write(pUnread->text);
                    out.Put('\n');
                }
                if (nRow < rows.size()) {
                    out.Write(RunJsonLine(rows[nRow]));
                    out.Put('\n');
                }
            }
        },
        error);
}

std::string RunsTsv(std::span<const RunRow> rows)
{
    std::string tsv;
    for (const RunColumn& column : kColumns) {
        // The first column is recognised by its address, so tabs stand between cells and not
        // before the first.
        if (&column != kColumns)
            tsv += '\t';
        tsv += column.pKey;
    }
    tsv += '\n';
    for (const RunRow& row : rows) {
        for (const RunColumn& column : kColumns) {
            if (&column != kColumns)
                tsv += '\t';
            tsv += RunCell(row, column);
        }
        tsv += '\n';
    }
    return tsv;
}

bool SaveRunsTsv(const std::string& path, std::span<const RunRow> rows, std::string& error)
{
    return WriteFileOrStdout(path, [&rows](CTextOut& out) { out.Write(RunsTsv(rows)); }, error);
}

// Both separators count on every platform: "data\x.fa" gives "x.fa". A path ending in a separator
// gives an empty name.
std::string GenomeFileName(std::string_view path)
{
    const size_t nSlash = path.find_last_of("/\\");
    return std::string(nSlash == std::string_view::npos ? path : path.substr(nSlash + 1));
}
