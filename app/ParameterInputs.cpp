// The five parameter inputs: how their texts are read, and the checks made
// before the file dialog opens.

#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "DialogInput.h"

#include <QComboBox>
#include <QLineEdit>

#include <climits>

SequencerParams CSequencerDlg::ReadParameters() const
{
    SequencerParams params;
    params.path = m_pFileName ? m_pFileName->toStdString() : std::string();
    params.dErrorRate = ReadDialogDouble(m_ui->IDC_ERROR_RATE->text());
    params.nKeySize = ReadDialogInt(m_ui->IDC_KEY_SIZE->text());
    params.nTargetCoverage = ReadDialogInt(m_ui->IDC_TARGET_COVERAGE->text());
    params.nReadSize = ReadDialogInt(m_ui->IDC_READ_SIZE->text());
    params.bReadHasErrors = m_ui->IDC_READ_HAS_ERRORS->currentText() != "No";
    return params;
}

bool CSequencerDlg::CheckParameterTexts(QString& error) const
{
    // A whole number too large for its field is refused with its text as
    // typed: read by the dialog's rule it would become 0 without a word.
    const SequencerParams params = ReadParameters();
    const struct
    {
        const QLineEdit* edit;
        const char* name;
        int nLowest;
    } wholeNumbers[] = {
        {m_ui->IDC_KEY_SIZE, "key size", 1},
        {m_ui->IDC_TARGET_COVERAGE, "target coverage", 0},
        {m_ui->IDC_READ_SIZE, "read size", params.nKeySize + 1},
    };
    for (const auto& field : wholeNumbers) {
        if (IsDialogIntOutOfRange(field.edit->text())) {
            const int nHighest = field.edit == m_ui->IDC_KEY_SIZE ? 15 : INT_MAX;
            error = QString("%1 %2 is outside the allowed range %3..%4")
                        .arg(field.name, field.edit->text().trimmed())
                        .arg(field.nLowest)
                        .arg(nHighest);
            return false;
        }
    }
    // Everything the engine can tell without the genome.
    std::string engineError;
    if (!CSequencer::CheckParameters(params, engineError)) {
        error = QString::fromStdString(engineError);
        return false;
    }
    return true;
}
