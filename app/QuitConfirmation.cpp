// Closing the main window with a genome loaded: the user is asked first, so
// that one key (Escape, the close box) never discards a loaded genome or a
// finished run.

#include "SequencerDlg.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QWindow>

bool CSequencerDlg::ConfirmQuit()
{
    if (State() == STATE_NO_GENOME)
        return true;
    // A second close while the question is open is the same close.
    if (m_bAskingToQuit)
        return false;
    m_bAskingToQuit = true;
    QMessageBox box(QMessageBox::Question, windowTitle(), "Quit and discard this run?",
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("QuitConfirmMessage");
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    const bool bQuit = box.exec() == QMessageBox::Yes;
    m_bAskingToQuit = false;
    return bQuit;
}

void CSequencerDlg::closeEvent(QCloseEvent* event)
{
    m_bInCloseEvent = true;
    QDialog::closeEvent(event);
    m_bInCloseEvent = false;
}

void CSequencerDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWindow* pWindow = windowHandle(); pWindow && pWindow != m_pWatchedWindow) {
        pWindow->installEventFilter(this);
        m_pWatchedWindow = pWindow;
    }
}

bool CSequencerDlg::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A close box pressed while the first close is still being handled (the
    // quit question is open, a save is being finished) would otherwise be
    // taken as done: the window system's window went away and the save ran
    // on unseen. It is a second close, as Escape then is.
    if (pWatched == m_pWatchedWindow && pEvent->type() == QEvent::Close && m_bInCloseEvent) {
        pEvent->ignore();
        reject();
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}
