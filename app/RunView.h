#pragma once

#include "RunState.h"

#include <QString>

#include <optional>

class CSequencer;
struct GenomeFileInfo;

/// \brief One reading of the main window's run state: what a repaint shows.
///
/// The dialog makes one at the start of every repaint (CSequencerDlg::
/// CurrentView), so every panel of that repaint shows the same state. It
/// holds no ownership: the sequencer stays the dialog's, and is only ever
/// deleted with no worker thread left that could be painting.
struct RunView
{
    RunState state = STATE_NO_GENOME;
    /// The engine; set in every state but STATE_NO_GENOME.
    const CSequencer* pSequencer = nullptr;
    /// Full path of the loaded genome file; empty with no genome.
    QString fileName;
    /// The loaded genome file as described at its load; set with the
    /// sequencer, and lives as long.
    const GenomeFileInfo* pGenomeFile = nullptr;
    /// The last run reached its target coverage (read after the state, which
    /// is set after it: a finished state is never seen without its result).
    bool bSolved = false;
    /// Elapsed run time in seconds.
    double dElapsed = 0.0;
    /// The run's threads have ended, so the elapsed time is final (the
    /// ticker's last tick may come after the state says finished).
    bool bRunThreadsEnded = false;
    /// A genome is being read and indexed: the share done, in percent.
    std::optional<int> loadingPercent;
    /// The window waits for a save before it closes or resets: the status
    /// says so (SavingStatusText()). Null: no such wait.
    const char* pSaveWait = nullptr;
};
