// Where the focus goes after a load was refused: into the box the refusal
// names, so that the next key the user types mends it.

#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include <QLineEdit>
#include <QPushButton>

QLineEdit* CSequencerDlg::BoxNamedBy(const QString& refusal) const
{
    // Every refusal of a parameter, the dialog's own and the engine's, begins
    // with the parameter's name as the boxes' labels give it.
    const struct
    {
        const char* name;
        QLineEdit* box;
    } boxes[] = {
        {"error rate", m_ui->IDC_ERROR_RATE},
        {"key size", m_ui->IDC_KEY_SIZE},
        {"target coverage", m_ui->IDC_TARGET_COVERAGE},
        {"read size", m_ui->IDC_READ_SIZE},
    };
    for (const auto& box : boxes)
        if (refusal.startsWith(QLatin1String(box.name)))
            return box.box;
    // The one refusal that names the genome first: a read longer than it.
    if (refusal.contains(QLatin1String("shorter than one read")))
        return m_ui->IDC_READ_SIZE;
    return nullptr;
}

void CSequencerDlg::FocusAfterRefusal(const QString& refusal)
{
    if (QLineEdit* pBox = BoxNamedBy(refusal)) {
        pBox->setFocus(Qt::OtherFocusReason);
        pBox->selectAll();
        // The box may still have a change of its text queued from before the
        // refusal, which would drop the selection: it is made once more after.
        QMetaObject::invokeMethod(
            pBox, [pBox] { if (pBox->window()->focusWidget() == pBox) pBox->selectAll(); }, Qt::QueuedConnection);
        return;
    }
    // Nothing to mend in the boxes (the file could not be read): Enter or
    // Space chooses another.
    m_ui->IDC_MAIN_BUTTON->setFocus(Qt::OtherFocusReason);
}
