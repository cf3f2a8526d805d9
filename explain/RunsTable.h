#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct JsonValue;
struct ParameterTexts;
struct RunSummary;

/// \brief One run of the runs table: what a lesson compares runs by.
///
/// Each figure carries the name the run summary gives it and is written as
/// the summary writes it (RunReport.h); a row is made by reading a summary.
struct RunRow
{
    std::string genomeFile;           // genome_file: the path as the program was given it
    int64_t nGenomeLength = 0;        // genome_length
    double dErrorRate = 0.0;          // error_rate
    int64_t nKeySize = 0;             // key_size
    double dTargetCoverage = 0.0;     // target_coverage
    int64_t nReadSize = 0;            // read_size
    bool bReadHasErrors = false;      // read_has_errors
    int64_t nSeed = 0;                // seed
    int64_t nReadsRead = 0;           // reads_read
    int64_t nReadsMapped = 0;         // reads_mapped
    double dCoverage = 0.0;           // coverage: bases placed / genome length
    std::optional<double> accuracy;   // accuracy, percent; none when the run did not complete
    std::optional<double> majorityAccuracy;   // majority_accuracy: a majority vote on the same counts
    std::optional<double> predictedAccuracy;  // predicted_accuracy
    int64_t nIslands = 0;             // islands
    int64_t nGaps = 0;                // gaps
    double dExpectedIslands = 0.0;    // expected_islands
    double dExpectedGaps = 0.0;       // expected_gaps
    bool bCompleted = false;          // completed
    std::string stopped;              // stopped: why an unfinished run stopped; empty when completed
    double dSeconds = 0.0;            // seconds
    std::string finishedAt;           // finished_at: UTC, "2026-12-17T07:03:41Z"; may be empty
    std::vector<int> histogram;       // histogram: positions per depth from 0
    /// map_depths: the depth at kMapSamples evenly spread positions
    /// (position j * length / kMapSamples), for the map of a compared run.
    std::vector<int> mapDepths;

    bool operator==(const RunRow&) const = default;
};

/// Positions a row keeps the depth of for its map.
inline constexpr int kMapSamples = 1024;

/// \brief One column of the table: the summary's key, the window's heading
/// and the value's text.
struct RunColumn
{
    const char* pKey;
    const char* pHeading;
    /// The value as JSON text ("0.3", "true", "null", a quoted string).
    std::string (*json)(const RunRow& row);
    /// Takes the value; false when it is not of the column's kind.
    bool (*read)(RunRow& row, const JsonValue& value);
    /// The row's text, for a column of text (its cell is the text itself).
    std::string RunRow::*pText;
    /// What the value must be, for the note on a damaged line ("a number").
    const char* pKind;
    /// A line without this key is not a run.
    bool bRequired;
};

/// \brief The table's columns, in the order of the TSV and the window.
std::span<const RunColumn> RunColumns();

/// \brief A cell as the TSV and the window show it: numbers as the summary
/// writes them, strings as they are (tabs and line ends as blanks), an
/// absent figure (null) as an empty cell.
std::string RunCell(const RunRow& row, const RunColumn& column);

/// \brief A cell as the window's and the page's tables show it: the genome
/// by its file's name, a fraction to six significant digits ("%.6g"; the
/// TSV keeps it whole), anything else as RunCell() gives it.
std::string ShownRunCell(const RunRow& row, const RunColumn& column);

/// \brief A row from a run summary's JSON (the runner's --json, the
/// window's and the page's Save Summary) or a line of the runs file. Nothing,
/// with the reason in \p error, when the text is not an object or lacks a
/// figure a run has.
std::optional<RunRow> ReadRunRow(std::string_view json, std::string& error);

/// \brief The row of an ended run: its summary read back, plus the map's
/// depths and \p finishedAt. For a finished run (one pass over its depths).
RunRow MakeRunRow(const RunSummary& run, std::string finishedAt);

/// \brief What repeats the run of \p row: its parameters in the boxes'
/// forms (each figure as the row's text has it) and its seed, with the
/// checks the runner makes of its options. False with the refusal in \p
/// error when the row holds a value no run takes (a hand-edited seed of -5,
/// a target coverage of 2.5, a key size of 40): it is then not turned into
/// some other value. \p texts are the row's either way.
bool RunRowParameters(const RunRow& row, ParameterTexts& texts, uint32_t& nSeed, std::string& error);

/// \brief The current time as finished_at writes it.
std::string UtcTimestamp();

/// \brief A row as one line of the runs file (no line end): every column,
/// then the histogram and the map's depths.
std::string RunJsonLine(const RunRow& row);

/// \brief A line of the runs file that is no row: kept as it stands, so
/// that a rewrite of the file never drops what it could not read.
struct UnreadLine
{
    size_t nRowsBefore = 0;  // the rows read before it
    std::string text;        // the line, without its line end

    bool operator==(const UnreadLine&) const = default;
};

/// \brief What a runs file held: the rows it could read, the lines it could
/// not, and a note for each of those ("line 3 skipped: ...").
struct RunsFileContents
{
    std::vector<RunRow> rows;
    std::vector<UnreadLine> unread;
    std::vector<std::string> notes;
};

/// \brief Reads the runs file's text leniently: a damaged line (not JSON,
/// a figure missing or of the wrong kind, cut short by a crash) is skipped
/// with a note, kept in unread, and the other rows kept; blank lines are no
/// runs.
RunsFileContents ReadRunsText(std::string_view text);

/// \brief Reads the runs file at \p path. A file that is not there is an
/// empty table; one that cannot be read gives a note.
RunsFileContents ReadRunsFile(const std::string& path);

/// \brief Writes \p rows as the runs file at \p path whole or not at all
/// (WriteFileAtomically): an old file stays as it was when the write fails.
/// The \p unread lines go back as they stand, each after the rows it
/// followed (at the end once fewer rows are left).
bool WriteRunsFile(const std::string& path, const std::vector<RunRow>& rows, std::string& error,
                   const std::vector<UnreadLine>& unread = {});

/// \brief The table as TSV: a line of the columns' keys, then one line a row.
std::string RunsTsv(std::span<const RunRow> rows);

/// \brief Writes RunsTsv() to \p path atomically ("-": standard output).
bool SaveRunsTsv(const std::string& path, std::span<const RunRow> rows, std::string& error);

/// \brief The file's name of \p path, without its folder ('/' or '\').
std::string GenomeFileName(std::string_view path);
