// What a screen reader hears of the main window: each parameter box named by
// its label, each figure's panel by the label beside it (its value is the
// text it shows), and the status line announced whenever it changes.

#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "FrameControl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// A label's text as a name: without its mnemonic and its colon.
QString NameOfLabel(const QLabel& label)
{
    QString name = label.text();
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

}  // namespace

void CSequencerDlg::NameControls()
{
    const std::pair<QWidget*, QLabel*> boxes[] = {
        {m_ui->IDC_ERROR_RATE, m_ui->textErrorRate},
        {m_ui->IDC_KEY_SIZE, m_ui->textKeySize},
        {m_ui->IDC_TARGET_COVERAGE, m_ui->textTargetCoverage},
        {m_ui->IDC_READ_SIZE, m_ui->textReadSize},
        {m_ui->IDC_READ_HAS_ERRORS, m_ui->textReadHasErrors},
    };
    for (const auto& [pBox, pLabel] : boxes) {
        pBox->setAccessibleName(NameOfLabel(*pLabel));
        pLabel->setBuddy(pBox);
    }
    // The panels' labels are drawn, not widgets: the same words, without the colon.
    const std::pair<CFrameControl*, const char*> panels[] = {
        {m_ui->IDC_STATUS, "Status"},
        {m_ui->IDC_FILE_NAME, "File Name"},
        {m_ui->IDC_GENOME_SIZE, "Genome Size"},
        {m_ui->IDC_ELAPSED, "Elapsed Time"},
        {m_ui->IDC_READS_READ, "Reads Read"},
        {m_ui->IDC_READS_MAPPED, "Reads Mapped"},
        {m_ui->IDC_COVERAGE, "Coverage"},
        {m_ui->IDC_CACHE_HITS, "Cache Hits"},
        {m_ui->IDC_MATCHES, "Matches"},
    };
    for (const auto& [pPanel, pName] : panels)
        pPanel->setAccessibleName(QString::fromLatin1(pName));
    m_ui->IDC_CHART->setAccessibleName(QStringLiteral("Coverage Distribution chart"));
    m_ui->IDC_GENOME_MAP->setAccessibleName(QStringLiteral("Genome map"));
    m_ui->IDC_STATUS->SetAnnounced(true);
}
