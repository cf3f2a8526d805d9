// The keyboard: Ctrl+O loads, F1 shows how to use the program.

#include "SequencerDlg.h"

#include <QKeySequence>
#include <QMessageBox>
#include <QShortcut>

QString HowToUseText()
{
    return "Set the five parameters, then press LOAD GENOME and choose a genome file (or drop one on the window). "
           "Press SEQ. GENOME to start the run and watch the coverage grow until it reaches the target, or press "
           "ABORT to stop it. Press RESET to discard the run and start again.\n\n"
           "Keys:\n"
           "Ctrl+O\tload a genome (no genome loaded)\n"
           "Space, Enter\tpress the Main Button when it has the focus\n"
           "Enter\tin a parameter box: the next box\n"
           "Tab\tthe next control\n"
           "F1\tthis help\n"
           "Escape\tquit (asks first when a genome is loaded)";
}

void CSequencerDlg::InstallShortcuts()
{
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, [this] {
        // Only where the Main Button would load.
        if (State() == STATE_NO_GENOME && !m_bBusy)
            OnMainButton();
    });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &CSequencerDlg::ShowHelpBox);
}

void CSequencerDlg::ShowHelpBox()
{
    QMessageBox box(QMessageBox::NoIcon, "How to use", HowToUseText(), QMessageBox::Ok, this);
    box.setObjectName("HelpMessage");
    box.exec();
}
