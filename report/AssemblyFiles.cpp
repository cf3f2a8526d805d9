/*
 * Assembles a run's reads, scores the contigs against the run's own genome and renders the result
 * as summary keys, FASTA and GFA. AssembleRunAndJudge() fills a RunAssembly, which the summary and
 * the two savers then read through RunSummary::pAssembly, so it has to be attached first. Without
 * it the summary adds nothing, while the savers throw. Both writers name a contig by its index in
 * the same segment vector, so a name means the same contig in either file.
 */
#include "AssemblyFiles.h"

#include "AtomicFile.h"
#include "CoverageModel.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace {

std::string Fixed1(double d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", d);
    return text;
}

// Throws rather than reporting through an error string: saving without an assembly is a caller's
// mistake, not a failed write.
const RunAssembly& AssemblyOf(const RunSummary& run)
{
    if (!run.pAssembly)
        throw std::logic_error("the run was not assembled");
    return *run.pAssembly;
}

}  // namespace

bool AssembleRunAndJudge(const CSequencer& sequencer, int nThreads, const std::atomic<bool>* pCancel,
                         RunAssembly& out)
{
    const auto start = std::chrono::steady_clock::now();
    AssemblyParams params;
    params.nThreads = nThreads;
    params.pCancel = pCancel;
    if (!AssembleRun(sequencer, params, out.assembly))
        return false;
    // Judging needs the finished assembly, so a cancelled one returns before this and leaves the
    // truth and the seconds in \p out as they were.
    out.truth = JudgeAssembly(out.assembly, sequencer.Genome(), sequencer.GenomeLength(),
                              MinCountedContig(sequencer.ReadSize()));
    out.dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}

double ExpectedContigs(int64_t nReads, int nReadSize, int64_t nGenomeLength, int nK)
{
    // Both values are divisors below; an empty genome or read length gives 0 contigs instead of a
    // division by zero.
    if (nGenomeLength <= 0 || nReadSize <= 0)
        return 0.0;
    // For example, 1000 reads of 100 bases on 10000 bases give c = 10; with k = 20 the coverage
    // passed on is 10 * 80 / 100 = 8. A k at or above the read length leaves coverage 0, not a
    // negative one.
    const double c = static_cast<double>(nReads) * nReadSize / static_cast<double>(nGenomeLength);
    return ExpectedIslands(static_cast<double>(nReads), c * std::max(0, nReadSize - nK) / nReadSize);
}

std::string ContigName(int n)
{
    return "contig" + std::to_string(n + 1);
}

void AppendAssemblyKeys(CJsonObject& json, const RunSummary& run)
{
    if (!run.pAssembly)
        return;
    const Assembly& a = run.pAssembly->assembly;
    const AssemblyFigures& f = run.pAssembly->truth.figures;
    CJsonObject o;
    o.AddInteger("k", a.nK);
    o.AddInteger("min_count", a.nMinCount);
    o.AddInteger("bases_corrected", a.nBasesCorrected);
    o.AddInteger("distinct_kmers", a.nDistinctKmers);
    o.AddInteger("solid_kmers", a.nSolidKmers);
    o.AddInteger("unitigs", static_cast<int64_t>(a.unitigs.segments.size()));
    o.AddInteger("tips_removed", a.nTipsRemoved);
    o.AddInteger("bubbles_removed", a.nBubblesRemoved);
    o.AddInteger("repeats_resolved", a.nRepeatsResolved);
    o.AddInteger("links", static_cast<int64_t>(a.contigs.links.size()));
    o.AddInteger("min_contig_length", f.nMinLength);
    o.AddInteger("contigs", f.nContigs);
    o.AddNumber("expected_contigs",
                ExpectedContigs(a.nReads, a.nReadSize, run.pSequencer->GenomeLength(), a.nK));
    o.AddInteger("total_length", f.nTotalLength);
    o.AddInteger("longest", f.nLongest);
    o.AddInteger("n50", f.nN50);
    o.AddInteger("ng50", f.nNG50);
    o.AddNumber("genome_fraction", f.dGenomeFraction);
    o.AddInteger("misassemblies", f.nMisassemblies);
    o.AddInteger("repeat_contigs", f.nRepeatContigs);
    o.AddInteger("unplaced_contigs", f.nUnplaced);
    o.AddInteger("mismatches", f.nMismatches);
    o.AddNumber("seconds", run.pAssembly->dSeconds);
    // Added raw because the text is already a JSON object; AddString() would turn it into a quoted
    // string.
    json.AddRaw("assembly", o.Text());
}

// Writes every segment, short ones included, so the file can hold more records than the summary's
// `contigs`, which counts from `min_contig_length` up.
void WriteContigsFasta(CTextOut& out, const RunAssembly& assembly)
{
    const AssemblyGraph& g = assembly.assembly.contigs;
    for (size_t n = 0; n < g.segments.size(); ++n) {
        const AssemblySegment& s = g.segments[n];
        std::string header = ContigName(static_cast<int>(n));
        header += " length=";
        header += std::to_string(s.bases.size());
        header += " depth=";
        header += Fixed1(s.Depth(g.nK));
        WriteFastaRecord(out, header, s.bases);
    }
}

void WriteAssemblyGfa(CTextOut& out, const RunAssembly& assembly)
{
    const AssemblyGraph& g = assembly.assembly.contigs;
    out.Write("H\tVN:Z:1.0\n");
    for (size_t n = 0; n < g.segments.size(); ++n) {
        const AssemblySegment& s = g.segments[n];
        out.Write("S\t");
        out.Write(ContigName(static_cast<int>(n)));
        out.Put('\t');
        out.Write(s.bases);
        out.Write("\tLN:i:");
        out.Write(std::to_string(s.bases.size()));
        out.Write("\tKC:i:");
        out.Write(std::to_string(s.nKmerCount));
        out.Write("\tDP:f:");
        out.Write(Fixed1(s.Depth(g.nK)));
        out.Put('\n');
    }
    // Neighbouring segments share k - 1 bases, so one overlap text serves every link: k = 31 gives
    // "30M".
    const std::string overlap = std::to_string(g.nK - 1);
    for (const AssemblyLink& l : g.links) {
        out.Write("L\t");
        // Link ends are 0-based indices into the segments, so the same ContigName() call matches
        // the names on the S lines.
        out.Write(ContigName(l.nFrom));
        out.Write(l.bFromReverse ? "\t-\t" : "\t+\t");
        out.Write(ContigName(l.nTo));
        out.Write(l.bToReverse ? "\t-\t" : "\t+\t");
        out.Write(overlap);
        out.Write("M\n");
    }
}

namespace {

// Writes one of the assembly's files with \p write, given up as the run's files are.
bool SaveAssemblyFile(const std::string& path, const RunSummary& run,
                      void (*write)(CTextOut&, const RunAssembly&), std::string& error)
{
    // Fetched before any output is opened, so the throw for a missing assembly leaves the target
    // untouched.
    const RunAssembly& assembly = AssemblyOf(run);
    return WriteFileOrStdout(
        path,
        [&](CTextOut& out) {
            write(out, assembly);
            // Checked after the writer but before the final flush: the failure makes
            // WriteFileAtomically() drop its temporary file instead of renaming it over the
            // target.
            if (run.GivenUp())
                out.Fail(EINTR);
        },
        error);
}

}  // namespace

bool SaveContigs(const std::string& path, const RunSummary& run, std::string& error)
{
    return SaveAssemblyFile(path, run, WriteContigsFasta, error);
}

bool SaveAssemblyGraph(const std::string& path, const RunSummary& run, std::string& error)
{
    return SaveAssemblyFile(path, run, WriteAssemblyGfa, error);
}
