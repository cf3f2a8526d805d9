// The five parameter inputs: their texts handed to the parameter rules, and
// the checks made before the file dialog opens.

#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "MemoryRules.h"
#include "ParameterRules.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

ParameterTexts BoxTexts(const Ui::IDD_MAIN_DIALOG& ui)
{
    ParameterTexts texts;
    texts.errorRate = ui.IDC_ERROR_RATE->text().toStdString();
    texts.keySize = ui.IDC_KEY_SIZE->text().toStdString();
    texts.targetCoverage = ui.IDC_TARGET_COVERAGE->text().toStdString();
    texts.readSize = ui.IDC_READ_SIZE->text().toStdString();
    // Anything but "No" counts as reads with errors, so the word must stay the same as the item
    // ShowDefaultParameters adds.
    texts.bReadHasErrors = ui.IDC_READ_HAS_ERRORS->currentText() != "No";
    return texts;
}

}  // namespace

SequencerParams CSequencerDlg::ReadParameters() const
{
    SequencerParams params = ReadParameterTexts(BoxTexts(*m_ui));
    params.path = m_pFileName ? m_pFileName->toStdString() : std::string();
    params.seed = m_runAgainSeed;
    // A genome too large for the memory there is is refused at its load.
    params.dMemoryBytes = LoadMemoryBytes();
    return params;
}

void CSequencerDlg::ShowDefaultParameters()
{
    const ParameterTexts defaults = DefaultParameterTexts();
    m_ui->IDC_ERROR_RATE->setText(QString::fromStdString(defaults.errorRate));
    m_ui->IDC_KEY_SIZE->setText(QString::fromStdString(defaults.keySize));
    m_ui->IDC_TARGET_COVERAGE->setText(QString::fromStdString(defaults.targetCoverage));
    m_ui->IDC_READ_SIZE->setText(QString::fromStdString(defaults.readSize));
    m_ui->IDC_READ_HAS_ERRORS->addItem("Yes");
    m_ui->IDC_READ_HAS_ERRORS->addItem("No");
    // The index follows the order of the two addItem calls: 0 is "Yes", 1 is "No".
    m_ui->IDC_READ_HAS_ERRORS->setCurrentIndex(defaults.bReadHasErrors ? 0 : 1);
}

bool CSequencerDlg::CheckParameterTexts(QString& error) const
{
    std::string refusal;
    // The leading :: reaches the free function of the parameter rules; without it the lookup would
    // stop at this member of the same name. The error is left untouched when the texts pass.
    if (::CheckParameterTexts(BoxTexts(*m_ui), refusal))
        return true;
    error = QString::fromStdString(refusal);
    return false;
}
