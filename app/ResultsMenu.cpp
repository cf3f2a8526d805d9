// The results menu: the window's pictures and the run's files, saved.

#include "ResultsMenu.h"

#include "SequencerDlg.h"

#include "AtomicFile.h"
#include "PlacementFile.h"
#include "ReadFiles.h"
#include "FrameControl.h"
#include "GuiThread.h"
#include "WorkerThread.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include <cstring>
#include <map>

namespace {

bool RunEnded(const RunView& view)
{
    // The ticker's last tick may still change the elapsed time after the
    // state says finished: the summary waits for it.
    return view.state == STATE_FINISHED && view.pSequencer && view.bRunThreadsEnded;
}

bool RunCompleted(const RunView& view)
{
    return RunEnded(view) && view.bSolved;
}

bool Always(const RunView&)
{
    return true;
}

QImage PanelPicture(const CSequencerDlg& dlg, const char* pControl)
{
    const auto* pPanel = qobject_cast<const CFrameControl*>(dlg.Control(pControl));
    return pPanel ? pPanel->LastImage() : QImage();
}

}  // namespace

std::optional<QString> ChooseSavePath(QWidget* parent, const CResultsMenu::SaveRequest& request)
{
    const QString path = QFileDialog::getSaveFileName(parent, request.title, request.suggestedPath, request.filter);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

CResultsMenu::CResultsMenu(CSequencerDlg& dlg)
    : QObject(&dlg), m_dlg(dlg), m_chooseFile(&ChooseSavePath), m_lastFolder(QDir::currentPath())
{
    setObjectName("ResultsMenu");
    // The one list of entries: the menu and the shortcuts are made from it.
    AddEntry({"Save Window Picture...", QKeySequence("Ctrl+Shift+W"), &Always,
              [this] { SavePicture("Save Window Picture", "-window.png", [this] { return m_dlg.grab().toImage(); }); }});
    AddEntry({"Save Chart Picture...", QKeySequence("Ctrl+Shift+H"), &Always,
              [this] { SavePicture("Save Chart Picture", "-chart.png", [this] { return PanelPicture(m_dlg, "IDC_CHART"); }); }});
    AddEntry({"Save Map Picture...", QKeySequence("Ctrl+Shift+M"), &Always,
              [this] { SavePicture("Save Map Picture", "-map.png", [this] { return PanelPicture(m_dlg, "IDC_GENOME_MAP"); }); }});
    AddEntry({"Copy Window Picture", QKeySequence("Ctrl+Shift+C"), &Always, [this] { CopyWindowPicture(); }});
    AddEntry({"Save Consensus (FASTA)...", QKeySequence("Ctrl+Shift+F"), &RunCompleted,
              [this] { SaveTable(ResultFile::Consensus); }, true});
    AddEntry({"Save Depths (bedGraph)...", QKeySequence("Ctrl+Shift+D"), &RunEnded,
              [this] { SaveTable(ResultFile::Depths); }});
    AddEntry({"Save Histogram (TSV)...", QKeySequence("Ctrl+Shift+T"), &RunEnded,
              [this] { SaveTable(ResultFile::Histogram); }});
    AddEntry({"Save Summary (JSON)...", QKeySequence("Ctrl+Shift+J"), &RunEnded,
              [this] { SaveTable(ResultFile::Summary); }});
    AddEntry({"Save Reads (FASTQ)...", QKeySequence("Ctrl+Shift+R"), &RunEnded,
              [this] {
                  SaveRunFile("Save Reads", "FASTQ (*.fq.gz *.fastq.gz *.fq *.fastq)", "-reads.fq.gz",
                              &SaveReadsFastq);
              }});
    AddEntry({"Save Placements (BAM)...", QKeySequence("Ctrl+Shift+B"), &RunEnded,
              [this] {
                  SaveRunFile("Save Placements", "BAM (*.bam);;SAM (*.sam)", "-placements.bam",
                              [](const std::string& path, const RunSummary& run, std::string& error) {
                                  return SavePlacements(path, run, RunnerCommandLine(*run.pSequencer), error);
                              });
              }});
    UpdateEnabled();
    dlg.installEventFilter(this);
}

CResultsMenu::~CResultsMenu()
{
    // The window waits before it frees the sequencer; what is left is the thread.
    m_pWriter.reset();
}

void CResultsMenu::AddEntry(const Entry& entry)
{
    if (entry.bSeparatorBefore) {
        auto* pSeparator = new QAction(this);
        pSeparator->setSeparator(true);
        m_actions.push_back(pSeparator);
    }
    auto* pAction = new QAction(QString::fromUtf8(entry.pText), this);
    pAction->setShortcut(entry.shortcut);
    pAction->setShortcutContext(Qt::WindowShortcut);
    connect(pAction, &QAction::triggered, this, [this, applies = entry.applies, trigger = entry.trigger] {
        // A shortcut may come between a state change and its update: look again.
        if (applies(m_dlg.CurrentView()))
            trigger();
    });
    // In the window, so that its shortcuts work without the menu.
    m_dlg.addAction(pAction);
    m_actions.push_back(pAction);
    m_guarded.push_back(pAction);
    m_applies.push_back(entry.applies);
}

void CResultsMenu::AddEntries(const std::vector<QAction*>& actions)
{
    auto* pSeparator = new QAction(this);
    pSeparator->setSeparator(true);
    m_actions.push_back(pSeparator);
    m_actions.insert(m_actions.end(), actions.begin(), actions.end());
}

void CResultsMenu::UpdateEnabled()
{
    const RunView view = m_dlg.CurrentView();
    for (size_t i = 0; i < m_guarded.size(); ++i)
        m_guarded[i]->setEnabled(m_applies[i](view));
}

QMenu* CResultsMenu::Popup(const QPoint& globalPos)
{
    UpdateEnabled();
    auto* pMenu = new QMenu(&m_dlg);
    pMenu->setObjectName("ResultsContextMenu");
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* pAction : m_actions)
        pMenu->addAction(pAction);
    pMenu->popup(globalPos);
    return pMenu;
}

bool CResultsMenu::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // A right-click on a panel that has no menu of its own reaches the window.
    if (pWatched == &m_dlg && pEvent->type() == QEvent::ContextMenu) {
        Popup(static_cast<QContextMenuEvent*>(pEvent)->globalPos());
        return true;
    }
    return QObject::eventFilter(pWatched, pEvent);
}

QString CResultsMenu::BaseName() const
{
    const QString path = m_dlg.CurrentView().fileName;
    if (path.isEmpty())
        return "sequencer";
    QString name = QFileInfo(path).fileName();
    for (const char* pEnding : {".gz", ".fa", ".fasta", ".fna"})
        if (name.endsWith(pEnding))
            name.chop(static_cast<int>(strlen(pEnding)));
    return name;
}

std::optional<QString> CResultsMenu::AskForPath(const char* pTitle, const QString& filter, const QString& suggestedName)
{
    const std::optional<QString> path =
        m_chooseFile(&m_dlg, SaveRequest{pTitle, filter, QDir(m_lastFolder).filePath(suggestedName)});
    if (path)
        m_lastFolder = QFileInfo(*path).absolutePath();
    return path;
}

void CResultsMenu::CopyWindowPicture()
{
    QGuiApplication::clipboard()->setImage(m_dlg.grab().toImage());
}

void CResultsMenu::SavePicture(const char* pTitle, const char* pSuffix, const std::function<QImage()>& picture)
{
    // The picture is taken when the entry is chosen, before the dialog covers the window.
    const QImage image = picture();
    const std::optional<QString> path = AskForPath(pTitle, "PNG Picture (*.png)", BaseName() + pSuffix);
    if (!path)
        return;
    StartWrite(*path, [image, target = path->toStdString()](std::string& error) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "PNG")) {
            error = "cannot make a PNG picture for '" + target + "'";
            return false;
        }
        return WriteFileAtomically(target, [&png](CTextOut& out) {
            out.Write(std::string_view(png.constData(), static_cast<size_t>(png.size())));
        }, error);
    });
}

void CResultsMenu::SaveTable(ResultFile kind)
{
    struct Kind
    {
        const char* pTitle;
        const char* pFilter;
        const char* pSuffix;
    };
    static const std::map<ResultFile, Kind> kKinds{
        {ResultFile::Consensus, {"Save Consensus", "FASTA (*.fa *.fasta)", "-consensus.fa"}},
        {ResultFile::Depths, {"Save Depths", "bedGraph (*.bedgraph *.bedGraph *.bg)", "-depth.bedgraph"}},
        {ResultFile::Histogram, {"Save Histogram", "Tab-separated values (*.tsv)", "-histogram.tsv"}},
        {ResultFile::Summary, {"Save Summary", "JSON (*.json)", "-summary.json"}},
    };
    const Kind& k = kKinds.at(kind);
    SaveRunFile(k.pTitle, k.pFilter, k.pSuffix,
                [kind](const std::string& path, const RunSummary& run, std::string& error) {
                    return SaveResult(kind, path, run, error);
                });
}

void CResultsMenu::SaveRunFile(const char* pTitle, const char* pFilter, const char* pSuffix, const RunFileSaver& save)
{
    const std::optional<QString> path = AskForPath(pTitle, QString(pFilter) + ";;All Files (*)", BaseName() + pSuffix);
    if (!path)
        return;
    // Looked at again after the dialog: the window's events went on meanwhile.
    const RunView view = m_dlg.CurrentView();
    if (!RunEnded(view))
        return;
    const RunSummary run{view.pSequencer, view.bSolved, view.dElapsed, {}};
    StartWrite(*path, [run, save, genomePath = view.fileName.toStdString(),
                       target = path->toStdString()](std::string& error) {
        RunSummary named = run;
        named.genome = DescribeGenomeFile(genomePath);
        return save(target, named, error);
    });
}

void CResultsMenu::StartWrite(const QString& path, std::function<bool(std::string& error)> write)
{
    WaitForWrite();
    m_writePath = path;
    m_writeError.clear();
    m_bWriteOk = false;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_pWriter = std::make_unique<CWorkerThread>(
        [this, write = std::move(write)] { m_bWriteOk = write(m_writeError); },
        [pThis = QPointer<CResultsMenu>(this)] {
            RunOnGuiThread([pThis] {
                if (pThis)
                    pThis->OnWriteEnded();
            });
        });
}

void CResultsMenu::OnWriteEnded()
{
    if (!m_pWriter)
        return;
    m_pWriter.reset();  // ended: the join takes no time
    QApplication::restoreOverrideCursor();
    if (m_pWaitLoop)
        m_pWaitLoop->quit();
    const QString error = QString::fromStdString(m_writeError);
    emit SaveEnded(m_writePath, m_bWriteOk, error);
    if (!m_bWriteOk) {
        QMessageBox box(QMessageBox::Warning, m_dlg.windowTitle(), QString("The file was not saved: %1").arg(error),
                        QMessageBox::Ok, &m_dlg);
        box.setObjectName("SaveFailedMessage");
        box.exec();
    }
}

void CResultsMenu::WaitForWrite()
{
    // The writer's end posts OnWriteEnded, which quits the loop; a write that
    // ends before the loop starts has posted it already.
    while (m_pWriter) {
        QEventLoop loop;
        m_pWaitLoop = &loop;
        loop.exec();
        m_pWaitLoop = nullptr;
    }
}
