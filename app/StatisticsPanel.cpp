// The five live figures of the statistics grid.

#include "PanelTexts.h"
#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "PanelText.h"

namespace {

constexpr int kFigurePoints = 16;

}  // namespace

StatisticsTexts MakeStatisticsTexts(const StatisticsFigures& figures)
{
    const StatisticsLines lines = MakeStatisticsLines(figures);
    return {QString::fromStdString(lines.coverage), QString::fromStdString(lines.cacheHits),
            QString::fromStdString(lines.matches), QString::fromStdString(lines.readsRead),
            QString::fromStdString(lines.readsMapped)};
}

void CSequencerDlg::DrawStatistics(const RunView& view)
{
    // Loaded or not, a sequencer that has not run shows zeros.
    StatisticsFigures figures;
    if ((view.state == STATE_RUNNING || view.state == STATE_FINISHED) && view.pSequencer) {
        const CSequencer& sequencer = *view.pSequencer;
        figures.coverage = sequencer.Coverage();
        figures.cacheHits = sequencer.CacheHits();
        figures.matches = sequencer.Matches();
        // Mapped before read: a read is counted read before it is counted
        // mapped, so the share never passes 100% between the two loads.
        figures.readsMapped = sequencer.ReadsMapped();
        figures.readsRead = sequencer.ReadsRead();
    }
    const StatisticsTexts texts = MakeStatisticsTexts(figures);
    const auto draw = [](CPaintTarget& control, const QString& text) {
        DrawPanelText(control, text, kFigurePoints, kValuePanelBackground, kValuePanelText, kValuePanelFrame, true, 1);
    };
    draw(*m_ui->IDC_COVERAGE, texts.coverage);
    draw(*m_ui->IDC_CACHE_HITS, texts.cacheHits);
    draw(*m_ui->IDC_MATCHES, texts.matches);
    draw(*m_ui->IDC_READS_READ, texts.readsRead);
    draw(*m_ui->IDC_READS_MAPPED, texts.readsMapped);
}
