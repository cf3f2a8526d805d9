/*
 * Prints a run's figures as labelled lines, taken from the sequencer, the summary and, if there is
 * one, the assembly. Two snprintf helpers round the doubles, so the caller's stream keeps its own
 * format settings.
 */
#include "Report.h"

#include "AssemblyFiles.h"

#include <cstdio>

namespace {

// Three significant digits: an expected count may be far below one.
std::string Significant(double d)
{
    char text[64];
    // 0.00417 gives "0.00417", where two fixed decimals would show 0.00; 1234.5 gives "1.23e+03".
    std::snprintf(text, sizeof text, "%.3g", d);
    return text;
}

std::string Fixed(double d, int nDecimals)
{
    // Longer text is cut to 63 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", nDecimals, d);
    return text;
}

}  // namespace

void WriteTextReport(std::ostream& out, const RunSummary& summary, const std::string& genomeName)
{
    // Dereferenced unchecked: the summary must point to a sequencer that outlives this call.
    const CSequencer& s = *summary.pSequencer;
    const int64_t nRead = s.ReadsRead();
    // A run stopped before its first read shows 0.0%, not the NaN of 0/0; 3 mapped of 4 gives
    // 75.0%.
    const double dMappedShare = nRead ? 100.0 * static_cast<double>(s.ReadsMapped()) / nRead : 0.0;
    out << "Genome:        " << genomeName << " (" << s.GenomeLength() << " bases)\n"
        << "Seed:          " << s.Seed() << "\n"
        << "Parameters:    error rate " << s.ErrorRate() << ", key size " << s.KeySize() << ", coverage "
        << s.TargetCoverage() << ", read size " << s.ReadSize() << ", read has errors "
        << (s.ReadHasErrors() ? "yes" : "no") << "\n"
        << "Coverage:      " << Fixed(s.Coverage(), 2) << " X\n"
        << "Reads Read:    " << nRead << "\n"
        << "Reads Mapped:  " << s.ReadsMapped() << " (" << Fixed(dMappedShare, 1) << "%)\n"
        << "Cache Hits:    " << s.CacheHits() << "\n"
        << "Matches:       " << s.Matches() << "\n"
        << "Time:          " << Fixed(summary.dSeconds, 2) << " s\n";
    // Null when the run completed, which leaves the line out.
    if (summary.pStopped)
        out << "Stopped:       " << summary.pStopped << "\n";
    if (summary.bCompleted)
        out << "The Genome Was Solved: " << Fixed(s.Accuracy(), 2) << "% Accurate.\n";
    else
        out << "The Genome Was Not Solved. Sequencing Aborted.\n";
    // Set only when contigs or the assembly graph were asked for.
    if (summary.pAssembly) {
        const AssemblyFigures& f = summary.pAssembly->truth.figures;
        const Assembly& a = summary.pAssembly->assembly;
        out << "Assembly:      " << f.nContigs << " contigs of " << f.nMinLength << " bases or more ("
            << Significant(ExpectedContigs(a.nReads, a.nReadSize, s.GenomeLength(), a.nK)) << " expected), k " << a.nK
            << ", N50 " << f.nN50 << ", longest " << f.nLongest << ", genome fraction "
            << Fixed(f.dGenomeFraction, 2) << "%, " << f.nMisassemblies << " misassembled\n";
    }
}
