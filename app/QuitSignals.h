#pragma once

class CSequencerDlg;

/// \brief Ends the window cleanly on SIGINT, SIGTERM or SIGHUP (Ctrl-C in
/// the terminal that started it, a logout, `kill`): the file being saved is
/// given up (no temporary and no part of it is left), a load or a run in
/// hand is stopped, and the window closes without its quit question.
///
/// The handlers only note the signal and wake the GUI thread through a pipe;
/// all the work is done there. Call once, with the window that ends.
void InstallQuitSignals(CSequencerDlg& dlg);

/// \brief The quit signal received, 0 while none came.
int QuitSignalReceived();

/// \brief After the window has ended on a quit signal, ends the process by
/// that signal's default action, as its parent (a shell, a session) expects;
/// returns at once when no signal came.
void EndByQuitSignal();
