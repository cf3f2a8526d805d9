#pragma once

// The run's de novo assembly as files: the contigs (FASTA), the assembly
// graph (GFA 1) and the summary's `assembly` object, with the figures the
// true genome gives.
#include "Assembly.h"
#include "Formats.h"
#include "RunReport.h"
#include "Truth.h"

#include <string>

/// A run's assembly and its contigs placed on the true genome.
struct RunAssembly
{
    Assembly assembly;
    AssemblyTruth truth;
    double dSeconds = 0.0;  ///< the assembly and its judging
};

/// \brief Assembles the ended run's reads (AssembleRun(), k and the count
/// threshold chosen from the run) on \p nThreads threads and judges the
/// contigs of at least MinCountedContig() bases by the run's genome. False
/// when \p pCancel was found set.
bool AssembleRunAndJudge(const CSequencer& sequencer, int nThreads, const std::atomic<bool>* pCancel,
                         RunAssembly& out);

/// \brief The contigs expected by Lander and Waterman for \p nReads reads
/// of \p nReadSize bases on \p nGenomeLength bases when two reads join only
/// when they overlap by \p nK bases: N e^(-c (L - k) / L) (ExpectedIslands()
/// at the coverage left after the overlap).
double ExpectedContigs(int64_t nReads, int nReadSize, int64_t nGenomeLength, int nK);

/// \brief The summary's `assembly` key, when the run was assembled
/// (RunSummary::pAssembly): `k`, `min_count`, `bases_corrected`, `distinct_kmers`,
/// `solid_kmers`, `unitigs`, `tips_removed`, `bubbles_removed`,
/// `repeats_resolved`, `links`,
/// then over the contigs of at least `min_contig_length` bases: `contigs`,
/// `expected_contigs`, `total_length`, `longest`, `n50`, `ng50`,
/// `genome_fraction` (percent), `misassemblies`, `repeat_contigs`,
/// `unplaced_contigs`, `mismatches`; then `seconds`.
void AppendAssemblyKeys(CJsonObject& json, const RunSummary& run);

/// \brief The contigs as FASTA, longest first: ">contig<N> length=L depth=D"
/// (N from 1, D the mean k-mer count to one decimal).
void WriteContigsFasta(CTextOut& out, const RunAssembly& assembly);

/// \brief The cleaned graph as GFA 1: a header, one S line per contig
/// (named as in the FASTA, its bases, LN:i, KC:i the k-mer count, DP:f the
/// depth) and one L line per link with its overlap of k - 1 bases ("M").
void WriteAssemblyGfa(CTextOut& out, const RunAssembly& assembly);

/// The name of contig \p n (0-based) in both files: "contig<n + 1>".
std::string ContigName(int n);

/// \brief Writes the contigs (FASTA) or the graph (GFA) of the run's
/// assembly (RunSummary::pAssembly, required) to \p path ("-": standard
/// output), whole or not at all; false with "cannot write 'PATH': REASON".
bool SaveContigs(const std::string& path, const RunSummary& run, std::string& error);
bool SaveAssemblyGraph(const std::string& path, const RunSummary& run, std::string& error);
