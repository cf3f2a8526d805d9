// The coverage distribution chart and the genome coverage map: each picks
// its data by the run state and draws from the sequencer afresh.

#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "CoverageChart.h"
#include "GenomeMap.h"

void CSequencerDlg::PaintCoverageChart(const RunView& view)
{
    const RunState state = view.state;
    const CSequencer* pSequencer = view.pSequencer;
    if ((state != STATE_RUNNING && state != STATE_FINISHED) || !pSequencer) {
        DrawEmptyCoverageChart(*m_ui->IDC_CHART);
        return;
    }
    // The sequencer publishes its histogram so that a copy never reads an
    // array that growth has replaced.
    DrawCoverageChart(*m_ui->IDC_CHART, pSequencer->TargetCoverage(),
                      [pSequencer](int* pOut, int n) { return pSequencer->CopyHistogram(pOut, n); });
}

void CSequencerDlg::PaintGenomeMap(const RunView& view)
{
    const RunState state = view.state;
    const CSequencer* pSequencer = view.pSequencer;
    if (state == STATE_NO_GENOME || !pSequencer) {
        DrawGenomeMap(*m_ui->IDC_GENOME_MAP, kGenomeMapBackground, nullptr, 0, 0);
        return;
    }
    const CDepthsOf<CSequencer> depths(*pSequencer);
    DrawGenomeMap(*m_ui->IDC_GENOME_MAP, kGenomeMapBackground, &depths, pSequencer->GenomeLength(),
                  pSequencer->TargetCoverage());
}
