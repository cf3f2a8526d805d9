// Closing the main window with a genome loaded: the user is asked first, so
// that one key (Escape, the close box) never discards a loaded genome or a
// finished run.

#include "SequencerDlg.h"

#include "PanelTexts.h"
#include "ResultsMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QWindow>

bool CSequencerDlg::ConfirmQuit()
{
    if (State() == STATE_NO_GENOME || m_bQuitWithoutAsking)
        return true;
    // A second close while the question is open is the same close.
    if (m_bAskingToQuit)
        return false;
    m_bAskingToQuit = true;
    // During a save the question says what becomes of it.
    const QString question = m_pResultsMenu->IsWriting()
                                 ? QStringLiteral("Quit and discard this run? The file being saved is finished "
                                                  "first; close again to stop it and keep no part of it.")
                                 : QStringLiteral("Quit and discard this run?");
    QMessageBox box(QMessageBox::Question, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName("QuitConfirmMessage");
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    const bool bQuit = box.exec() == QMessageBox::Yes;
    m_bAskingToQuit = false;
    // A signal that came while the question was open answers it.
    return bQuit || m_bQuitWithoutAsking;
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

void CSequencerDlg::QuitOnSignal()
{
    m_bQuitWithoutAsking = true;
    // The save in hand ends soon, leaving no file and no temporary.
    if (m_pResultsMenu->IsWriting()) {
        m_pResultsMenu->GiveUpWrite();
        if (m_pSaveWait) {
            m_pSaveWait = kStoppingSave;
            OnPaint();
        }
    }
    // A dialog open over the window (the quit question, a file dialog, a
    // message) is closed; its wait returns once this one has.
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (pWidget != this && pWidget->isVisible() && pWidget->isModal())
            pWidget->close();
    reject();
}
