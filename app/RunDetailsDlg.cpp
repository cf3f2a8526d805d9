/*
 * Shows a run's observed figures beside those a Poisson model expects, in a window that stays open
 * while the run goes on. A refresh timer asks the source callback for the current sequencer and
 * state, reads the cheap counters and rebuilds the rows. Figures that need a pass over the whole
 * genome come from a depth scan, which a second, zero-interval timer advances piece by piece.
 * Everything here runs on the GUI thread, so the two timers share the scan's state without locks.
 * Both stop when the window is hidden.
 */
#include "RunDetailsDlg.h"

#include "RunState.h"

#include "FormatNumber.h"
#include "Sequencer.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Run Details");

// Takes a fraction, not a percentage: 0.25 is formatted as 25 with the sign added.
QString Percent(double share)
{
    return FormatNumber(100.0 * share, 3) + QStringLiteral("%");
}

// The count passes through a double, which holds whole numbers exactly up to 2^53.
QString Count(int64_t n)
{
    return FormatNumber(static_cast<double>(n), 0);
}

QString DepthLabel(int64_t k, bool bTarget)
{
    QString label = QStringLiteral("Share at depth \u2265 ") + Count(k);
    if (bTarget)
        label += QStringLiteral(" (the target)");
    return label;
}

// The figures and the formulas behind the expected column.
const char* const kTheory =
    "Expected: the depth at a position is Poisson with mean c = bases placed / genome length, so a share "
    "e<sup>−c</sup> stays uncovered and the depths spread with standard deviation √c. Islands and "
    "gaps: about N·e<sup>−c</sup> each for N placements (Lander–Waterman, no overlap needed). "
    "Predicted accuracy (error-free reads): 1 − f<sub>0</sub>·e, as an uncovered position keeps the "
    "scaffold's base, wrong at the error rate e.";

}  // namespace

// Greedy wrap at nWidth characters, the joining space included. With width 5, "aa bb cc" gives "aa
// bb" (2 + 1 + 2 = 5 still fits) and then "cc". A word longer than nWidth is never split and gets
// a line to itself; runs of spaces shrink to one, and an empty text gives an empty result.
QString WrapHint(const QString& text, int nWidth)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > nWidth) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines.join('\n');
}

// The number and order of rows must not depend on the model or on bRunStarted: the dialog makes
// its labels once from an empty model and later pairs rows with labels by index. A figure that is
// missing therefore gets a placeholder, not a shorter list.
std::vector<RunDetailsRow> MakeRunDetailsRows(const RunModel& m, bool bRunStarted)
{
    // The first column's texts never change; the figures are "–" until the
    // run has something to show for them.
    std::vector<RunDetailsRow> rows;
    // An empty optional means "no figure yet" or "the model has none"; both show as kNotYet. The
    // callers format their figures even before a run has started, and bRunStarted then discards
    // them here, so an empty model's zeros never reach the window.
    const auto add = [&](QString label, std::optional<QString> observed, std::optional<QString> expected,
                         const char* pHint) {
        rows.push_back({std::move(label), bRunStarted && observed ? *observed : kNotYet,
                        bRunStarted && expected ? *expected : kNotYet, WrapHint(QString::fromUtf8(pHint))});
    };
    add(QStringLiteral("Mean depth c"), FormatNumber(m.dMeanDepth, 2), FormatNumber(m.c, 2),
        "Mean depth c: bases placed divided by the genome's length, the reads covering an average position. "
        "Observed from the depths; expected is the same c, which every other expected figure is computed from.");
    add(QStringLiteral("Depth standard deviation"), FormatNumber(m.dDepthSd, 2), FormatNumber(m.dExpectedDepthSd, 2),
        "How far the depths spread around c. Reads start at random places, so the depth at a position is "
        "Poisson with mean c, whose standard deviation is \u221ac.");
    add(QStringLiteral("Share at depth 0"), Percent(m.dObservedDepth0Share), Percent(m.dExpectedDepth0Share),
        "The genome's share that no read covers. Poisson: P(depth = 0) = e^-c (0.67% at c = 5).");
    const char* const pAtLeastHint =
        "The genome's share covered at least this many times. Poisson: 1 minus the chances of every depth below "
        "it, P(depth < k) = sum of e^-c c^d / d! for d < k.";
    // Four rows whatever the model holds. Without thresholds the labels fall back to depths 1, 5
    // and 10 (for i = 0, 1, 2) and "the target" for the last; once the model has them, its own
    // depths replace these.
    for (size_t i = 0; i < 4; ++i) {
        if (i < m.atLeast.size())
            add(DepthLabel(m.atLeast[i].nDepth, i == 3), Percent(m.atLeast[i].dObserved),
                Percent(m.atLeast[i].dExpected), pAtLeastHint);
        else
            add(i == 3 ? QStringLiteral("Share at depth \u2265 the target") : DepthLabel(i == 0 ? 1 : 5 * i, false),
                std::nullopt, std::nullopt, pAtLeastHint);
    }
    // Islands and gaps come from a completed scan, so they stay empty until the first one ends,
    // while their expected figures are there from the start of the run.
    const std::optional<QString> islands = m.runs ? std::optional(Count(m.runs->nIslands)) : std::nullopt;
    const std::optional<QString> gaps = m.runs ? std::optional(Count(m.runs->nGaps)) : std::nullopt;
    add(QStringLiteral("Covered islands"), islands, FormatNumber(m.dExpectedIslands, 1),
        "Islands: runs of covered positions with no uncovered one between. A read ends an island unless another "
        "starts within its length, so N placements leave about N e^-c of them (Lander-Waterman).");
    add(QStringLiteral("Uncovered gaps"), gaps, FormatNumber(m.dExpectedIslands, 1),
        "Gaps: runs of uncovered positions. Between two islands lies one gap, so about as many as islands: "
        "N e^-c.");
    add(QStringLiteral("Reads placed at more than one start"), Count(m.nRepeatPlacements), std::nullopt,
        "Reads that verified at more than one place (repeats in the genome); each place counts the read. The "
        "model has no figure for it.");
    // These figures are percentages already, so they are not multiplied by 100 as Percent() would
    // do.
    const auto accuracy = [](std::optional<double> a) {
        return a ? std::optional(FormatNumber(*a, 3) + QStringLiteral("%")) : std::nullopt;
    };
    add(QStringLiteral("Accuracy"), accuracy(m.accuracy), accuracy(m.predictedAccuracy),
        "The consensus's share of bases equal to the true genome. Predicted for error-free reads: 1 - f0 e, as an "
        "uncovered position (share f0) keeps the scaffold's base, wrong at the error rate e.");
    add(QStringLiteral("Majority-vote accuracy"), accuracy(m.majorityAccuracy), std::nullopt,
        "The accuracy the same counts would give if each base were the one counted most. The consensus takes the "
        "first of C, G, T counted more often than A, else A, so one read's C outvotes sixteen T's; the difference "
        "is what that rule costs.");
    // One row per bin; the last is marked "+" because it stands for its depth and those above.
    for (int d = 0; d < kMismatchDepthBins; ++d) {
        const QString label = QStringLiteral("Mismatches at depth ") + Count(d) +
                              (d == kMismatchDepthBins - 1 ? QStringLiteral("+") : QString());
        const std::optional<QString> observed =
            m.mismatches ? std::optional(Count((*m.mismatches)[static_cast<size_t>(d)])) : std::nullopt;
        // Only uncovered positions have a model: the scaffold's errors.
        const std::optional<QString> expected =
            d == 0 && m.mismatches ? std::optional(FormatNumber(m.dExpectedDepth0Mismatches, 1)) : std::nullopt;
        add(label, observed, expected,
            "Consensus bases that differ from the true genome, by the depth of their position. At depth 0 the "
            "scaffold's base stands, wrong at the error rate e: expected f0 G e of them (G the genome's length).");
    }
    return rows;
}

CRunDetailsDlg::CRunDetailsDlg(Source source, QWidget* parent) : QDialog(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("RunDetails"));
    setWindowTitle(kTitle);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* pGrid = new QGridLayout;
    pGrid->setHorizontalSpacing(16);
    const auto heading = [&](const QString& text, int column) {
        auto* pLabel = new QLabel(QStringLiteral("<b>%1</b>").arg(text), this);
        pGrid->addWidget(pLabel, 0, column, column ? Qt::AlignRight : Qt::AlignLeft);
    };
    heading(QStringLiteral("Figure"), 0);
    heading(QStringLiteral("Observed"), 1);
    heading(QStringLiteral("Expected"), 2);

    // Run here for the number of rows alone; Refresh() at the end of the constructor fills in the
    // texts.
    m_rows = MakeRunDetailsRows(RunModel{}, false);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        std::array<QLabel*, 3> labels{};
        for (int c = 0; c < 3; ++c) {
            labels[static_cast<size_t>(c)] = new QLabel(this);
            // Gives each label a name by row and column, such as "Row0Observed", by which it can
            // be found.
            labels[static_cast<size_t>(c)]->setObjectName(
                QStringLiteral("Row%1%2").arg(i).arg(c == 0 ? "Label" : c == 1 ? "Observed" : "Expected"));
            // Grid row 0 holds the headings, so the figures start one row lower.
            pGrid->addWidget(labels[static_cast<size_t>(c)], static_cast<int>(i) + 1, c,
                             c ? Qt::AlignRight : Qt::AlignLeft);
        }
        m_labels.push_back(labels);
    }

    auto* pTheory = new QLabel(QString::fromUtf8(kTheory), this);
    pTheory->setObjectName(QStringLiteral("Theory"));
    // The text carries sub, sup and entity-like markup, so the format is set outright and not left
    // to detection.
    pTheory->setTextFormat(Qt::RichText);
    pTheory->setWordWrap(true);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addSpacing(8);
    pLayout->addWidget(pTheory);
    pTheory->setMinimumWidth(360);

    connect(&m_refreshTimer, &QTimer::timeout, this, &CRunDetailsDlg::Refresh);
    m_refreshTimer.setInterval(kRefreshMs);
    // Zero interval: one piece each time the event loop has gone round.
    connect(&m_scanTimer, &QTimer::timeout, this, &CRunDetailsDlg::ScanPiece);
    m_scanTimer.setInterval(0);
    // Calls the source already, so it must be usable when the dialog is made. The window is not
    // visible yet, so no scan starts.
    Refresh();
}

void CRunDetailsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Fills the window at once, without waiting a timer interval. The widget already counts as
    // visible in its show event, so this call can start a scan.
    Refresh();
    m_refreshTimer.start();
}

void CRunDetailsDlg::hideEvent(QHideEvent* event)
{
    // Hidden, the window costs the run nothing: no refresh, no scan.
    m_refreshTimer.stop();
    m_scanTimer.stop();
    // Forgetting the sequencer makes the first refresh after the next show drop the old results
    // and scan from the beginning.
    m_pScanned = nullptr;
    QDialog::hideEvent(event);
}

// Starts over from the first position but keeps the results of the last completed scan, which stay
// on show until this one ends. Whether the scan is final is fixed here, at its start: one begun
// during the run has read depths that could still change, even if the run finishes before it does.
void CRunDetailsDlg::RestartScan(const CSequencer* pSequencer, bool bFinal)
{
    m_scan = CDepthScan{};
    m_pScanned = pSequencer;
    m_bScanIsFinal = bFinal;
    m_scanStarted.start();
    m_scanTimer.start();
}

void CRunDetailsDlg::Refresh()
{
    const RunDetailsSource src = m_source();
    // A loaded genome has a sequencer but no run, so it counts as not started.
    const bool bStarted = src.pSequencer && (src.nState == STATE_RUNNING || src.nState == STATE_FINISHED);
    if (!bStarted) {
        m_scanTimer.stop();
        m_pScanned = nullptr;
        m_runs.reset();
        m_mismatches.reset();
        m_majorityMismatches.reset();
        m_bFinalScan = false;
        m_rows = MakeRunDetailsRows(RunModel{}, false);
    } else {
        // The depths are final once the state says finished: the threads
        // that wrote them have ended.
        const bool bFinal = src.nState == STATE_FINISHED;
        // A new sequencer discards every result of the old one. For the same one, a scan in
        // progress is left to end, even when the run finishes meanwhile; the next refresh then
        // starts one final scan, and after that no more. During a run a new scan starts once
        // kScanPeriodMs has passed since the last one began, its own duration included.
        if (!isVisible()) {
            // Hidden (also while being made), the window starts no scan.
        } else if (src.pSequencer != m_pScanned) {
            m_runs.reset();
            m_mismatches.reset();
            m_majorityMismatches.reset();
            m_bFinalScan = false;
            RestartScan(src.pSequencer, bFinal);
        } else if (!m_scanTimer.isActive()) {
            if (bFinal && !m_bFinalScan)
                RestartScan(src.pSequencer, true);
            else if (!bFinal && m_scanStarted.elapsed() >= kScanPeriodMs)
                RestartScan(src.pSequencer, false);
        }
        // The counters are read afresh at each refresh, while the scan's results are those of the
        // last completed scan and can lag behind them.
        RunObservation observation = ObserveCounters(*src.pSequencer);
        observation.runs = m_runs;
        observation.mismatches = m_mismatches;
        observation.majorityMismatches = m_majorityMismatches;
        m_rows = MakeRunDetailsRows(ComputeRunModel(observation), true);
    }
    // The labels' texts are set again too, as the depth rows take their thresholds from the model.
    for (size_t i = 0; i < m_rows.size() && i < m_labels.size(); ++i) {
        m_labels[i][0]->setText(m_rows[i].label);
        for (QLabel* pLabel : m_labels[i])
            pLabel->setToolTip(m_rows[i].hint);
        m_labels[i][1]->setText(m_rows[i].observed);
        m_labels[i][2]->setText(m_rows[i].expected);
    }
}

void CRunDetailsDlg::ScanPiece()
{
    // The sequencer is the main window's: it is read only while that window
    // still holds it, which this thread (the GUI thread, where a reset
    // happens) sees afresh before every piece.
    const RunDetailsSource src = m_source();
    const bool bStarted = src.pSequencer && (src.nState == STATE_RUNNING || src.nState == STATE_FINISHED);
    // Compared before m_pScanned is used below, since the pointer may refer to a sequencer already
    // freed. Clearing it lets the next refresh begin anew with whatever the source then holds.
    if (!bStarted || src.pSequencer != m_pScanned) {
        m_scanTimer.stop();
        m_pScanned = nullptr;
        return;
    }
    // Works through one bounded piece, so the window stays responsive; a false result means more
    // is left for the next turn of the event loop.
    if (!m_scan.Step(*m_pScanned, kScanPiece))
        return;
    m_scanTimer.stop();
    ++m_nScansFinished;
    m_runs = m_scan.Runs();
    // Mismatches are taken from a final scan alone, so their rows stay at kNotYet while the run
    // goes on. Setting m_bFinalScan keeps Refresh() from scanning the finished run again.
    if (m_bScanIsFinal) {
        m_mismatches = m_scan.Mismatches();
        m_majorityMismatches = m_scan.MajorityMismatches();
        m_bFinalScan = true;
    }
}
