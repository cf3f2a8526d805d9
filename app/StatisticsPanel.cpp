// The five live figures of the statistics grid.

#include "PanelTexts.h"
#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "FormatNumber.h"
#include "PanelText.h"

namespace {

constexpr int kFigurePoints = 16;
// Below a tenth the coverage shows as nothing yet.
constexpr double kLeastCoverageShown = 0.1;

QString Count(int64_t n)
{
    return FormatNumber(static_cast<double>(n), 0);
}

}  // namespace

StatisticsTexts MakeStatisticsTexts(const StatisticsFigures& figures)
{
    StatisticsTexts texts;
    const double coverage = figures.coverage < kLeastCoverageShown ? 0.0 : figures.coverage;
    texts.coverage = FormatNumber(coverage, 2) + " X";
    texts.cacheHits = Count(figures.cacheHits);
    texts.matches = Count(figures.matches);
    texts.readsRead = Count(figures.readsRead);
    // Before the first read the share is 0 of 0: shown as none mapped.
    const double share = figures.readsRead == 0
                             ? 0.0
                             : static_cast<double>(figures.readsMapped) / static_cast<double>(figures.readsRead) * 100.0;
    texts.readsMapped = Count(figures.readsMapped) + " (" + FormatNumber(share, 1) + "%)";
    return texts;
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
