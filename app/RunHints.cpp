// Hover hints on the main window: what each input, figure and panel means.

#include "RunTheory.h"

#include <QWidget>

#include <utility>

namespace {

// Control names of the main window's template and their hints; an input's
// label carries the same hint as the input.
const std::pair<const char*, const char*> kHints[] = {
    {"IDC_ERROR_RATE",
     "Error rate: the share of bases that differ, 0 to 1 (0.30 = 30%). The scaffold differs from the genome at "
     "this rate, and so do reads with errors. Higher rates leave fewer seeds that match, so fewer reads are placed."},
    {"IDC_KEY_SIZE",
     "Hash table key size k: the length of the seeds looked up, 1 to 15 bases. The index has 4^k buckets (memory "
     "grows fourfold per step); a longer key gives fewer candidates per seed but fewer seeds without an error."},
    {"IDC_TARGET_COVERAGE",
     "Target coverage: the mean depth at which the run stops, in reads per position (5 = 5X). Higher targets "
     "leave fewer positions uncovered (about e^-c of the genome) and take longer."},
    {"IDC_READ_SIZE",
     "Read size: the length of each simulated read in bases, above the key size and at most the genome's length. "
     "Longer reads cover the genome with fewer reads."},
    {"IDC_READ_HAS_ERRORS",
     "Read has errors: Yes substitutes read bases at the error rate, as a sequencing machine would; No cuts reads "
     "exactly from the genome (the accuracy then has a simple model: see Run Details, F2)."},
    {"IDC_COVERAGE",
     "Coverage: the mean depth so far, bases placed divided by the genome's length (X = reads per position)."},
    {"IDC_CACHE_HITS", "Cache Hits: candidate starts found in the index for the seeds looked up, all reads together."},
    {"IDC_MATCHES",
     "Matches: placements that passed verification; a read found at more than one start (a repeat) counts "
     "once for each."},
    {"IDC_READS_READ", "Reads Read: reads cut from the genome so far."},
    {"IDC_READS_MAPPED", "Reads Mapped: reads placed at least once, and their share of the reads read."},
    {"IDC_ELAPSED", "Elapsed time of the run, from SEQ. GENOME."},
    {"IDC_STATS_TITLE", "The run's live figures. Double-click (or F2) for Run Details: observed against expected."},
    {"IDC_CHART",
     "Coverage distribution: how many genome positions have each depth, from 0 to twice the target. Right-click "
     "for Show Expected Depths, the Poisson curve the model predicts."},
    {"IDC_CHART_TITLE", "How many positions are covered how many times."},
    {"IDC_GENOME_MAP",
     "Genome map: the genome from left to right, top to bottom; white is uncovered, pale pink covered once, "
     "deeper red more reads, full red from nine tenths of the target depth (from depth 1 when the target is below 10/9)."},
    {"IDC_STATUS", "The run's state: what the Main Button did last and, at the end, the accuracy."},
    {"IDC_FILE_NAME", "The genome file loaded."},
    {"IDC_GENOME_SIZE", "The genome's length in bases (letters other than A, C, G, T are left out)."},
    {"IDC_MAIN_BUTTON", "LOAD GENOME, SEQ. GENOME, ABORT or RESET: one button drives the run."},
};

// Pairs a label's name with the name of the control it describes. The control needs an entry in
// kHints as well, because the label copies whatever tooltip the control has; a pair without one
// would give the label an empty hint. Controls that have no label of their own, such as the chart
// and the genome map, do not appear here.
const std::pair<const char*, const char*> kLabelOf[] = {
    {"textErrorRate", "IDC_ERROR_RATE"},        {"textKeySize", "IDC_KEY_SIZE"},
    {"textTargetCoverage", "IDC_TARGET_COVERAGE"}, {"textReadSize", "IDC_READ_SIZE"},
    {"textReadHasErrors", "IDC_READ_HAS_ERRORS"},
    {"IDC_COVERAGE_LABEL", "IDC_COVERAGE"},     {"IDC_CACHE_HITS_LABEL", "IDC_CACHE_HITS"},
    {"IDC_MATCHES_LABEL", "IDC_MATCHES"},       {"IDC_READS_READ_LABEL", "IDC_READS_READ"},
    {"IDC_READS_MAPPED_LABEL", "IDC_READS_MAPPED"}, {"IDC_ELAPSED_LABEL", "IDC_ELAPSED"},
    {"IDC_FILE_NAME_LABEL", "IDC_FILE_NAME"},   {"IDC_GENOME_SIZE_LABEL", "IDC_GENOME_SIZE"},
};

}  // namespace

// Call this once the window's controls exist and have their object names, as the hints are
// attached to what is found at that moment. A name that matches nothing is skipped without a
// message, so renaming a control in the template means renaming it in these tables too, or its
// hint silently disappears. Calling it again just sets the same texts.
void AddRunHints(QWidget& window)
{
    // The search goes through the children at every depth, so controls inside panels are found
    // too. The result is null when no widget has the name.
    const auto find = [&window](const char* name) { return window.findChild<QWidget*>(QString::fromLatin1(name)); };
    // Hints are wrapped at the default 60 characters. In the "Reads Mapped" hint the word "of"
    // ends exactly at character 60 and still fits, so "the" begins the second line; the shorter
    // "Reads Read" hint stays on one line.
    for (const auto& [name, hint] : kHints)
        if (QWidget* pControl = find(name))
            pControl->setToolTip(WrapHint(QString::fromUtf8(hint)));
    // This pass must follow the one above, since it copies the tooltip, already wrapped, from the
    // control. Both widgets have to be found: a label whose control is missing is left as it was.
    for (const auto& [label, control] : kLabelOf)
        if (QWidget* pLabel = find(label); pLabel && find(control))
            pLabel->setToolTip(find(control)->toolTip());
}
