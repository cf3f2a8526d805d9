// The runs table for the page: the page keeps the rows (runs-file lines) in
// the browser's storage and asks the module for everything computed from
// them: the table's cells, the TSV, the notes on damaged lines and the
// comparison's data, so that the page holds no copy of a column, a format or
// a legend.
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

// The rows of a runs file's text: each row's cells as the TSV writes them,
// and a note per skipped line.
emscripten::val RunsCells(const std::string& text)
{
    const RunsFileContents contents = ReadRunsText(text);
    emscripten::val rows = emscripten::val::array();
    for (const RunRow& row : contents.rows) {
        emscripten::val cells = emscripten::val::array();
        for (const RunColumn& column : RunColumns())
            cells.call<void>("push", RunCell(row, column));
        rows.call<void>("push", cells);
    }
    emscripten::val notes = emscripten::val::array();
    for (const std::string& note : contents.notes)
        notes.call<void>("push", note);
    emscripten::val out = emscripten::val::object();
    out.set("rows", rows);
    out.set("notes", notes);
    return out;
}

std::string RunsTsvOf(const std::string& text)
{
    return RunsTsv(ReadRunsText(text).rows);
}

// The comparison of the rows numbered in \p numbers (1-based) of a runs
// file's text.
emscripten::val CompareRunsOf(const std::string& text, const emscripten::val& numbers)
{
    const std::vector<RunRow> all = ReadRunsText(text).rows;
    std::vector<const RunRow*> rows;
    std::vector<int> chosen;
    for (const int n : emscripten::vecFromJSArray<int>(numbers))
        if (n >= 1 && static_cast<size_t>(n) <= all.size()) {
            rows.push_back(&all[static_cast<size_t>(n - 1)]);
            chosen.push_back(n);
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

// The runs file's text without the rows numbered in \p numbers (1-based, as
// the table numbers them); a damaged line stays as it is, as the window
// keeps it: what could not be read is never dropped.
std::string RunsWithout(const std::string& text, const emscripten::val& numbers)
{
    const std::vector<int> dropped = emscripten::vecFromJSArray<int>(numbers);
    std::string out;
    int nRow = 0;
    for (size_t nStart = 0; nStart < text.size();) {
        size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = text.size();
        const std::string_view line(text.data() + nStart, nEnd - nStart);
        nStart = nEnd + 1;
        const RunsFileContents one = ReadRunsText(line);
        if (one.rows.empty()) {
            if (!one.unread.empty()) {
                out += line;
                out += '\n';
            }
            continue;
        }
        ++nRow;
        if (std::find(dropped.begin(), dropped.end(), nRow) == dropped.end()) {
            out += line;
            out += '\n';
        }
    }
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
}
