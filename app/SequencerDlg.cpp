#include "SequencerDlg.h"

#include "PanelTexts.h"

#include "ui_IDD_MAIN_DIALOG.h"

#include "BusyScope.h"
#include "ElapsedTime.h"
#include "GuiThread.h"
#include "LookInside.h"
#include "ResultsMenu.h"
#include "Run.h"
#include "RunTheory.h"
#include "RunsWindow.h"
#include "StateColours.h"
#include "WorkerThread.h"

#include <QComboBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>

#include <algorithm>
#include <vector>

namespace {

const char* const kDialogTitle = "Scaffold Consensus Genome Sequencing Algorithm";

}  // namespace

QFont DialogFont()
{
    // The dialogs were laid out for an 8-point font at 96 dpi: 11 pixels.
    QFont font("Arial");
    font.setPixelSize(11);
    return font;
}

CSequencerDlg::CSequencerDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::IDD_MAIN_DIALOG>()), m_chooseFile(&ChooseGenomeFile)
{
    m_ui->setupUi(this);
    setFont(DialogFont());
    // A fixed layout, as designed: the window can be minimised but not resized.
    m_naturalSize = size();
    setFixedSize(size());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // Every parameter box keeps what is typed, as it stands: the parameter
    // rules refuse a text that is not one number of its kind by name, so a
    // filter dropping characters ("1.5" kept as "15") never runs a value the
    // text did not state.

    connect(m_ui->IDC_MAIN_BUTTON, &QPushButton::clicked, this, &CSequencerDlg::OnMainButton);
    // A genome file dropped on the window loads it (GenomeDrop.cpp).
    setAcceptDrops(true);
    InstallShortcuts();
    NameControls();
    // The results menu reads the run as the panels do, and is told of every
    // change of what they show.
    m_pResultsMenu = new CResultsMenu(*this, [this] { return CurrentView(); }, [this] { return WindowPicture(); });
    connect(this, &CSequencerDlg::RunViewChanged, m_pResultsMenu, &CResultsMenu::UpdateEnabled);
    // The details window reads the sequencer on this thread, where a reset
    // deletes it; it takes the pointer afresh every time.
    m_pTheory = std::make_unique<CRunTheory>(
        *this, [this] { return RunDetailsSource{Sequencer(), State()}; }, [this] { OnPaint(); });
    AddRunHints(*this);
    // The region window reads the run as the details window does.
    auto* pLookInside = new CLookInside(*this, [this] { return RunDetailsSource{Sequencer(), State()}; });
    connect(this, &CSequencerDlg::RunViewChanged, pLookInside, &CLookInside::OnRunViewChanged);
    m_pLookInside = pLookInside;
    // Every run that ends becomes a row of the runs table.
    m_pRuns = new CRunsKeeper(
        *this, [this] { return CurrentView(); },
        [this](const RunRow& row, QString& why) { return RunAgain(row, why); });
    connect(this, &CSequencerDlg::RunViewChanged, m_pRuns, &CRunsKeeper::OnRunViewChanged);
    m_pResultsMenu->AddEntries(
        {m_pTheory->DetailsAction(), m_pTheory->ExpectedDepthsAction(), m_pRuns->RunsAction(), pLookInside->RegionAction()});
    OnInitDialog();
}

CSequencerDlg::~CSequencerDlg()
{
    // A window destroyed in the middle of a run takes its threads down first:
    // they use the sequencer and the panels. So does a save in progress.
    m_pResultsMenu->WaitForWrite();
    m_pLookInside->StopLooking();
    StopRunForClose();
}

void CSequencerDlg::OnInitDialog()
{
    setWindowIcon(QIcon(QPixmap(":/res/IDR_MAINFRAME.png")));
    SetDialogTitle();

    ShowDefaultParameters();

    m_ui->IDC_MAIN_BUTTON->setFocus();
    SetRunState(STATE_NO_GENOME);
}

void CSequencerDlg::SetDialogTitle()
{
    setWindowTitle(kDialogTitle);
}

QImage CSequencerDlg::WindowPicture() const
{
    // Scrolled or not, the whole dialog as laid out.
    return (m_pContent ? m_pContent->grab() : const_cast<CSequencerDlg*>(this)->grab()).toImage();
}

QWidget* CSequencerDlg::Control(const char* name) const
{
    return findChild<QWidget*>(QString::fromLatin1(name));
}

std::array<QWidget*, 5> CSequencerDlg::Inputs() const
{
    return {m_ui->IDC_ERROR_RATE, m_ui->IDC_KEY_SIZE, m_ui->IDC_TARGET_COVERAGE, m_ui->IDC_READ_SIZE,
            m_ui->IDC_READ_HAS_ERRORS};
}

void CSequencerDlg::SetRunState(RunState state)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_nState = state;
    // The parameters belong to the sequencer from the load on, and to the
    // load while one is in hand; the Main Button does nothing during a load.
    const bool bLoadInHand = m_loadStep != LoadStep::None;
    for (QWidget* input : Inputs())
        input->setEnabled(state == STATE_NO_GENOME && !bLoadInHand);
    m_ui->IDC_MAIN_BUTTON->setEnabled(m_loadStep != LoadStep::Reading);
    ShowButtonFace();
    emit RunViewChanged();
    OnPaint();
}

void CSequencerDlg::StopRun(bool bClosing)
{
    if (!m_pRun)
        return;
    CBusyScope busy(m_bBusy);
    m_bClosing = bClosing;
    m_pRun->RequestStop();
    // Every thread's end is posted here and wakes the wait; the run says
    // ended once both ends have come.
    m_wait.Until([this] { return m_pRun->ThreadsEnded(); });
    m_pRun->ReleaseThreads();
    m_bClosing = false;
}

void CSequencerDlg::StopRunForClose()
{
    // The window is going: the aborted run ends without its message box.
    StopRun(true);
    if (State() == STATE_RUNNING)
        SetRunState(STATE_FINISHED);
}

double CSequencerDlg::Elapsed() const
{
    return m_pRun ? m_pRun->Elapsed() : 0.0;
}

bool CSequencerDlg::IsRunning() const
{
    return m_pRun && m_pRun->IsRunning();
}

bool CSequencerDlg::IsTicking() const
{
    return m_pRun && m_pRun->IsTicking();
}

const CWorkerThread* CSequencerDlg::TickerThread() const
{
    return m_pRun ? m_pRun->TickerThread() : nullptr;
}

const CWorkerThread* CSequencerDlg::SequenceThread() const
{
    return m_pRun ? m_pRun->SequenceThread() : nullptr;
}

void CSequencerDlg::SetLoadStep(LoadStep step)
{
    m_loadStep = step;
    SetRunState(m_nState.load());
}

void CSequencerDlg::ShowButtonFace()
{
    const int state = m_nState.load();
    m_ui->IDC_MAIN_BUTTON->setIcon(QIcon(QPixmap(QString(":/res/%1.png").arg(kButtonFaceNames.at(state)))));
    // The face's word is the button's name for assistive tools.
    m_ui->IDC_MAIN_BUTTON->setAccessibleDescription(QString(kButtonWords.at(state)).replace('\n', ' '));
}

RunView CSequencerDlg::CurrentView() const
{
    RunView view;
    // The state first: whatever it says was in place before it was set.
    view.state = m_nState.load();
    view.pSequencer = m_pSequencer.get();
    view.bSolved = IsSolved();
    if (view.state != STATE_NO_GENOME && m_pFileName) {
        view.fileName = *m_pFileName;
        view.pGenomeFile = &m_genomeFile;
    }
    view.bRunThreadsEnded = m_pRun && m_pRun->ThreadsEnded();
    view.dElapsed = Elapsed();
    if (m_loadStep == LoadStep::Reading)
        view.loadingPercent = m_nLoadPercent.load();
    view.pSaveWait = m_pSaveWait;
    return view;
}

void CSequencerDlg::WaitForSave()
{
    if (!m_pResultsMenu->IsWriting())
        return;
    m_pSaveWait = kFinishingSave;
    const bool bEnabled = m_ui->IDC_MAIN_BUTTON->isEnabled();
    m_ui->IDC_MAIN_BUTTON->setEnabled(false);
    OnPaint();
    m_pResultsMenu->WaitForWrite();
    m_pSaveWait = nullptr;
    m_ui->IDC_MAIN_BUTTON->setEnabled(bEnabled);
    OnPaint();
}

void CSequencerDlg::OnPaint()
{
    Paint(CurrentView());
}

void CSequencerDlg::Paint(const RunView& view)
{
    DrawStatusPanel(view);
    PaintCoverageChart(view);
    PaintGenomeMap(view);
    DrawElapsedTime(*m_ui->IDC_ELAPSED, view.dElapsed);
    DrawStatistics(view);
}

void CSequencerDlg::keyPressEvent(QKeyEvent* event)
{
    // Escape closes an open Run Details window before it asks to quit, also
    // when the main window has the focus.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_pTheory->Details() &&
        m_pTheory->Details()->isVisible()) {
        m_pTheory->Details()->close();
        return;
    }
    // Enter clicks the Main Button when it has the focus; in a parameter box
    // it moves on to the next one, so that typing a value and pressing Enter
    // never ends the program.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == m_ui->IDC_MAIN_BUTTON)
            m_ui->IDC_MAIN_BUTTON->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSequencerDlg::done(int result)
{
    if (m_bBusy) {
        // A click's wait is in hand (a load, an abort's message box): the
        // dialog ends as soon as it is over. A load in hand is given up.
        if (m_loadStep == LoadStep::Reading)
            m_bCancelLoad = true;
        // Asked again while a save is being finished: the save is stopped.
        if (m_pSaveWait && m_pResultsMenu->IsWriting()) {
            m_pResultsMenu->GiveUpWrite();
            m_pSaveWait = kStoppingSave;
            OnPaint();
        }
        m_pendingDone = result;
        return;
    }
    // Escape, the close box and Enter's old way out all come here: with a
    // genome loaded the user is asked first.
    if (!ConfirmQuit())
        return;
    if (m_pResultsMenu->IsWriting()) {
        // A save in progress ends first; a close meanwhile is put off, and a
        // second one stops the save.
        m_bBusy = true;
        WaitForSave();
        m_bBusy = false;
    }
    StopRunForClose();
    m_pendingDone.reset();
    QDialog::done(result);
}
