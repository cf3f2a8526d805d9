#pragma once

#include "RunModel.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class CSequencer;
class QLabel;

/// \brief What the details window may read of the main window's run: the
/// sequencer (null when none is loaded) and the run state. Taken afresh on
/// the GUI thread at every refresh and every piece of a scan.
struct RunDetailsSource
{
    const CSequencer* pSequencer = nullptr;
    int nState = 0;
};

/// \brief One row of the details window: what it shows, observed, expected.
struct RunDetailsRow
{
    QString label;
    QString observed;
    QString expected;
    /// What the figure and its formula mean: the row's hover hint.
    QString hint;
};

/// \brief \p text broken into lines of at most about \p nWidth characters
/// at its spaces (a word longer than that keeps a line of its own): the
/// form of every hover hint.
QString WrapHint(const QString& text, int nWidth = 60);

/// Rows that do not apply yet show this.
inline const QString kNotYet = QStringLiteral("\u2013");

/// \brief The rows of the details window for a model, in the window's order;
/// \p bRunStarted false (no run yet) gives the labels with every figure "–".
std::vector<RunDetailsRow> MakeRunDetailsRows(const RunModel& model, bool bRunStarted);

/// \brief The Run Details window: observed figures of the run beside what
/// the run model expects at the current mean depth.
///
/// Non-modal and separate from the main window; Escape or the close box
/// hides it and leaves the run alone. While shown it refreshes every 50 ms,
/// as the ticker repaints the main window. Islands, gaps and the consensus's
/// mismatches come from a scan of the depths that runs on the GUI thread in
/// pieces between events, never on the sequencing thread: a new scan starts
/// at most twice a second during a run, and once more when the run has ended.
class CRunDetailsDlg : public QDialog
{
    Q_OBJECT

public:
    using Source = std::function<RunDetailsSource()>;

    explicit CRunDetailsDlg(Source source, QWidget* parent = nullptr);

    /// \brief Positions scanned per piece between two passes of the event loop.
    static constexpr int kScanPiece = 1 << 20;
    /// \brief Least time from one scan's start to the next during a run;
    /// below half a second, as the next start waits for a refresh tick.
    static constexpr int kScanPeriodMs = 440;
    /// \brief The refresh period, the ticker's.
    static constexpr int kRefreshMs = 50;

    /// \brief Reads the run afresh and shows it (the refresh timer calls this).
    void Refresh();
    /// \brief The rows as last shown.
    const std::vector<RunDetailsRow>& Rows() const { return m_rows; }
    /// \brief Scans finished since the window was made (for benchmarks and tests).
    int64_t ScansFinished() const { return m_nScansFinished; }
    /// \brief True once a scan of the ended run (finished state) is in.
    bool HasFinalScan() const { return m_bFinalScan; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ScanPiece();
    void RestartScan(const CSequencer* pSequencer, bool bFinal);

    Source m_source;
    std::vector<RunDetailsRow> m_rows;
    std::vector<std::array<QLabel*, 3>> m_labels;
    QTimer m_refreshTimer;
    QTimer m_scanTimer;

    // The scan in hand and the last one finished.
    CDepthScan m_scan;
    const CSequencer* m_pScanned = nullptr;
    bool m_bScanIsFinal = false;
    QElapsedTimer m_scanStarted;
    std::optional<CoverageRuns> m_runs;
    std::optional<DepthMismatches> m_mismatches;
    std::optional<int64_t> m_majorityMismatches;
    bool m_bFinalScan = false;
    int64_t m_nScansFinished = 0;
};
