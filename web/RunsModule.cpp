// The runs table for the page: the page keeps the rows (runs-file lines) in
// the browser's storage and asks the module for everything computed from
// them: the table's cells, the TSV, the notes on damaged lines and the
// comparison's data, so that the page holds no copy of a column, a format or
// a legend. Each stored line carries its run's identity ("run_id", which
// the runs file's readers pass over), so that a tab acts on the run it
// shows even after another tab has changed the table.
#include "JsonLine.h"
#include "RunsCompare.h"
#include "RunLink.h"
#include "RunsTable.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kIdKey = "run_id";

// A stored row: its line, its run and its identity: its run_id, or for a
// line stored without one its text and how many equal lines came before.
struct StoredRow
{
    std::string_view line;
    RunRow row;
    std::string id;
};

// The rows of a runs file's text the table shows, in order; damaged lines
// are none.
std::vector<StoredRow> StoredRows(std::string_view text)
{
    std::vector<StoredRow> rows;
    for (size_t nStart = 0; nStart < text.size();) {
        size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string_view::npos)
            nEnd = text.size();
        const std::string_view line = text.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        RunsFileContents one = ReadRunsText(line);
        if (one.rows.empty())
            continue;
        std::string error;
        const std::optional<JsonMembers> members = ReadJsonObject(line, error);
        const auto found = members ? members->find(kIdKey) : JsonMembers::const_iterator();
        std::string id;
        if (members && found != members->end() && found->second.kind == JsonValue::Kind::String &&
            !found->second.text.empty()) {
            id = found->second.text;
        } else {
            const auto nSame = std::count_if(rows.begin(), rows.end(),
                                             [line](const StoredRow& r) { return r.line == line; });
            id = std::string(line) + "#" + std::to_string(nSame);
        }
        rows.push_back(StoredRow{line, std::move(one.rows.front()), std::move(id)});
    }
    return rows;
}

bool Chosen(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The keys of the columns, in the table's order, and their headings.
emscripten::val RunsColumns()
{
    emscripten::val columns = emscripten::val::array();
    for (const RunColumn& column : RunColumns()) {
        emscripten::val c = emscripten::val::object();
        c.set("key", std::string(column.pKey));
        c.set("heading", std::string(column.pHeading));
        columns.call<void>("push", c);
    }
    return columns;
}

// The rows of a runs file's text: each row's cells as the window's table
// shows them, its identity and genome's path, and a note per skipped line.
emscripten::val RunsCells(const std::string& text)
{
    const RunsFileContents contents = ReadRunsText(text);
    emscripten::val rows = emscripten::val::array();
    for (const RunRow& row : contents.rows) {
        emscripten::val cells = emscripten::val::array();
        for (const RunColumn& column : RunColumns())
            cells.call<void>("push", ShownRunCell(row, column));
        rows.call<void>("push", cells);
    }
    emscripten::val notes = emscripten::val::array();
    for (const std::string& note : contents.notes)
        notes.call<void>("push", note);
    emscripten::val ids = emscripten::val::array();
    emscripten::val paths = emscripten::val::array();
    for (const StoredRow& stored : StoredRows(text)) {
        ids.call<void>("push", stored.id);
        paths.call<void>("push", stored.row.genomeFile);
    }
    emscripten::val out = emscripten::val::object();
    out.set("rows", rows);
    out.set("ids", ids);
    out.set("paths", paths);
    out.set("notes", notes);
    return out;
}

std::string RunsTsvOf(const std::string& text)
{
    return RunsTsv(ReadRunsText(text).rows);
}

// The comparison of the rows whose identities \p ids holds, in the table's
// order, each named by its number there.
emscripten::val CompareRunsOf(const std::string& text, const emscripten::val& ids)
{
    const std::vector<std::string> wanted = emscripten::vecFromJSArray<std::string>(ids);
    const std::vector<StoredRow> all = StoredRows(text);
    std::vector<const RunRow*> rows;
    std::vector<int> chosen;
    for (size_t i = 0; i < all.size(); ++i)
        if (Chosen(wanted, all[i].id)) {
            rows.push_back(&all[i].row);
            chosen.push_back(static_cast<int>(i + 1));
        }
    const RunsComparison comparison = CompareRuns(rows, chosen);
    emscripten::val out = emscripten::val::object();
    out.set("points", comparison.dPoints);
    out.set("xMax", comparison.dXMax);
    out.set("yMax", comparison.dYMax);
    emscripten::val runs = emscripten::val::array();
    for (const ComparedRun& run : comparison.runs) {
        emscripten::val r = emscripten::val::object();
        r.set("color", run.color);
        r.set("legend", run.legend);
        r.set("values", emscripten::val::array(run.values));
        r.set("genomeLength", static_cast<double>(run.nGenomeLength));
        r.set("meanDepth", run.dMeanDepth);
        r.set("mapDepths", emscripten::val::array(run.mapDepths));
        r.set("targetCoverage", run.dTargetCoverage);
        runs.call<void>("push", r);
    }
    out.set("runs", runs);
    return out;
}

// The address query of each row's link: its genome, parameters and seed,
// and an aborted run's read count, so that opening it repeats the run. A
// row whose figures no run takes keeps them as they stand in its link,
// which then refuses them by name (never another seed or coverage).
emscripten::val RunLinks(const std::string& text)
{
    emscripten::val links = emscripten::val::array();
    for (const RunRow& row : ReadRunsText(text).rows) {
        ParameterTexts texts;
        uint32_t nSeed = 0;
        std::string refusal;
        RunRowParameters(row, texts, nSeed, refusal);
        links.call<void>("push", RunLinkQuery(texts, &row.genomeFile, row.nSeed, row.bCompleted ? 0 : row.nReadsRead));
    }
    return links;
}

// The runs file's text without the rows whose identities \p ids holds; a
// damaged line stays as it is, as the window keeps it: what could not be
// read is never dropped.
std::string RunsWithout(const std::string& text, const emscripten::val& ids)
{
    const std::vector<std::string> dropped = emscripten::vecFromJSArray<std::string>(ids);
    const std::vector<StoredRow> rows = StoredRows(text);
    size_t nNext = 0;
    std::string out;
    for (size_t nStart = 0; nStart < text.size();) {
        size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = text.size();
        const std::string_view line(text.data() + nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (nNext < rows.size() && rows[nNext].line.data() == line.data()) {
            if (!Chosen(dropped, rows[nNext].id)) {
                out += line;
                out += '\n';
            }
            ++nNext;
        } else if (!ReadRunsText(line).unread.empty()) {
            out += line;
            out += '\n';
        }
    }
    return out;
}

// A run's line as stored: \p line with the identity \p id in front.
std::string WithIdentity(const std::string& line, const std::string& id)
{
    if (line.empty() || line[0] != '{' || id.empty())
        return line;
    std::string out = "{\"" + std::string(kIdKey) + "\":\"";
    for (const char c : id)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')
            out += c;
    out += "\",";
    out.append(line, 1);
    return out;
}

}  // namespace

EMSCRIPTEN_BINDINGS(runs)
{
    emscripten::function("runsColumns", &RunsColumns);
    emscripten::function("runsCells", &RunsCells);
    emscripten::function("runsTsv", &RunsTsvOf);
    emscripten::function("compareRuns", &CompareRunsOf);
    emscripten::function("runLinks", &RunLinks);
    emscripten::function("runsWithout", &RunsWithout);
    emscripten::function("withIdentity", &WithIdentity);
}
