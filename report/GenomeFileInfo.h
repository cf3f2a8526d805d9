#pragma once

#include <string>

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
};

/// \brief Reads the headers of a genome file (plain or gzip) for the output files.
///
/// One pass over the file. A file that cannot be read gives the names from its
/// path and no record count; nothing is refused here.
GenomeFileInfo DescribeGenomeFile(const std::string& path);

/// The names and record count of \p path when its text is \p text (for files
/// whose text is at hand and for tests).
GenomeFileInfo DescribeGenomeText(const std::string& path, const std::string& text);
