// The Main Button: load, sequence, abort, reset; and Run Again of a row of
// the runs table.

#include "SequencerDlg.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "DataDir.h"
#include "ElapsedTime.h"
#include "Formats.h"
#include "GenomeInput.h"
#include "GuiThread.h"
#include "LookInside.h"
#include "ParameterRules.h"
#include "BusyScope.h"
#include "ResultsMenu.h"
#include "Run.h"
#include "RunsTable.h"
#include "WorkerThread.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <algorithm>

QString GenomeFolder()
{
    return QFile::decodeName(FindDataDir().c_str());
}

QString FastaAndGzipFilter()
{
    QStringList patterns;
    for (const std::string_view ending : kFastaEndings)
        patterns << QString("*%1").arg(QLatin1String(ending.data(), static_cast<qsizetype>(ending.size())));
    for (const std::string_view ending : kFastaEndings)
        patterns << QString("*%1.gz").arg(QLatin1String(ending.data(), static_cast<qsizetype>(ending.size())));
    return QString("FASTA and gzip (%1)").arg(patterns.join(' '));
}

std::optional<QString> ChooseGenomeFile(QWidget* parent)
{
    QFileDialog dialog(parent, QString(), GenomeFolder());
    const QString fastaAndGzip = FastaAndGzipFilter();
    dialog.setNameFilters({"Genome (*.fa)", fastaAndGzip, "All Files (*)"});
    // The bundled genomes include a gzip one, which "Genome (*.fa)" hides.
    dialog.selectNameFilter(fastaAndGzip);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("fa");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

template <typename Action>
void CSequencerDlg::RunUserAction(Action action)
{
    {
        CBusyScope busy(m_bBusy);
        action();
    }
    if (m_pendingDone) {
        const int result = *m_pendingDone;
        m_pendingDone.reset();
        done(result);
    }
}

void CSequencerDlg::OnMainButton()
{
    // A click that comes while an earlier one still waits (for a load, for
    // the threads of an abort) is dropped.
    if (m_bBusy)
        return;
    RunUserAction([this] {
        // ABORT and RESET free or change what a save in progress reads.
        WaitForSave();
        switch (State()) {
        case STATE_NO_GENOME:
            LoadGenome();
            break;
        case STATE_LOADED:
            StartRun();
            break;
        case STATE_RUNNING:
            AbortRun();
            break;
        case STATE_FINISHED:
            // After a completed run nothing has waited for the threads: the
            // ticker may be in its last tick and the sequencing thread in its
            // last repaint, both reading the sequencer about to be deleted.
            StopRun(false);
            ResetRun();
            SetRunState(STATE_NO_GENOME);
            break;
        }
    });
}

bool CSequencerDlg::OpenGenome(const QString& path)
{
    if (m_bBusy || State() != STATE_NO_GENOME)
        return false;
    RunUserAction([&] { LoadGenome(path); });
    return true;
}

void CSequencerDlg::LoadGenome(std::optional<QString> path)
{
    SetLoadStep(LoadStep::Choosing);
    // What can be told without a genome is told before the user browses.
    QString error;
    if (!CheckParameterTexts(error)) {
        SetLoadStep(LoadStep::None);
        ShowParametersRefused(error);
        return;
    }
    if (!path)
        path = m_chooseFile(this);
    if (!path) {
        SetLoadStep(LoadStep::None);
        return;
    }
    LoadGenomeFile(*path);
}

void CSequencerDlg::LoadGenomeFile(const QString& path)
{
    m_pFileName = std::make_unique<QString>(path);
    m_genomeFile = {};
    m_nLoadPercent = 0;
    m_bCancelLoad = false;
    SetLoadStep(LoadStep::Reading);
    std::string engineError;
    std::unique_ptr<CSequencer> pSequencer = BuildSequencer(ReadParameters(), engineError);
    m_loadStep = LoadStep::None;
    if (!pSequencer) {
        // Refused or given up: nothing is loaded and the parameters can be
        // mended.
        m_pFileName.reset();
        m_genomeFile = {};
        SetRunState(STATE_NO_GENOME);
        if (!m_bCancelLoad)
            ShowLoadRefused(QString::fromStdString(engineError));
        return;
    }
    m_pSequencer = std::move(pSequencer);
    SetRunState(STATE_LOADED);
    // The button lost the focus while disabled for the load: Enter or Space
    // now starts the run.
    m_ui->IDC_MAIN_BUTTON->setFocus();
}

namespace {

void ShowRefusalBox(QWidget* pParent, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, pParent->windowTitle(), text, QMessageBox::Ok, pParent);
    box.setObjectName("LoadRefusedMessage");
    box.exec();
}

}  // namespace

void CSequencerDlg::ShowLoadRefused(const QString& why)
{
    ShowRefusalBox(this, QString("The genome was not loaded: %1").arg(why));
    FocusAfterRefusal(why);
}

void CSequencerDlg::ShowParametersRefused(const QString& why)
{
    ShowRefusalBox(this, QString("The parameters were not accepted: %1").arg(why));
    FocusAfterRefusal(why);
}

std::unique_ptr<CSequencer> CSequencerDlg::BuildSequencer(const SequencerParams& params, std::string& error)
{
    // Reading a large genome and indexing it takes seconds: it is done on a
    // thread of its own while the window goes on repainting under a busy
    // cursor, the status showing the share done.
    SequencerParams loadParams = params;
    loadParams.pCancel = &m_bCancelLoad;
    loadParams.pPercentDone = &m_nLoadPercent;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTimer progress;
    progress.setInterval(100);
    connect(&progress, &QTimer::timeout, this, &CSequencerDlg::OnPaint);
    progress.start();
    std::unique_ptr<CSequencer> pSequencer;
    GenomeFileInfo genomeFile;
    {
        // The file's names for the run's files, as the load read them.
        CWorkerThread loader(
            [&] {
                pSequencer = CSequencer::Create(loadParams, error);
                if (pSequencer)
                    genomeFile = DescribeLoadedGenome(loadParams.path, pSequencer->GenomeRecords());
            },
            GuiThreadNotice(this, &CSequencerDlg::OnWorkerEnded));
        m_wait.Until([&] { return loader.HasEnded(); });
    }
    if (pSequencer)
        m_genomeFile = std::move(genomeFile);
    progress.stop();
    QApplication::restoreOverrideCursor();
    return pSequencer;
}

void CSequencerDlg::StartRun()
{
    // The state says "running" before the threads start: the end of a short
    // run is posted to this thread and comes after it.
    SetRunState(STATE_RUNNING);
    CRun::Callbacks callbacks;
    callbacks.repaint = [this] { OnPaint(); };
    callbacks.onCompleted = [this] { OnRunCompleted(); };
    callbacks.onAborted = [this] { ShowAbortMessage(); };
    callbacks.onThreadEnded = [this] { OnWorkerEnded(); };
    m_pRun = std::make_unique<CRun>(std::move(callbacks));
    // The painters read the run through the window from the first tick.
    m_pRun->Start(*m_pSequencer, *m_ui->IDC_ELAPSED);
}

void CSequencerDlg::AbortRun()
{
    // The sequencing thread finishes its read, then has the GUI thread show
    // "Sequence Thread Aborted." and waits for the box to close.
    StopRun(false);
    // The final elapsed time stays on show.
    SetRunState(STATE_FINISHED);
}

void CSequencerDlg::ResetRun()
{
    m_pFileName.reset();
    m_genomeFile = {};
    // Only ever called with no worker left that could read the sequencer
    // (a region's replay is stopped here).
    m_pLookInside->StopLooking();
    m_pRun.reset();
    m_pSequencer.reset();
}

void CSequencerDlg::OnWorkerEnded()
{
    if (m_wait.Wake())
        return;
    // A completed run ends with no click: the ticker's last repaint may have
    // read the state before the sequencing thread changed it and reached the
    // panels after that thread's final one. Once both have ended, one more
    // repaint shows the run's end for good, and the run's files (which carry
    // the final elapsed time) are offered from then on.
    if (m_pRun && m_pRun->ThreadsEnded()) {
        emit RunViewChanged();
        OnPaint();
    }
}

void CSequencerDlg::OnRunCompleted()
{
    // The state's owner is the GUI thread. An abort or a close that comes
    // first waits for this thread's end in an event loop, which runs this
    // call; then the run is finished already.
    RunOnGuiThread([pDlg = QPointer<CSequencerDlg>(this)] {
        if (pDlg && pDlg->State() == STATE_RUNNING)
            pDlg->SetRunState(STATE_FINISHED);
    });
}

void CSequencerDlg::ShowAbortMessage()
{
    // The box belongs to the main window, so the GUI thread shows it; this
    // thread waits until the user has closed it. The GUI thread is then in
    // the abort's wait, which keeps its events going.
    RunOnGuiThreadAndWait([this] { ShowAbortMessageNow(); });
}

void CSequencerDlg::ShowAbortMessageNow()
{
    if (m_bClosing)
        return;
    QMessageBox box(QMessageBox::NoIcon, windowTitle(), "Sequence Thread Aborted.", QMessageBox::Ok, this);
    box.setObjectName("AbortMessage");
    box.exec();
}

bool CSequencerDlg::RunAgain(const RunRow& row, QString& why)
{
    if (m_bBusy || State() == STATE_RUNNING || IsLoading()) {
        why = "a run is in progress";
        return false;
    }
    const QString path = QFile::decodeName(row.genomeFile.c_str());
    if (!QFileInfo(path).isFile()) {
        why = QString("its genome '%1' is not at hand").arg(path);
        return false;
    }
    // The row's figures as the runner would take them: a value no run takes
    // (a hand-edited seed of -5) is refused, never turned into another.
    ParameterTexts texts;
    uint32_t nSeed = 0;
    std::string refusal;
    if (!RunRowParameters(row, texts, nSeed, refusal)) {
        why = QString::fromStdString(refusal);
        return false;
    }
    RunUserAction([&] {
        m_pResultsMenu->WaitForWrite();
        // The run on show, ended or not yet started, makes way.
        if (State() != STATE_NO_GENOME) {
            StopRun(false);
            ResetRun();
            SetRunState(STATE_NO_GENOME);
        }
        // The parameters as the row has them, in the forms the inputs read
        // back exactly (the error rate in its shortest form).
        m_ui->IDC_ERROR_RATE->setText(QString::fromStdString(texts.errorRate));
        m_ui->IDC_KEY_SIZE->setText(QString::fromStdString(texts.keySize));
        m_ui->IDC_TARGET_COVERAGE->setText(QString::fromStdString(texts.targetCoverage));
        m_ui->IDC_READ_SIZE->setText(QString::fromStdString(texts.readSize));
        m_ui->IDC_READ_HAS_ERRORS->setCurrentIndex(texts.bReadHasErrors ? 0 : 1);
        m_runAgainSeed = nSeed;
        LoadGenome(path);
        m_runAgainSeed.reset();
        if (State() == STATE_LOADED)
            StartRun();
    });
    if (State() == STATE_NO_GENOME) {
        why = "the genome was not loaded";
        return false;
    }
    return true;
}
