// Closing the main window with a genome loaded: the user is asked first, so
// that one key (Escape, the close box) never discards a loaded genome or a
// finished run.

#include "SequencerDlg.h"

#include <QMessageBox>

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
