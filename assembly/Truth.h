#pragma once

// An assembly judged by the genome it came from: each contig placed on the
// true genome by the anchors it shares with it, and the figures an
// assembler cannot give without the truth (genome fraction, misassemblies).
#include "Assembly.h"

#include <cstdint>
#include <vector>

/// One stretch of a contig lying on the genome, bases matched one to one.
struct ContigPiece
{
    int nContigStart = 0;  ///< 0-based, end exclusive
    int nContigEnd = 0;
    int64_t nGenomeStart = 0;  ///< 0-based, end exclusive, on the forward strand
    int64_t nGenomeEnd = 0;
    bool bReverse = false;  ///< the contig reads the genome's reverse strand
    int nMismatches = 0;
};

/// Where one contig lies.
struct ContigTruth
{
    /// Its pieces in contig order; for a contig lying wholly within a repeat,
    /// each place it lies at.
    std::vector<ContigPiece> pieces;
    /// Places it lies at whole: 1 for a contig placed by bases found once in
    /// the genome, more for a repeat, 0 when no piece was found.
    int nPlaces = 0;
    /// Two of its pieces lie on different strands or more than
    /// kMisassemblyGap bases apart from where the contig puts them.
    bool bMisassembled = false;
    /// The longest piece (its index in pieces; -1 when none).
    int nMain = -1;
};

/// A join this far from where its pieces lie on the genome is a misassembly
/// (closer ones are the local shifts of a tandem repeat's copy count).
inline constexpr int64_t kMisassemblyGap = 1000;

/// The figures over the contigs of at least nMinLength bases.
struct AssemblyFigures
{
    int nMinLength = 0;
    int nContigs = 0;
    int64_t nTotalLength = 0;
    int64_t nLongest = 0;
    int64_t nN50 = 0;
    int64_t nNG50 = 0;  ///< 0 when the contigs add up to less than half the genome
    double dGenomeFraction = 0.0;  ///< percent of the genome's bases under a piece
    int nMisassemblies = 0;  ///< contigs misassembled
    int nRepeatContigs = 0;  ///< contigs lying at more than one place
    int nUnplaced = 0;       ///< contigs with no piece
    int64_t nMismatches = 0;  ///< in the main pieces
};

struct AssemblyTruth
{
    std::vector<ContigTruth> contigs;  ///< one per contig, in the assembly's order
    AssemblyFigures figures;
};

/// The shortest contig counted in the figures for reads of \p nReadSize
/// bases: 500, as genome assemblies are usually judged, or the read size
/// when that is shorter (a shorter contig is a repeat's or a gap's piece).
int MinCountedContig(int nReadSize);

/// \brief Places every contig of \p assembly on \p pGenome (\p nGenomeLength
/// bases) and adds up the figures over the contigs of at least
/// \p nMinLength bases. A contig is anchored by its 31-mers (k-mers when k
/// is shorter) found once in the genome and extended base by base along each
/// anchor's diagonal, across single mismatches. Costs 16 bytes per genome
/// base for the anchors while it runs.
AssemblyTruth JudgeAssembly(const Assembly& assembly, const char* pGenome, int64_t nGenomeLength, int nMinLength);
