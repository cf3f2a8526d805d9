#pragma once

#include "GenomeInput.h"

#include <cstdint>
#include <string>
#include <vector>

/// What the output files say about the genome file a run was made from.
struct GenomeFileInfo
{
    /// The path as the program was given it.
    std::string path;
    /// The file's name without its folder, control characters replaced, for headers.
    std::string fileName;
    /// The sequence name genome browsers match: the first word of the file's
    /// first header, or the file's name without its FASTA and gzip endings
    /// when it has no header.
    std::string sequenceName;
    /// Header lines ('>') in the file; all its records are read as one sequence.
    int nRecords = 0;
    /// Every stretch of the file's bases, in order: the bases before the
    /// first header (if any, named as a file without headers is), then one
    /// per header, named by its first word; bases counted as the genome
    /// reader keeps them, the letters it drops noted. Empty when the file
    /// could not be read or is no genome.
    std::vector<GenomeRecord> records;
};

/// \brief The records the files of a run on a genome of \p nGenomeLength
/// bases name: every record of the file, in its order, those without a base
/// (empty, or N's alone) included at their length in the file (nLength 0),
/// the letters before the first header one record when there are any; a
/// name that repeats one before it given "_2", "_3", ...; or, when their bases do not add up to the
/// genome (a file changed since the run read it, a genome not from a file),
/// one record of the sequence name over the whole genome.
std::vector<GenomeRecord> RecordsOfGenome(const GenomeFileInfo& info, int nGenomeLength);

/// The index in \p records (sorted by start, covering 0..end) of the record
/// holding genome position \p q (never one without bases).
size_t RecordAt(const std::vector<GenomeRecord>& records, int64_t q);

/// \brief What the output files say about the genome file \p path a run
/// loaded, from the records its load noted (CSequencer::GenomeRecords());
/// the file is not read again. No records (a genome not from a file): the
/// names from the path.
GenomeFileInfo DescribeLoadedGenome(const std::string& path, const std::vector<GenomeRecord>& records);

/// \brief Reads the headers of a genome file (plain or gzip) for the output
/// files, as a load notes them, for a genome file no run has loaded.
///
/// One pass over the file. A file that cannot be read gives the names from its
/// path and no record count; nothing is refused here.
GenomeFileInfo DescribeGenomeFile(const std::string& path);

/// The names and record count of \p path when its text is \p text (for files
/// whose text is at hand and for tests).
GenomeFileInfo DescribeGenomeText(const std::string& path, const std::string& text);
