// The labels, the status line, the file name, the genome size and the two
// headings: every text of the main window that is not a live figure.

#include "PanelTexts.h"
#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "FormatNumber.h"
#include "PanelText.h"
#include "StateColours.h"

namespace {

// Labels: black on light grey with a white line.
constexpr PanelColours kLabelColours = kLabelPanelColours;
constexpr int kLabelPoints = 14;
constexpr int kValuePoints = 16;
constexpr int kHeadingPoints = 14;
constexpr int kCentred = 1;

const QString kNotAvailableText = QString::fromLatin1(kNotAvailable);

void DrawText(CPaintTarget& control, const QString& text, int points, const PanelColours& colours, bool bold)
{
    DrawPanelText(control, text, points, colours.fill, colours.text, colours.frame, bold, kCentred);
}

const PanelColours& ColoursOf(int state)
{
    return kStateColours.at(static_cast<std::size_t>(state));
}

}  // namespace

QString StatusText(int state, bool bSolved, double accuracy)
{
    return QString::fromStdString(StatusLine(state, bSolved, accuracy));
}

QString NeverFinishingStatusText()
{
    return QString::fromStdString(NeverFinishingStatusLine());
}

QString LoadingStatusText(int percent)
{
    return QString::fromStdString(LoadingStatusLine(percent));
}

int FileNamePointSize(const QString& fileName)
{
    return FileNamePoints(static_cast<std::size_t>(fileName.size()));
}

void CSequencerDlg::DrawStatusPanel(const RunView& view)
{
    const PanelColours genomeColours{kValuePanelBackground, kValuePanelFrame, kValuePanelText};
    const struct
    {
        CPaintTarget* control;
        const char* text;
        bool bold;
    } labels[] = {
        {m_ui->IDC_STATUS_LABEL, "Status:", true},
        {m_ui->IDC_ELAPSED_LABEL, "Elapsed Time:", false},
        {m_ui->IDC_COVERAGE_LABEL, "Coverage:", false},
        {m_ui->IDC_READS_READ_LABEL, "Reads Read:", false},
        {m_ui->IDC_READS_MAPPED_LABEL, "Reads Mapped:", false},
        {m_ui->IDC_CACHE_HITS_LABEL, "Cache Hits:", false},
        {m_ui->IDC_MATCHES_LABEL, "Matches:", false},
        {m_ui->IDC_FILE_NAME_LABEL, "File Name:", false},
        {m_ui->IDC_GENOME_SIZE_LABEL, "Genome Size:", false},
    };
    for (const auto& label : labels)
        DrawText(*label.control, label.text, kLabelPoints, kLabelColours, label.bold);

    // In every state but the first the view holds a file name and a sequencer.
    const bool bGenome = view.state != STATE_NO_GENOME && view.pSequencer;
    const QString fileName = bGenome ? FileNameFromPath(view.fileName) : kNotAvailableText;
    DrawText(*m_ui->IDC_FILE_NAME, fileName, FileNamePointSize(fileName), genomeColours, true);

    const QString genomeSize =
        bGenome ? FormatNumber(static_cast<double>(view.pSequencer->GenomeLength()), 0) : kNotAvailableText;
    DrawText(*m_ui->IDC_GENOME_SIZE, genomeSize, kValuePoints, genomeColours, true);

    const double accuracy = view.state == STATE_FINISHED && bGenome ? view.pSequencer->Accuracy() : 0.0;
    // A load in hand shows its progress in the colours of the state it
    // leaves, no genome.
    // A run whose reads hardly ever map says so in place of "Running", and
    // goes back to it once they do.
    const int64_t nRead = bGenome ? view.pSequencer->ReadsRead() : 0;
    const int64_t nMapped = bGenome ? view.pSequencer->ReadsMapped() : 0;
    const QString status =
        view.pSaveWait         ? QString::fromUtf8(view.pSaveWait)
        : view.loadingPercent ? LoadingStatusText(*view.loadingPercent)
                              : QString::fromStdString(RunStatusLine(view.state, view.bSolved, accuracy, nRead, nMapped));
    DrawText(*m_ui->IDC_STATUS, status, kValuePoints, ColoursOf(view.state), true);

    DrawText(*m_ui->IDC_CHART_TITLE, "Coverage Distribution:", kHeadingPoints, ColoursOf(view.state), true);
    DrawText(*m_ui->IDC_STATS_TITLE, "Statistics:", kHeadingPoints, ColoursOf(view.state), true);
}
