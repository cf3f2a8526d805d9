// The five parameter inputs: how their texts are read, and the checks made
// before the file dialog opens.

#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "DialogInput.h"

#include <QComboBox>
#include <QLineEdit>

#include <climits>
#include <cmath>

namespace {

/// A box's text that is no number of its kind, as the refusal names it, with
/// the number the user most likely meant when there is one: a decimal comma
/// read as a point, a whole number written as a decimal ("5e2").
QString NotANumberRefusal(const char* pName, const QString& text, bool bWhole)
{
    QString refusal = QString("%1 '%2' is not a %3").arg(pName, text, bWhole ? "whole number" : "number");
    QString mended = text.trimmed();
    mended.replace(',', '.');
    double dMeant = 0.0;
    if (ParseDialogDecimal(mended, dMeant) != DialogNumberForm::Number)
        return refusal;
    if (!bWhole)
        return refusal + QString(": write %1").arg(mended);
    if (dMeant == std::trunc(dMeant) && std::fabs(dMeant) <= INT_MAX)
        return refusal + QString(": write %1").arg(static_cast<int>(dMeant));
    return refusal;
}

}  // namespace

SequencerParams CSequencerDlg::ReadParameters() const
{
    SequencerParams params;
    params.path = m_pFileName ? m_pFileName->toStdString() : std::string();
    params.dErrorRate = ReadDialogDouble(m_ui->IDC_ERROR_RATE->text());
    params.nKeySize = ReadDialogInt(m_ui->IDC_KEY_SIZE->text());
    params.nTargetCoverage = ReadDialogInt(m_ui->IDC_TARGET_COVERAGE->text());
    params.nReadSize = ReadDialogInt(m_ui->IDC_READ_SIZE->text());
    params.bReadHasErrors = m_ui->IDC_READ_HAS_ERRORS->currentText() != "No";
    params.seed = m_runAgainSeed;
    return params;
}

void CSequencerDlg::ShowDefaultParameters()
{
    // The engine's defaults, in the boxes' own forms.
    const SequencerParams defaults;
    m_ui->IDC_ERROR_RATE->setText(QString::number(defaults.dErrorRate, 'f', 2));
    m_ui->IDC_KEY_SIZE->setText(QString::number(defaults.nKeySize));
    m_ui->IDC_TARGET_COVERAGE->setText(QString::number(defaults.nTargetCoverage));
    m_ui->IDC_READ_SIZE->setText(QString::number(defaults.nReadSize));
    m_ui->IDC_READ_HAS_ERRORS->addItem("Yes");
    m_ui->IDC_READ_HAS_ERRORS->addItem("No");
    m_ui->IDC_READ_HAS_ERRORS->setCurrentIndex(defaults.bReadHasErrors ? 0 : 1);
}

bool CSequencerDlg::CheckParameterTexts(QString& error) const
{
    // Every box's whole text must be one number of its kind, however it got
    // there (typed, pasted, dropped): read by the dialog's rules a text that
    // is none, or a whole number too large for its field, would become 0 or
    // its leading part without a word.
    const int nKeySize = ReadDialogInt(m_ui->IDC_KEY_SIZE->text());
    const struct
    {
        const QLineEdit* edit;
        const char* name;
        bool bWhole;
        int nLowest;
        int nHighest;
    } boxes[] = {
        {m_ui->IDC_ERROR_RATE, "error rate", false, 0, 1},
        {m_ui->IDC_KEY_SIZE, "key size", true, 1, 15},
        {m_ui->IDC_TARGET_COVERAGE, "target coverage", true, 0, INT_MAX},
        {m_ui->IDC_READ_SIZE, "read size", true, nKeySize + 1, INT_MAX},
    };
    for (const auto& box : boxes) {
        const QString text = box.edit->text();
        double dValue = 0.0;
        int nValue = 0;
        const DialogNumberForm form = box.bWhole ? ParseDialogWhole(text, nValue) : ParseDialogDecimal(text, dValue);
        if (form == DialogNumberForm::Empty || form == DialogNumberForm::NotANumber) {
            error = NotANumberRefusal(box.name, text, box.bWhole);
            return false;
        }
        if (form == DialogNumberForm::OutOfRange) {
            error = QString("%1 %2 is outside the allowed range %3..%4")
                        .arg(box.name, text.trimmed())
                        .arg(box.nLowest)
                        .arg(box.nHighest);
            return false;
        }
    }
    // Everything the engine can tell without the genome.
    std::string engineError;
    if (!CSequencer::CheckParameters(ReadParameters(), engineError)) {
        error = QString::fromStdString(engineError);
        return false;
    }
    return true;
}
