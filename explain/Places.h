#pragma once

// Positions as the genome file names them. A run reads the file's records
// joined into one sequence, without the letters it drops (N runs, IUPAC
// codes); its files and its views name a record and a position among that
// record's letters, as the FASTQ, the SAM and samtools do.
#include "GenomeInput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CSequencer;

/// \brief The run's positions turned into the genome file's places and
/// back, through the records the run's files name (RecordsOfGenome()).
class CGenomePlaces
{
public:
    /// The records of \p sequencer's genome as its load noted them; one
    /// record over the whole genome when it was not read from a file.
    explicit CGenomePlaces(const CSequencer& sequencer);
    /// \p records as RecordsOfGenome() gives them: in order, covering the run's positions.
    explicit CGenomePlaces(std::vector<GenomeRecord> records);

    const std::vector<GenomeRecord>& Records() const { return m_records; }
    /// More than one record: a place needs its record's name to be read.
    bool Several() const { return m_records.size() > 1; }
    /// The record holding the run's position \p q.
    size_t RecordOf(int64_t q) const;
    /// The run's position \p q among the letters of record \p nRecord
    /// (0-based, as the FASTQ's `start`). Beyond the record's ends the count
    /// goes on base for base from its first and last bases, as a clipped
    /// alignment's does: the last base of the record before is one below the
    /// record's first base (-1 when the record opens with a base).
    int64_t PositionIn(size_t nRecord, int64_t q) const;
    /// \p q among the letters of its own record.
    int64_t Position(int64_t q) const { return PositionIn(RecordOf(q), q); }
    /// The run's positions [first, end) of the bases the run kept among the
    /// letters [nFrom, nTo) of record \p nRecord (0-based, half-open); empty
    /// when they are all letters the run dropped.
    std::pair<int64_t, int64_t> RunRange(size_t nRecord, int64_t nFrom, int64_t nTo) const;
    /// The record named \p name (as the SAM's @SQ names it), or Records().size().
    size_t Find(std::string_view name) const;
    /// What goes before a position shown to people: "chrA:" on a genome of
    /// several records, nothing on a genome of one.
    std::string Prefix(size_t nRecord) const;
    /// The names of the records, "chrA, chrB, chrC", the first few of many.
    std::string Names() const;

private:
    std::vector<GenomeRecord> m_records;
};
