#pragma once

#include "GenomeFileInfo.h"
#include "NestedWait.h"
#include "RunState.h"
#include "RunView.h"
#include "StateColours.h"

#include "Sequencer.h"

#include <QDialog>
#include <QFont>
#include <QImage>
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
class CLookInside;
class CResultsMenu;
class CRun;
class CRunsKeeper;
struct RunRow;
class CRunTheory;
class CWorkerThread;
class QDragEnterEvent;
class QDropEvent;
class QCloseEvent;
class QShowEvent;
class QLineEdit;
class QScrollArea;
class QWidget;

/// \brief The font of the dialogs' own texts, buttons and inputs.
QFont DialogFont();

/// \brief The text of the F1 box: three sentences and the keys.
QString HowToUseText();

/// \brief The bundled folder of sample genomes, where the file dialog opens:
/// found relative to the executable (DataDir.h); empty when there is none.
QString GenomeFolder();

/// \brief The file-open filter of every FASTA ending, plain and gzip.
QString FastaAndGzipFilter();

/// \brief The file-open dialog of LOAD GENOME: an existing file, "Genome
/// (*.fa)" first, then the FASTA and gzip filter (the one selected at
/// start), then "All Files (*)". Nothing when the user cancels.
std::optional<QString> ChooseGenomeFile(QWidget* parent);

/// \brief The main window: the five run parameters, the Main Button that
/// cycles LOAD GENOME, SEQ. GENOME, ABORT and RESET, and the panels that show
/// a run as it goes.
///
/// The dialog owns the sequencer from an accepted load until the reset, and
/// the run (Run.h) from SEQ. GENOME until the reset: its flags and its two
/// worker threads, the sequencing thread, which drives the sequencer, and
/// the ticker, which keeps the elapsed time and repaints every 50 ms. The run
/// state is private: it changes only through SetRunState on the GUI thread;
/// tests, tools and other windows read it through the read-only view below.
///
/// The class is split by concern over several files: this one's .cpp holds
/// construction, start-up, the run state's owner and painting;
/// RunController.cpp the Main Button; StatusPanel.cpp, StatisticsPanel.cpp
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

    // ---- Read-only view of the run (tests, tools, other windows). ----

    RunState State() const { return m_nState.load(); }
    /// The engine; null in STATE_NO_GENOME. Read it only through its const
    /// accessors; it lives until the reset.
    const CSequencer* Sequencer() const { return m_pSequencer.get(); }
    /// Full path of the loaded genome file; null before a load and after reset.
    const QString* FileName() const { return m_pFileName.get(); }
    /// The loaded genome file as described at its load (for the run's files).
    const GenomeFileInfo& GenomeFile() const { return m_genomeFile; }
    /// The last run reached its target coverage (the sequencer says so).
    bool IsSolved() const { return m_pSequencer && m_pSequencer->IsSolved(); }
    double Elapsed() const;
    /// The sequencing thread may go on.
    bool IsRunning() const;
    /// The ticker may go on.
    bool IsTicking() const;
    /// A genome is being read and indexed.
    bool IsLoading() const { return m_loadStep == LoadStep::Reading; }
    /// The run's worker threads; null before a run and after its end was
    /// waited for.
    const CWorkerThread* TickerThread() const;
    const CWorkerThread* SequenceThread() const;
    /// \brief One reading of the run state, as the next repaint shows it.
    /// Any thread.
    RunView CurrentView() const;

    // ---- Operations. ----

    /// \brief The click of the Main Button: load, sequence, abort or reset,
    /// by the state found at the click.
    void OnMainButton();
    /// \brief Loads \p path as LOAD GENOME with that file chosen would: the
    /// parameters are checked, refusals are shown. Only with no genome and
    /// no click in hand; false when it did not start.
    bool OpenGenome(const QString& path);
    /// \brief Draws every panel from the current run state. Any thread;
    /// invalidates nothing.
    void OnPaint();
    /// \brief Draws every panel as \p view says. Any thread. The dialog's own
    /// repaints pass CurrentView(); a benchmark may pass a run of its own.
    void Paint(const RunView& view);

    /// \brief The run details window and the expected-depths toggle.
    CRunTheory& Theory() const { return *m_pTheory; }

    /// \brief The runs table of the sitting and its window (RunsWindow.h).
    CRunsKeeper& Runs() const { return *m_pRuns; }
    /// \brief Runs \p row again: its genome loaded anew with its five
    /// parameters and its seed, then sequenced, as SEQ. GENOME would (a run
    /// that has ended is reset first). False, with the reason in \p why,
    /// while a run or a load is in hand, when the genome file is not at hand
    /// or when the load is refused.
    bool RunAgain(const RunRow& row, QString& why);

    /// \brief The main window's control called \p name (the object names of
    /// the dialog template: "IDC_STATUS", ...).
    QWidget* Control(const char* name) const;

    /// \brief Fits the window into a screen's available area of \p available
    /// pixels (the window frame included; before the window shows, a title
    /// bar is allowed for): at its natural size when it fits; otherwise the
    /// whole dialog drawn smaller, every control, text and picture at one
    /// zoom (WindowZoom); only where that would fall under kLeastWindowZoom,
    /// the dialog at its natural size inside a scroll area. The program calls
    /// it before the window first shows, with the screen's available area.
    void FitToScreen(const QSize& available);
    /// \brief The zoom the dialog shows at: 1 at its natural size.
    double Zoom() const { return m_dZoom; }
    /// \brief The scroll area that holds the dialog on a small screen; null
    /// while the window shows at its natural size.
    const QScrollArea* ScrollArea() const { return m_pScrollArea; }
    /// \brief The whole window's picture at its natural size, scrolled or not.
    QImage WindowPicture() const;

signals:
    /// \brief What the window shows of the run may have changed: its state,
    /// its load step, or the end of its threads. GUI thread.
    void RunViewChanged();

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:

    /// Where a LOAD GENOME click is: the file dialog is open, or the chosen
    /// genome is being read and indexed.
    enum class LoadStep
    {
        None,
        Choosing,
        Reading,
    };

    void OnInitDialog();
    void SetDialogTitle();
    /// Shows every control of the template at \p dZoom of its laid-out place
    /// and size, the dialog's font and the Main Button's face with them
    /// (ScreenFit.cpp).
    void ApplyZoom(double dZoom);
    void ShowInScrollArea(const QSize& natural, const QSize& room);

    /// \brief The one owner of the run state: enters \p state and makes the
    /// window show it: the inputs' enabled flags, the Main Button's face and
    /// whether it takes clicks, and a repaint. GUI thread only; every change
    /// of state or load step goes through here.
    void SetRunState(RunState state);
    void SetLoadStep(LoadStep step);
    void ShowButtonFace();

    /// Runs one user action (a click, a drop) with clicks put off until it
    /// is over, then a close that came meanwhile.
    template <typename Action>
    void RunUserAction(Action action);

    // Run controller (RunController.cpp).
    /// Checks the parameters, then loads \p path, or the file the user
    /// chooses when none is given.
    void LoadGenome(std::optional<QString> path = std::nullopt);
    void LoadGenomeFile(const QString& path);
    void ShowLoadRefused(const QString& why);
    /// A refusal before any file was chosen: only the parameters were asked.
    void ShowParametersRefused(const QString& why);
    // After a refusal (RefusalFocus.cpp).
    /// The parameter box a refusal names; null when it names none.
    QLineEdit* BoxNamedBy(const QString& refusal) const;
    /// Puts the focus in the box \p refusal names, its text selected, so
    /// that what the user types next mends it; else on the Main Button.
    void FocusAfterRefusal(const QString& refusal);
    void StartRun();
    void AbortRun();
    void ResetRun();
    // The inputs (ParameterInputs.cpp).
    void ShowDefaultParameters();
    SequencerParams ReadParameters() const;
    /// False, with the reason, when a parameter is refused before any file
    /// is chosen.
    bool CheckParameterTexts(QString& error) const;
    std::unique_ptr<CSequencer> BuildSequencer(const SequencerParams& params, std::string& error);
    /// The one stop of a run: asks its threads to end and waits for them
    /// (keeping the GUI thread's events going, for the abort's message box),
    /// then frees them. \p bClosing: the window is going, and an aborted run
    /// shows no message box.
    void StopRun(bool bClosing);
    void StopRunForClose();
    /// Waits for a save in progress with the status saying so and the Main
    /// Button disabled.
    void WaitForSave();

    void OnWorkerEnded();

    // Closing (QuitConfirmation.cpp).
    /// Asks "Quit and discard this run?" when a genome is loaded; true to go.
    bool ConfirmQuit();
public:
    /// \brief A quit signal came (QuitSignals.h): gives up the file being
    /// saved, closes whatever dialog is open over the window and ends the
    /// window without its question. GUI thread.
    void QuitOnSignal();
private:

    // Keyboard (KeyboardHelp.cpp).
    void InstallShortcuts();
    // Assistive tools (AccessibleNames.cpp).
    /// Names every box by its label and every figure's panel by its label,
    /// and has the status line announce its changes.
    void NameControls();
    void ShowHelpBox();

    // Called by the sequencing thread (RunController.cpp).
    void OnRunCompleted();
    void ShowAbortMessage();
    void ShowAbortMessageNow();

    // Panels (StatusPanel.cpp, StatisticsPanel.cpp, CoveragePanels.cpp).
    void DrawStatusPanel(const RunView& view);
    void PaintCoverageChart(const RunView& view);
    void PaintGenomeMap(const RunView& view);
    void DrawStatistics(const RunView& view);

    /// The five inputs, in the order they are enabled and disabled.
    std::array<QWidget*, 5> Inputs() const;

    // ---- Run state, shared with the worker threads; each member is atomic
    // or written only while no worker runs. ----

    /// Written by SetRunState only.
    std::atomic<RunState> m_nState{STATE_NO_GENOME};
    /// The engine; set in every state but STATE_NO_GENOME.
    std::unique_ptr<CSequencer> m_pSequencer;
    /// The run of the sequencer, from SEQ. GENOME until the reset.
    std::unique_ptr<CRun> m_pRun;
    /// Full path of the genome file chosen last; null before a load and after reset.
    std::unique_ptr<QString> m_pFileName;
    /// The loaded genome file, described once at its load.
    GenomeFileInfo m_genomeFile;
    /// Written by SetLoadStep only (GUI thread).
    std::atomic<LoadStep> m_loadStep{LoadStep::None};
    /// The load in hand: its share done, and the flag that gives it up.
    std::atomic<int> m_nLoadPercent{0};
    std::atomic<bool> m_bCancelLoad{false};
    /// The region window's way in (LookInside.cpp): told before the run goes.
    CLookInside* m_pLookInside = nullptr;
    /// The quit question is open: a second close waits for its answer.
    bool m_bAskingToQuit = false;
    /// A close event is being handled (its question, its wait for a save):
    /// a close box pressed meanwhile comes to done() as a second close.
    bool m_bInCloseEvent = false;
    /// The window ends on a signal: nothing is asked any more.
    bool m_bQuitWithoutAsking = false;
    /// The platform window whose close requests are watched (showEvent).
    QObject* m_pWatchedWindow = nullptr;

    std::unique_ptr<Ui::IDD_MAIN_DIALOG> m_ui;
    FileChooser m_chooseFile;
    /// The wait in hand for a worker (a load, a run's threads), woken by
    /// every worker's end.
    CNestedWait m_wait;
    /// A wait is in hand: clicks are ignored and a close is put off.
    bool m_bBusy = false;
    const char* m_pSaveWait = nullptr;  // kFinishingSave, kStoppingSave or null
    std::optional<int> m_pendingDone;
    /// The window is closing: an aborted run then shows no message box.
    std::atomic<bool> m_bClosing{false};
    /// Holds the dialog's controls on a screen too small for them; null
    /// otherwise (FitToScreen).
    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pContent = nullptr;
    /// The dialog's size as laid out, and the zoom it shows at.
    QSize m_naturalSize;
    double m_dZoom = 1.0;
    /// The context menu and shortcuts that save results (ResultsMenu.cpp);
    /// a child of the window.
    CResultsMenu* m_pResultsMenu = nullptr;
    /// Run details, expected depths and hints (RunTheory.cpp); reads the run
    /// only through the sequencer's const accessors.
    std::unique_ptr<CRunTheory> m_pTheory;
    /// The runs table (RunsWindow.cpp); a child of the window.
    CRunsKeeper* m_pRuns = nullptr;
    /// The seed of the next load, set only while Run Again loads; unset: the
    /// clock's.
    std::optional<uint32_t> m_runAgainSeed;
};
