#pragma once

#include "RunState.h"

#include "Sequencer.h"

#include <QDialog>
#include <QFont>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace Ui {
class IDD_MAIN_DIALOG;
}
class CRunTheory;
class CWorkerThread;
class QEventLoop;
class QWidget;

/// \brief The font of the dialogs' own texts, buttons and inputs.
QFont DialogFont();

/// \brief The bundled folder of sample genomes, where the file dialog opens.
QString GenomeFolder();

/// \brief The file-open dialog of LOAD GENOME: an existing file, "Genome
/// (*.fa)" first, then "All Files (*)". Nothing when the user cancels.
std::optional<QString> ChooseGenomeFile(QWidget* parent);

/// \brief The main window: the five run parameters, the Main Button that
/// cycles LOAD GENOME, SEQ. GENOME, ABORT and RESET, and the panels that show
/// a run as it goes.
///
/// The dialog owns the sequencer from an accepted load until the reset, and
/// the two worker threads of a run: the sequencing thread, which drives the
/// sequencer, and the ticker, which keeps the elapsed time and repaints every
/// 50 ms. The run-state members below are shared with those threads; each is
/// atomic or is written only while no worker runs.
///
/// The class is split by concern over several files: this one's .cpp holds
/// construction, start-up and painting; RunController.cpp the Main Button;
/// WorkerThreads.cpp the two threads; StatusPanel.cpp, StatisticsPanel.cpp
/// and CoveragePanels.cpp the panels.
class CSequencerDlg : public QDialog
{
    Q_OBJECT

public:
    /// Returns the chosen genome file's path, or nothing when the user cancels.
    using FileChooser = std::function<std::optional<QString>(QWidget* parent)>;

    explicit CSequencerDlg(QWidget* parent = nullptr);
    ~CSequencerDlg() override;

    /// \brief Replaces the file-open dialog of LOAD GENOME (for tests).
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // ---- Run state, in declaration order. ----

    /// Run start, seconds of the program clock at the SEQ. GENOME click.
    double m_dStartTime = 0.0;
    /// Elapsed run time in seconds: written by the ticker every tick.
    std::atomic<double> m_dElapsed{0.0};
    std::unique_ptr<CWorkerThread> m_pTickerThread;
    std::unique_ptr<CWorkerThread> m_pSequenceThread;
    /// One of STATE_NO_GENOME .. STATE_FINISHED.
    std::atomic<int> m_nState{STATE_NO_GENOME};
    /// The engine; set in every state but STATE_NO_GENOME.
    std::unique_ptr<CSequencer> m_pSequencer;
    /// The sequencing thread may go on (polled before every read).
    std::atomic<bool> m_bRunning{false};
    /// The ticker may go on (polled once per tick).
    std::atomic<bool> m_bTicking{false};
    /// Full path of the genome file chosen last; null before a load and after reset.
    std::unique_ptr<QString> m_pFileName;
    /// The last run reached its target coverage.
    std::atomic<bool> m_bSolved{false};
    /// Set while the paint routine draws its panels.
    std::atomic<bool> m_bPainting{false};

    // ---- Operations. ----

    /// \brief The click of the Main Button: load, sequence, abort or reset,
    /// by the state found at the click.
    void OnMainButton();
    /// \brief Shows the current state's face on the Main Button. Any thread:
    /// from a worker the change is passed to the GUI thread.
    void UpdateMainButton();
    /// \brief Draws every panel in order. Any thread; invalidates nothing.
    void OnPaint();

    /// \brief The run details window and the expected-depths toggle.
    CRunTheory& Theory() const { return *m_pTheory; }

    /// \brief The main window's control called \p name (the object names of
    /// the dialog template: "IDC_STATUS", ...).
    QWidget* Control(const char* name) const;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend int SequenceThreadProc(std::unique_ptr<ThreadParams> pParams);
    friend int TickerThreadProc(std::unique_ptr<TickerParams> pParams);

    void OnInitDialog();
    void SetDialogTitle();
    void ShowButtonFace();

    // Run controller (RunController.cpp).
    void LoadGenome();
    void StartRun();
    void AbortRun();
    void ResetRun();
    bool BrowseForGenome();
    void EnableInputs(bool bEnable);
    SequencerParams ReadParameters() const;
    std::unique_ptr<CSequencer> BuildSequencer(const SequencerParams& params, std::string& error);
    void WaitForEnd(std::initializer_list<const CWorkerThread*> threads);
    void StopRunForClose();

    std::function<void()> WorkerEndNotice();
    void OnWorkerEnded();

    // Worker side (WorkerThreads.cpp).
    void ShowAbortMessage();
    void ShowAbortMessageNow();

    // Panels (StatusPanel.cpp, StatisticsPanel.cpp, CoveragePanels.cpp).
    void DrawStatusPanel();
    void PaintCoverageChart();
    void PaintGenomeMap();
    void DrawStatistics();

    /// The five inputs, in the order they are enabled and disabled.
    std::array<QWidget*, 5> Inputs() const;

    std::unique_ptr<Ui::IDD_MAIN_DIALOG> m_ui;
    FileChooser m_chooseFile;
    /// The local event loop of a wait in hand, quit by every worker's end.
    QEventLoop* m_pWaitLoop = nullptr;
    /// A wait is in hand: clicks are ignored and a close is put off.
    bool m_bBusy = false;
    std::optional<int> m_pendingDone;
    /// The window is closing: an aborted run then shows no message box.
    std::atomic<bool> m_bClosing{false};
    /// Run details, expected depths and hints (RunTheory.cpp); reads the run
    /// only through the sequencer's const accessors.
    std::unique_ptr<CRunTheory> m_pTheory;
};
