#pragma once

#include "Sequencer.h"

#include <ostream>
#include <string>

/// The figures of one finished or aborted run, as the runner reports them.
struct RunSummary
{
    const CSequencer* pSequencer = nullptr;
    bool bCompleted = false;
    /// Why an unfinished run stopped ("interrupted", "read limit"); null when completed.
    const char* pStopped = nullptr;
    double dSeconds = 0.0;  // the sequencing run, consensus included
};

/// One JSON object on one line: the parameters, the counters, the histogram
/// (bins 0 up to the greatest depth), the accuracy (null when aborted), why
/// it stopped (null when completed).
void WriteJsonReport(std::ostream& out, const RunSummary& summary);

/// The same figures as text, one per line.
void WriteTextReport(std::ostream& out, const RunSummary& summary, const std::string& genomeName);

/// Writes the consensus as FASTA (70 bases a line). False with a message in
/// \p error when the file cannot be written.
bool WriteConsensusFasta(const std::string& path, const CSequencer& sequencer, const std::string& title,
                         std::string& error);
