#pragma once

#include "AtomicFile.h"
#include "GenomeFileInfo.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// \brief The shortest decimal text that reads back as \p d, fixed or
/// scientific whichever is shorter (fixed on a tie), as std::to_chars
/// writes it without a format: "0.3", "1e-05", "48502", "-0", "inf".
std::string ShortestDecimal(double d);

/// \brief One JSON object, built key by key in the order added.
///
/// Values are written as JSON text: numbers in the shortest form that reads
/// back as the same double, strings escaped (quote, backslash, control
/// characters).
class CJsonObject
{
public:
    void AddRaw(std::string_view key, std::string_view jsonText);
    void AddNumber(std::string_view key, double d);
    void AddInteger(std::string_view key, int64_t n);
    void AddBool(std::string_view key, bool b);
    void AddString(std::string_view key, std::string_view text);
    void AddIntegers(std::string_view key, std::span<const int> values);
    /// The object on one line, without a line end.
    std::string Text() const { return "{" + m_members + "}"; }

    static std::string Number(double d);
    static std::string Quoted(std::string_view text);

private:
    std::string m_members;
};

/// \brief FASTA of one record: ">" \p header, then \p bases in lines of \p nLineWidth.
void WriteFastaRecord(CTextOut& out, std::string_view header, std::string_view bases, int nLineWidth = 60);

/// \brief bedGraph of a depth per genome position: the \p trackLine, then
/// one line "chrom<TAB>start<TAB>end<TAB>depth" per run of equal depth within
/// a record (runs end at a record's end; chrom is the record's name, start
/// and end 0-based, half-open, within it), depth-0 runs included, covering
/// every record whole. Positions are the file's: the letters the run dropped
/// (GenomeRecord::dropped) are there, at depth 0.
void WriteBedGraph(CTextOut& out, std::string_view trackLine, const std::vector<GenomeRecord>& records,
                   const std::function<int(int)>& depthAt);

/// \brief \p bases (a record's kept bases) with \p cDropped in place of
/// every letter the run dropped: the record at its length in the file.
std::string InInputCoordinates(const GenomeRecord& record, std::string_view bases, char cDropped);

/// \brief The depth histogram as TSV: a "depth<TAB>positions" line, then one
/// line per bin, every bin of \p bins from 0.
void WriteHistogramTsv(CTextOut& out, std::span<const int> bins);
